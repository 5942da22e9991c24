// The subcommands of qzutil: one line each.
#include "cli/Command.h"

namespace cli {

extern const Command kPrintersCommand;
extern const Command kPackageShowCommand;
extern const Command kPackageExpandCommand;
extern const Command kDownloadCommand;
extern const Command kPatternCommand;
extern const Command kRegisterCommand;
extern const Command kInstallCommand;

namespace {

// Holds the order in which the program help lists the subcommands. FindCommand searches in this
// order, and when two names match equally long, the one listed earlier wins.
const Command* const kCommands[] = {
    &kPrintersCommand, &kPackageShowCommand, &kPackageExpandCommand, &kDownloadCommand,
    &kPatternCommand,  &kRegisterCommand,    &kInstallCommand,
};

}  // namespace

std::span<const Command* const> Commands() { return kCommands; }

}  // namespace cli
