/*
 * Carries a pattern or registration job to its end and reports it. DeliverJob checks for Ctrl-C
 * first. It then either writes the bytes through ReplacedFile to the --dry-run path, or calls the
 * job's send function while a WizardMessages catches the wizard's messages. The JobOutcome it
 * returns feeds JobJson and PrintPrinterAndJob, so the JSON result and the text report give the
 * same sent flag and path.
 */
#include "cli/WizardJob.h"

#include <cstdio>
#include <cstring>

#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/ReplacedFile.h"
#include "cli/Sha256.h"
#include "cli/TerminalText.h"

namespace cli {

// For command "pattern" and option "file" this prints "qzutil pattern: the option '--file' is
// required" and then "Try 'qzutil pattern --help'."
int MissingOption(const char* command, const char* option) {
  return UsageError(command, std::string("the option '--") + option + "' is required");
}

JobOutcome DeliverJob(const Invocation& invocation, const WizardJob& job) {
  const Output& out = invocation.Out();
  JobOutcome outcome;
  // The last moment to stop: once the job is on its way, the command ends as it would have.
  if (Interrupted()) {
    out.Error(std::string("interrupted: the ") + job.kind + " job was not sent");
    outcome.status = kExitInterrupted;
    return outcome;
  }
  if (invocation.Has("dry-run")) {
    const std::string path = invocation.Value("dry-run");
    ReplacedFile file(path);
    // The job counts as written only when both the write and the commit succeed; error() then
    // supplies the errno that is shown.
    if (!file.Write(job.bytes.data(), job.bytes.size()) || !file.Commit()) {
      out.Error(TerminalHostText(path) + ": " + std::strerror(file.error()));
      outcome.status = kExitOutputNotWritten;
      return outcome;
    }
    // A dry run keeps status 0 and sent false; the path alone marks the job as written instead of
    // sent.
    outcome.dryRun = path;
    return outcome;
  }
  // Created before send, so that a message the wizard raises while sending is caught; the texts
  // are printed only on failure and are otherwise dropped with the object.
  WizardMessages messages;
  outcome.sent = job.send();
  if (!outcome.sent) {
    out.Error(std::string("the ") + job.kind + " job did not reach the printer:");
    messages.PrintAsErrors(out);
    outcome.status = kExitJobFailed;
  }
  return outcome;
}

JsonValue PrinterJson(const WizardPrinter& printer) {
  JsonValue value = JsonValue::Object();
  value.Set("name", JsonValue::Cp932(printer.queue))
      .Set("driver", JsonValue::Cp932(printer.driver))
      .Set("port", JsonValue::Cp932(printer.port))
      .Set("modelSelector", JsonValue::Number(printer.modelSelector))
      .Set("variant", JsonValue::Cp932(VariantName(printer.modelSelector)))
      .Set("forced", JsonValue::Bool(printer.offeredOnlyWithForce));
  return value;
}

JsonValue JobJson(const WizardJob& job, const JobOutcome& outcome) {
  JsonValue value = JsonValue::Object();
  value.Set("kind", JsonValue::Cp932(job.kind))
      .Set("size", JsonValue::Number(static_cast<int64_t>(job.bytes.size())))
      .Set("sha256", JsonValue::Cp932(Sha256Hex(job.bytes)))
      .Set("sent", JsonValue::Bool(outcome.sent))
      .Set("dryRun", outcome.dryRun.empty() ? JsonValue() : JsonValue::Host(outcome.dryRun));
  return value;
}

void PrintPrinterAndJob(const Output& out, const WizardPrinter& printer, const WizardJob& job,
                        const JobOutcome& outcome) {
  out.Line("printer:  " + TerminalText(printer.queue, kOneLine) + " (driver " +
           TerminalText(printer.driver, kOneLine) + ", port " +
           TerminalText(printer.port, kOneLine) + ")" +
           (printer.offeredOnlyWithForce ? ", forced" : ""));
  out.Line(std::string("variant:  ") + VariantName(printer.modelSelector) + " (model selector " +
           std::to_string(printer.modelSelector) + ")");
  out.Line(std::string(job.kind) + " job: " + std::to_string(job.bytes.size()) +
           " bytes, SHA-256 " + Sha256Hex(job.bytes));
  // After a failed send neither line appears; DeliverJob has already printed the error.
  if (outcome.sent) {
    out.Line("sent to " + TerminalText(printer.queue, kOneLine));
  } else if (!outcome.dryRun.empty()) {
    out.Line("written to " + TerminalHostText(outcome.dryRun) + " (not sent)");
  }
}

}  // namespace cli
