// qzutil pattern: TALVREG's pattern job, which makes the printer print its two registration sheets
// (X and Y), sent as the wizard sends it once its printer page is left with the sheets chosen and
// the question answered OK.
#include "cli/Command.h"
#include "cli/ExitStatus.h"
#include "cli/WizardJob.h"
#include "wizard/core/RegistrationJob.h"

using namespace wizard;

namespace cli {
namespace {

// Only --printer carries a value; --force and --json are plain flags. --dry-run's OUT is read by
// DeliverJob, not here.
constexpr OptionSpec kOptions[] = {
    {"printer", "QUEUE", false, "the printer queue, as the wizard's printer page offers it"},
    {"force", nullptr, false,
     "also accept a queue with a different driver (like the wizard's \"Show all printers\")"},
    {"dry-run", "OUT", false, "write the job's bytes to OUT instead of sending them"},
    kJsonOption,
};

int RunPattern(const Invocation& invocation) {
  // --printer is needed, yet the parser does not demand it. It is checked first, so nothing is
  // looked up without a queue.
  if (!invocation.Has("printer")) return MissingOption("pattern", "printer");
  const Output& out = invocation.Out();
  UseWizardTitle();
  WizardPrinter printer;
  // A non-success status means the queue was refused and the refusal already reported. --force
  // lets a queue with a different driver through.
  if (const int status =
          ChooseWizardPrinter(invocation.Value("printer"), invocation.Has("force"), out, &printer);
      status != kExitSuccess) {
    return status;
  }
  // The model is captured by value, so the sender depends only on this number and not on
  // `printer`.
  const int model = printer.modelSelector;
  // The job carries its bytes, built up front, and a function that sends it. DeliverJob gets the
  // whole invocation, so --dry-run can write the bytes to OUT instead of calling the sender.
  const WizardJob job{"pattern", BuildPatternJob(model), [model] { return SendPatternJob(model); }};
  const JobOutcome outcome = DeliverJob(invocation, job);
  // A failed delivery returns its status with no result output.
  if (outcome.status != kExitSuccess) return outcome.status;
  // JSON mode gives one document holding the printer and the job; text mode prints the same two
  // parts as lines.
  if (out.Json()) {
    out.Document(
        JsonValue::Object().Set("printer", PrinterJson(printer)).Set("job", JobJson(job, outcome)));
  } else {
    PrintPrinterAndJob(out, printer, job, outcome);
  }
  return kExitSuccess;
}

}  // namespace

// The command takes no arguments; the queue and everything else come from options.
extern const Command kPatternCommand{
    "pattern",
    "",
    0,
    0,
    kOptions,
    "print TALVREG's registration sheets (the pattern job)",
    "Sends TALVREG's pattern job to the queue: the printer prints one registration sheet for the "
    "X and one for the Y direction, from which the offsets (and, for a queue with a different "
    "driver, the current settings) are read for 'qzutil register'. The queue is chosen as the "
    "wizard's printer page chooses it: it offers the queues of the drivers \"ORVELLA Color "
    "Lumetra QZ\" and \"Color Lumetra QZ\"; a queue with a different driver needs --force and "
    "gets the absolute command variant's sheets.\n",
    RunPattern};

}  // namespace cli
