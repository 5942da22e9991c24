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
    {"x", "C,M,Y", false, "the X corrections of cyan, magenta and yellow, read off the X sheet"},
    {"y", "C,M,Y", false, "the Y corrections, read off the Y sheet"},
    {"current-x", "C,M,Y", false, "the X current values the sheet prints (absolute variant only)"},
    {"current-y", "C,M,Y", false, "the Y current values (absolute variant only)"},
    {"force", nullptr, false, "also take a queue of another driver (the wizard's \"show all\")"},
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
    out.Line("current values now: X " + Three(ValuesX) + ", Y " + Three(ValuesY) +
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
                      "the printer's driver takes relative values: the wizard asks for no "
                      "current values (--current-x, --current-y)");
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
              ": the new current values could not be written; the printer has taken them");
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
    "send TALVREG's registration job with new color register values",
    "Sends TALVREG's registration job to the queue. The queue is chosen as for 'qzutil pattern'.\n"
    "Its driver decides the command variant: \"ORVELLA Color Lumetra QZ\" and \"Color Lumetra "
    "QZ\"\n"
    "take relative values (corrections in half units, -8 to 8, such as -7.5 or 0.5); a queue of\n"
    "another driver (--force) takes absolute values: whole corrections and the current values\n"
    "the check sheets print (--current-x, --current-y, -40 to 40).\n"
    "Each value is taken as if typed into the wizard's field, and refused with the wizard's\n"
    "message when its checks refuse it. After a job that reached the printer, DARUVEZO.INI\n"
    "holds the new current values (CyanX ... YellowY), as the wizard writes them.\n",
    RunRegister};

}  // namespace cli
