/*
 * Runs the wizard as a loop of modal pages. RunWizard calls RunStep until CurrentStep is 0. Each
 * RunStep fills and places the page of CurrentStep and shows it. StepWork then turns the page's
 * modal result into the step's work: the printer check, the pattern or registration job, or
 * reading back the offset fields. MoveBy turns the result into the next step. ValuesX, ValuesY,
 * ModelIndex and RegistrationSent are shared by the page fills, the read-backs and the jobs, and a
 * printer or model change on step 2 clears them. SetPages must come before RunWizard, because
 * RunStep dereferences the page table.
 */
#include "wizard/core/WizardDriver.h"

#include "classlib/Cursor.h"
#include "classlib/MessageBox.h"
#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/SystemRoot.h"
#include "wizard/core/StepPage.h"
#include "wizard/core/ValueText.h"
#include "wizard/core/WizardStrings.h"

namespace wizard {

namespace {

// The settings are read into a buffer of 260 bytes.
constexpr uint32_t kSettingBufferSize = 260;

constexpr Colour kColours[3] = {kCyan, kMagenta, kYellow};

// With the default "?", neither comparison in the constructor matches, so the normal appearance
// and a visible help button follow.
std::string ReadSetting(const char* key) {
  return platform::profile().GetString(kSettingsSection, key, "?", kSettingBufferSize,
                                       kSettingsFile);
}

}  // namespace

std::string HelpFileForProgram(const std::string& programFile) {
  // nameStart is the index where the bare file name begins, so a dot before it lies in a folder
  // name. For example, "C:\A.B\PROG" has size 11 and name "PROG" of size 4, so nameStart is 7; its
  // dot at 4 is below 7, which gives "C:\A.B\PROG.hlp". "X.EXE" has its dot at 1, which gives
  // "X.hlp".
  const size_t nameStart = programFile.size() - platform::FileNamePart(programFile).size();
  const size_t dot = programFile.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return programFile + ".hlp";
  return programFile.substr(0, dot + 1) + "hlp";
}

TfrmMain::TfrmMain(WizardMainWindow& window)
    : RegisterValues(new double[kRegisterCount]()), window_(window) {
  Application().HelpFile = HelpFileForProgram(kProgramFile);
  // The comparisons ignore case, so "maximize" also counts; only "Invisible", in any case, hides
  // the help button.
  MaximizeAppearance = platform::EqualsNoCase(ReadSetting("Appearance"), "Maximize");
  HelpButtonVisible = !platform::EqualsNoCase(ReadSetting("HelpButton"), "Invisible");
}

void TfrmMain::RunWizard() {
  if (MaximizeAppearance) window_.ShowBackdrop();
  CurrentStep = kFirstStep;
  while (CurrentStep != 0) RunStep();
  window_.Close();
}

void TfrmMain::RunStep() {
  // The main window's centre is used only for the first page. After each ShowModal the centre of
  // the page just closed is stored, so a page the user moved carries its position to the next one.
  if (!PageCentreSet) {
    PageCentre = CentreOf(window_.Bounds());
    PageCentreSet = true;
  }
  SetHourglass(true);
  // A step past the last ends the loop in RunWizard.
  if (CurrentStep > kLastStep) {
    CurrentStep = 0;
    return;
  }
  const int step = CurrentStep;
  WizardPage& page = *pages_.Steps[step];
  // Step 2 remembers the printer selected on entry, so PrinterPageClosed can tell whether the page
  // changed it.
  if (step == 2) {
    PrinterIndexAtEntry = Printer().PrinterIndex();
    // Never enabled again during the run.
    if (RegistrationSent) page.SetBackEnabled(false);
  }
  // Only steps 4 and 5 have an offset page. Their fields are refilled from the record before every
  // showing, so values typed before Back reappear.
  if (OffsetPage* offsets = OffsetPageOf(step)) FillOffsetPage(*offsets, *RecordOf(step));
  page.SetHelpButtonVisible(HelpButtonVisible);
  CenterPageAt(page, PageCentre.x, PageCentre.y);
  page.SetDialogBorder(!MaximizeAppearance);

  // The hourglass is off only while the modal page waits for input; it stays on during the step's
  // own work, including the jobs.
  SetHourglass(false);
  int result = page.ShowModal();
  SetHourglass(true);

  PageCentre = CentreOf(page.Bounds());
  // StepWork may replace the page's result, for example with 0 from a cancelled question.
  result = StepWork(step, result);
  MoveBy(result);
  SetHourglass(false);
}

// Over the main window: it shows over the backdrop of the maximised appearance.
void TfrmMain::SetHourglass(bool hourglass) {
  SetWindowCursor(window_.WindowId(), hourglass ? crHourGlass : crDefault);
}

int TfrmMain::StepWork(int step, int result) {
  switch (step) {
    case 2:
      PrinterPageClosed();
      // ConfirmPatternPrint returns 1 (mrOk) or 0 (mrNone), so a cancelled question shows the
      // printer page again rather than leaving it.
      if (result == mrOk && pages_.Printer->PatternPrintChosen()) result = ConfirmPatternPrint();
      break;
    case 3:
      // Choosing no adjustment turns Next into Exit, which ends the wizard.
      if (result == mrOk && pages_.Adjustment->NoAdjustmentChosen()) result = mrCancel;
      break;
    case 4:
    case 5:
      // Whatever the result: Back keeps what was typed so far.
      ReadPageValues(*OffsetPageOf(step), *RecordOf(step));
      break;
    case 6:
      // After OK the result is 1, which from step 6 wraps to step 2; after Cancel it is 0, which
      // shows step 6 again.
      if (result == mrOk) result = ConfirmRegistration();
      break;
    default:
      break;
  }
  return result;
}

void TfrmMain::PrinterPageClosed() {
  const int selector = pages_.Printer->ModelSelector();
  // A new selector, or a printer other than the one current on entry, clears the records. Leaving
  // step 2 with both unchanged keeps them.
  if (selector != ModelIndex || Printer().PrinterIndex() != PrinterIndexAtEntry) ForgetValues();
  ModelIndex = static_cast<int8_t>(selector);
}

// Another printer or model: the records and the current values typed for the old one are void.
void TfrmMain::ForgetValues() {
  ValuesX = AxisValues();
  ValuesY = AxisValues();
  RegistrationSent = false;
  for (OffsetPage* page : {pages_.OffsetX, pages_.OffsetY}) {
    // Only the current-value fields are cleared here. The correction fields are rewritten from the
    // reset records by FillOffsetPage before the next showing.
    for (Colour colour : kColours) page->SetCurValueText(colour, "");
  }
}

void TfrmMain::MoveBy(int result) {
  switch (result) {
    case mrOk:
      // Next on the last step wraps to step 2, the printer page, instead of ending the wizard.
      CurrentStep = CurrentStep == kLastStep ? 2 : CurrentStep + 1;
      break;
    case mrCancel:
      CurrentStep = 0;
      break;
    case mrRetry:
      // Back on step 1 leaves CurrentStep unchanged, so step 1 shows again.
      if (CurrentStep > kFirstStep) --CurrentStep;
      break;
    default:
      break;  // the same page again
  }
}

void TfrmMain::FillOffsetPage(OffsetPage& page, const AxisValues& record) const {
  for (Colour colour : kColours) {
    // Current values are written into the page only after a registration was sent. Before that,
    // the field keeps what the user typed or what ForgetValues cleared.
    if (RegistrationSent) page.SetCurValueText(colour, CurrentText(record.Current[colour]));
    page.SetOffsetText(colour, CorrectionText(record.Correction[colour]));
  }
}

void TfrmMain::ReadPageValues(const OffsetPage& page, AxisValues& record) const {
  OffsetPageTexts texts;
  for (Colour colour : kColours) {
    texts.current[colour] = page.CurValueText(colour);
    texts.correction[colour] = page.OffsetText(colour);
  }
  // The conversion of the six texts into the record is left to ReadOffsetTexts, which also
  // receives the current model selector.
  ReadOffsetTexts(texts, ModelIndex, record);
}

int TfrmMain::AskToGoOn(int stringId) const {
  const std::string text = LoadText(stringId, "");
  const int answer =
      ShowMessageBox(window_.WindowId(), text, Application().Title, MB_OKCANCEL | MB_ICONQUESTION);
  // Any answer but OK counts as Cancel.
  return answer == IDOK ? 1 : 0;
}

int TfrmMain::ConfirmPatternPrint() {
  if (AskToGoOn(kStringConfirmPatternPrint) == 0) return 0;
  SendPatternJob(ModelIndex);  // a failed send has shown its message; the wizard goes on
  return 1;
}

int TfrmMain::ConfirmRegistration() {
  if (AskToGoOn(kStringConfirmRegistration) == 0) return 0;
  // Only a successful send sets RegistrationSent; a failed send still returns 1, so the wizard
  // moves on.
  if (SendRegistrationJob(RegisterValues.get(), ValuesX, ValuesY, ModelIndex)) {
    RegistrationSent = true;
  }
  return 1;
}

bool TfrmMain::FormCloseQuery() {
  // The current values are written at close only when a registration was sent during this run. The
  // close is never refused.
  if (RegistrationSent) WriteCurrentValues(ValuesX, ValuesY);
  return true;
}

void TfrmMain::SettingsChanged() {
  // Until SetPages runs, the printer page is null, so a settings change reported then is ignored.
  if (pages_.Printer != nullptr) pages_.Printer->RefreshPrinterList();
}

OffsetPage* TfrmMain::OffsetPageOf(int step) const {
  if (step == 4) return pages_.OffsetX;
  if (step == 5) return pages_.OffsetY;
  return nullptr;
}

AxisValues* TfrmMain::RecordOf(int step) {
  if (step == 4) return &ValuesX;
  if (step == 5) return &ValuesY;
  return nullptr;
}

}  // namespace wizard
