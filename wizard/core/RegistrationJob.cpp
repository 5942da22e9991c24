/*
 * Builds and sends the wizard's two raw printer jobs from a table of two command variants picked
 * by the model selector. The pattern job only inserts the variant's two pattern characters. The
 * registration job turns each direction's three current values and corrections into clamped
 * register values, one keyword each, in one job-language line. SendRegistrationJob builds first,
 * sends through SendRawJob, and only after a successful send folds the corrections into the
 * current values.
 */
#include "wizard/core/RegistrationJob.h"

#include "classlib/MessageBox.h"
#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "platform/spooler/Spooler.h"
#include "wizard/core/ModelIndex.h"
#include "wizard/core/WizardStrings.h"

namespace wizard {

namespace {

constexpr char kJobLanguageEntry[] = "\x1B\x01@EJL \r\n";
constexpr char kSelectPrinterLanguage[] = "@EJL SE LA = ESC/P\r\n";
constexpr char kEnterPrinterLanguage[] = "@EJL EN LA = ESC/P\r\n";

// The two command variants: relative (model selector 1) and absolute (any other).
struct Variant {
  const char* engineCode;
  // Indexed axis * 3 + colour, the order BuildRegistrationJob writes and stores.
  const char* keywords[kRegisterCount];
  double factor[2];  // X, Y
  // When true, the register value is the current value plus the scaled correction; otherwise it is
  // the scaled correction alone.
  bool addCurrent;
  // Clamping bounds per axis, X then Y.
  double low[2];
  double high[2];
  // Inserted into the pattern job after each "Ue,".
  char patterns[2];
};

constexpr Variant kRelative = {
    "K907",         {" ##RXC = ", " ##RXM = ", " ##RXY = ", " ##RYC = ", " ##RYM = ", " ##RYY = "},
    {2.0, 8.0},     false,
    {-16.0, -64.0}, {16.0, 64.0},
    {'3', '4'},
};

constexpr Variant kAbsolute = {
    "K9",
    {" ##XC = ", " ##XM = ", " ##XY = ", " ##YC = ", " ##YM = ", " ##YY = "},
    {1.0, 6.0},
    true,
    {-40.0, -128.0},
    {40.0, 127.0},
    {'1', '2'},
};

const Variant& VariantFor(int modelIndex) {
  return modelIndex == kModelRelative ? kRelative : kAbsolute;
}

// Upper bound first; then anything not at or above the lower bound (NaN included) takes it.
double Clamp(double value, double low, double high) {
  // For example, an absolute Y value of 130 becomes 127, and -200 becomes -128.
  if (value > high) value = high;
  if (!(value >= low)) value = low;
  return value;
}

double RegisterValue(const Variant& variant, int axis, const AxisValues& values, int colour) {
  // Absolute, Y, current 10, correction -1.5 gives 10 + 6 × -1.5 = 1; relative, X, correction 7.5
  // gives 2 × 7.5 = 15.
  const double change = variant.factor[axis] * values.Correction[colour];
  return variant.addCurrent ? values.Current[colour] + change : change;
}

std::string DocumentName(int stringId) {
  return WizardStrings().Load(stringId).value_or(Application().Title);
}

}  // namespace

std::string BuildPatternJob(int ModelIndex) {
  const Variant& variant = VariantFor(ModelIndex);
  std::string job = kJobLanguageEntry;
  job += kSelectPrinterLanguage;
  job += "@EJL SET ##CM = ON\r\n";
  job += kEnterPrinterLanguage;
  job += "\x1Bz\xD0\x81Ue,";
  job += variant.patterns[0];
  job += "*Ue,";
  job += variant.patterns[1];
  job += "*";
  job += std::string("\x1Bz\xB0\x01", 4);
  job += kJobLanguageEntry;
  job += kJobLanguageEntry;
  return job;
}

std::string BuildRegistrationJob(double* RegisterValues, const AxisValues& ValuesX,
                                 const AxisValues& ValuesY, int ModelIndex) {
  const Variant& variant = VariantFor(ModelIndex);
  std::string line = "@EJL SET ##EK = ";
  line += variant.engineCode;
  for (int axis = 0; axis < 2; ++axis) {
    const AxisValues& values = axis == 0 ? ValuesX : ValuesY;
    for (int colour = 0; colour < 3; ++colour) {
      const double value = Clamp(RegisterValue(variant, axis, values, colour), variant.low[axis],
                                 variant.high[axis]);
      // The clamped value is stored before truncation, so 0.5 is kept here while "0" is sent.
      RegisterValues[axis * 3 + colour] = value;
      line += variant.keywords[axis * 3 + colour];
      line += std::to_string(static_cast<int32_t>(value));  // truncated toward zero
    }
  }
  std::string job = kJobLanguageEntry;
  job += kSelectPrinterLanguage;
  job += line + "\r\n";
  job += kEnterPrinterLanguage;
  job += kJobLanguageEntry;
  job += kJobLanguageEntry;
  return job;
}

void UpdateAxisValues(AxisValues& ValuesX, AxisValues& ValuesY, int ModelIndex) {
  const Variant& variant = VariantFor(ModelIndex);
  for (int axis = 0; axis < 2; ++axis) {
    AxisValues& values = axis == 0 ? ValuesX : ValuesY;
    for (int colour = 0; colour < 3; ++colour) {
      // The unclamped sum: a value clamped for the printer is not clamped here.
      values.Current[colour] = static_cast<int32_t>(
          values.Current[colour] + variant.factor[axis] * values.Correction[colour]);
      // Reset so the next registration starts from no correction. With absolute X, current 38 and
      // correction 5 now hold 43 and 0, though 40 was sent.
      values.Correction[colour] = 0.0;
    }
  }
}

bool SendPatternJob(int ModelIndex) {
  return SendRawJob(BuildPatternJob(ModelIndex), DocumentName(kStringPatternDocument));
}

bool SendRegistrationJob(double* RegisterValues, AxisValues& ValuesX, AxisValues& ValuesY,
                         int ModelIndex) {
  // Built before sending, so RegisterValues is filled even when the send fails; the records change
  // only after success.
  const std::string job = BuildRegistrationJob(RegisterValues, ValuesX, ValuesY, ModelIndex);
  if (!SendRawJob(job, DocumentName(kStringRegistrationDocument))) return false;
  UpdateAxisValues(ValuesX, ValuesY, ModelIndex);
  return true;
}

namespace {

void ShowSendFailure() {
  const std::string text = WizardStrings().Load(kStringSendFailed, 255).value_or("Printer error.");
  ShowMessageBox(0, text, Application().Title, MB_OK | MB_ICONERROR);
}

}  // namespace

bool SendRawJob(const std::string& bytes, const std::string& documentName) {
  platform::Spooler& spooler = platform::spooler();
  platform::PrinterHandle printer = 0;
  if (!spooler.OpenPrinter(Printer().DeviceName(), &printer, nullptr)) {
    ShowSendFailure();
    return false;
  }
  platform::DocInfo1 document;
  document.docName = documentName;
  document.dataType = platform::kDataTypeRaw;
  spooler.StartDocPrinter(printer, document);
  uint32_t written = 0;
  bool sent =
      spooler.WritePrinter(printer, bytes.data(), static_cast<uint32_t>(bytes.size()), &written) &&
      written == bytes.size();
  // A partial write counts as a failure: every byte must have been taken in the one call.
  if (!sent) ShowSendFailure();
  // The bytes reach the port no later than the end of the job: a refused end is a failed send.
  if (!spooler.EndDocPrinter(printer) && sent) {
    sent = false;
    ShowSendFailure();
  }
  // Closed on every path after a successful open, whether the send succeeded or not.
  spooler.ClosePrinter(printer);
  return sent;
}

}  // namespace wizard
