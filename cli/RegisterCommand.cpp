// qzutil register: TALVREG's registration job. The values pass the offset pages' rules as typed
// values do (WizardValues.h), the job is built and sent as the wizard sends it after its
// confirmation page, and once it has reached the printer the new current values go into
// DARUVEZO.INI as the wizard writes them when it ends. A dry run or a job that did not reach the
// printer writes nothing there.
#include <cmath>

#include "cli/ExitStatus.h"
#include "cli/TerminalText.h"
#include "cli/WizardJob.h"
#include "cli/WizardValues.h"
#include "wizard/core/DriverRecords.h"
#include "wizard/core/ModelIndex.h"
#include "wizard/core/RegistrationJob.h"

using namespace wizard;

namespace cli {
namespace {

constexpr OptionSpec kOptions[] = {
    {"printer", "QUEUE", false, "the printer queue, as the wizard's printer page offers it"},
    {"x", "C,M,Y", false, "the X offsets for cyan, magenta and yellow, read from the X sheet"},
    {"y", "C,M,Y", false, "the Y offsets, read from the Y sheet"},
    {"current-x", "C,M,Y", false,
     "the X current settings the sheet prints (absolute variant only)"},
    {"current-y", "C,M,Y", false, "the Y current settings (absolute variant only)"},
    {"force", nullptr, false,
     "also accept a queue with a different driver (like the wizard's \"Show all printers\")"},
    {"dry-run", "OUT", false, "write the job's bytes to OUT instead of sending them"},
    kJsonOption,
};

int MalformedList(const char* option, const std::string& value) {
  return UsageError("register", std::string("'--") + option + " " + TerminalHostText(value) +
                                    "' is not three values C,M,Y");
}

// Reads one list when it is given; the usage status when it is malformed.
int ReadList(const Invocation& invocation, const char* option, std::optional<ValueList>* list) {
  if (!invocation.Has(option)) return kExitSuccess;
  const std::string value = invocation.Value(option);
  *list = SplitValueList(value);
  return *list ? kExitSuccess : MalformedList(option, value);
}

// Reads the four lists; the usage status when one is malformed or a correction list is missing.
int ReadInput(const Invocation& invocation, RegistrationInput* input) {
  for (const char* option : {"x", "y"}) {
    if (!invocation.Has(option)) return MissingOption("register", option);
  }
  std::optional<ValueList> x;
  std::optional<ValueList> y;
  const std::pair<const char*, std::optional<ValueList>*> lists[] = {
      {"x", &x}, {"y", &y}, {"current-x", &input->currentX}, {"current-y", &input->currentY}};
  for (const auto& [option, list] : lists) {
    if (const int status = ReadList(invocation, option, list); status != kExitSuccess) {
      return status;
    }
  }
  input->correctionX = *x;
  input->correctionY = *y;
  return kExitSuccess;
}

// The register values as the job carries them: truncated toward zero.
JsonValue RegistersJson(const double* registers, int first) {
  JsonValue values = JsonValue::Array();
  for (int i = first; i < first + 3; ++i) {
    values.Push(JsonValue::Number(static_cast<int64_t>(std::trunc(registers[i]))));
  }
  return values;
}

JsonValue CurrentJson(const AxisValues& values) {
  JsonValue current = JsonValue::Array();
  for (int32_t value : values.Current) current.Push(JsonValue::Number(value));
  return current;
}

std::string Three(const double* registers, int first) {
  std::string text;
  for (int i = first; i < first + 3; ++i) {
    text +=
        (i == first ? "" : " ") + std::to_string(static_cast<int64_t>(std::trunc(registers[i])));
  }
  return text;
}

std::string Three(const AxisValues& values) {
  return std::to_string(values.Current[0]) + " " + std::to_string(values.Current[1]) + " " +
         std::to_string(values.Current[2]);
}

// The result: the printer, the job, the register values it carries and, once it has reached the
// printer, the new current values.
void PrintRegistration(const Output& out, const WizardPrinter& printer, const WizardJob& job,
                       const JobOutcome& outcome, const double* RegisterValues,
                       const AxisValues& ValuesX, const AxisValues& ValuesY, bool settingsWritten) {
  if (out.Json()) {
    JsonValue registers = JsonValue::Object();
    registers.Set("x", RegistersJson(RegisterValues, 0)).Set("y", RegistersJson(RegisterValues, 3));
    JsonValue current;
    if (outcome.sent) {
      current = JsonValue::Object();
      current.Set("x", CurrentJson(ValuesX)).Set("y", CurrentJson(ValuesY));
    }
    out.Document(JsonValue::Object()
                     .Set("printer", PrinterJson(printer))
                     .Set("job", JobJson(job, outcome))
                     .Set("registers", std::move(registers))
                     .Set("currentValues", std::move(current))
                     .Set("settingsWritten", JsonValue::Bool(settingsWritten)));
    return;
  }
  PrintPrinterAndJob(out, printer, job, outcome);
  out.Line("registers: X " + Three(RegisterValues, 0) + ", Y " + Three(RegisterValues, 3));
  if (outcome.sent) {
    out.Line("current settings now: X " + Three(ValuesX) + ", Y " + Three(ValuesY) +
             (settingsWritten ? " (written to " : " (not written to ") + kSettingsFile + ")");
  }
}

int RunRegister(const Invocation& invocation) {
  if (!invocation.Has("printer")) return MissingOption("register", "printer");
  RegistrationInput input;
  if (const int status = ReadInput(invocation, &input); status != kExitSuccess) return status;
  const Output& out = invocation.Out();
  UseWizardTitle();
  WizardPrinter printer;
  if (const int status =
          ChooseWizardPrinter(invocation.Value("printer"), invocation.Has("force"), out, &printer);
      status != kExitSuccess) {
    return status;
  }
  const int model = printer.modelSelector;
  if (model == kModelRelative && (input.currentX || input.currentY)) {
    return UsageError("register",
                      "this printer's driver takes relative values, so --current-x and "
                      "--current-y are not used");
  }
  AxisValues ValuesX;
  AxisValues ValuesY;
  if (const int status = EnterRegistrationValues(input, model, out, &ValuesX, &ValuesY);
      status != kExitSuccess) {
    return status;
  }

  double RegisterValues[kRegisterCount] = {};
  const WizardJob job{"registration", BuildRegistrationJob(RegisterValues, ValuesX, ValuesY, model),
                      [&] { return SendRegistrationJob(RegisterValues, ValuesX, ValuesY, model); }};
  const JobOutcome outcome = DeliverJob(invocation, job);
  if (outcome.status != kExitSuccess) return outcome.status;
  // The records now hold the new current values; the wizard writes them as it ends.
  const bool settingsWritten = outcome.sent && WriteCurrentValues(ValuesX, ValuesY);
  PrintRegistration(out, printer, job, outcome, RegisterValues, ValuesX, ValuesY, settingsWritten);
  if (outcome.sent && !settingsWritten) {
    out.Error(std::string(kSettingsFile) +
              ": the new current settings could not be written, although the printer has "
              "accepted them");
    return kExitOutputNotWritten;
  }
  return kExitSuccess;
}

}  // namespace

extern const Command kRegisterCommand{
    "register",
    "",
    0,
    0,
    kOptions,
    "send TALVREG's registration job with new color registration values",
    "Sends TALVREG's registration job to the queue. The queue is chosen as for 'qzutil "
    "pattern'. Its driver decides the command variant: \"ORVELLA Color Lumetra QZ\" and \"Color "
    "Lumetra QZ\" take relative values (offsets in half units, -8 to 8, such as -7.5 or 0.5); a "
    "queue with a different driver (--force) takes absolute values: whole-number offsets and the "
    "current settings the registration sheets print (--current-x, --current-y, -40 to 40). Each "
    "value is checked as if typed into the wizard's field; a value the wizard would reject is "
    "refused with the wizard's message. After a job that reached the printer, DARUVEZO.INI holds "
    "the new current settings (CyanX ... YellowY), as the wizard writes them.\n",
    RunRegister};

}  // namespace cli
