// What the pattern and register subcommands share: the usage error of a missing option, and the
// road of their job, which is sent to the chosen printer as the wizard sends it or, on a dry run,
// written to a file, and reported with its size and SHA-256.
#pragma once

#include <functional>
#include <string>

#include "cli/Command.h"
#include "cli/UsageError.h"
#include "cli/WizardPrinter.h"

namespace cli {

// The usage error of a missing option.
int MissingOption(const char* command, const char* option);

struct WizardJob {
  const char* kind;  // "pattern" or "registration"
  std::string bytes;
  // Sends the job as the wizard does; false when it did not reach the printer (the wizard's
  // message has been shown to WizardMessages).
  std::function<bool()> send;
};

struct JobOutcome {
  int status = 0;      // the exit status
  bool sent = false;   // the job reached the printer
  std::string dryRun;  // the file written in its place, empty when sent
};

// Writes the job to the --dry-run file, or sends it; failures are printed. After Ctrl-C (cli/
// Interrupt.h) nothing is written or sent; a Ctrl-C that comes later waits for the command's end,
// so a registration that reached the printer still records its current values.
JobOutcome DeliverJob(const Invocation& invocation, const WizardJob& job);

// The printer's and the job's part of a result.
JsonValue PrinterJson(const WizardPrinter& printer);
JsonValue JobJson(const WizardJob& job, const JobOutcome& outcome);
void PrintPrinterAndJob(const Output& out, const WizardPrinter& printer, const WizardJob& job,
                        const JobOutcome& outcome);

}  // namespace cli
