// The subcommands of qzutil: one line each.
#include "cli/Command.h"

namespace cli {

extern const Command kPrintersCommand;
extern const Command kPackageShowCommand;
extern const Command kPackageExpandCommand;
extern const Command kDownloadCommand;

namespace {

const Command* const kCommands[] = {
    &kPrintersCommand,
    &kPackageShowCommand,
    &kPackageExpandCommand,
    &kDownloadCommand,
};

}  // namespace

std::span<const Command* const> Commands() { return kCommands; }

}  // namespace cli
