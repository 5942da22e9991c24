// qzutil: the service utilities from the command line, over the logic that the windows use.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/Dispatch.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/TerminalText.h"
#include "platform/AbortCheck.h"

int main(int argc, char** argv) {
  cli::UseEnvironmentLocale();
  cli::CatchInterrupts();
  // Whatever the main thread waits for on a print scheduler (the printer list) is given up at
  // Ctrl-C, as a worker's waits are at its abort.
  const platform::ScopedAbortCheck interruptCheck(cli::Interrupted);
  try {
    // Arguments stay the host's bytes: a path opens whatever its encoding.
    return cli::RunQzutil(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qzutil: internal error: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "qzutil: internal error\n");
  }
  return cli::kExitInternalError;
}
