// The subcommands of qzutil: one line each.
#include "cli/Command.h"

namespace cli {

extern const Command kPrintersCommand;

namespace {

const Command* const kCommands[] = {
    &kPrintersCommand,
};

}  // namespace

std::span<const Command* const> Commands() { return kCommands; }

}  // namespace cli
