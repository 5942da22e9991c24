// The wizard driver TfrmMain: owns the wizard's data (the two direction records, the model
// selector, the register values), shows the six step pages one after another, moves by their
// modal results (1 Next, 2 Exit, 4 Back; anything else shows the page again), runs the pattern
// job and the registration job after asking for each, moves the values between the offset pages
// and its records, and writes the new current values into DARUVEZO.INI at exit when a
// registration was sent.
//
// This is the logic of the main window; the window itself (an invisible window, or an empty
// full-screen backdrop in the maximised appearance) is the Qt form in qt/MainWindowForm.h, reached
// through WizardMainWindow. The pages are reached through WizardPages.h, so a test runs any page
// sequence with scripted pages and scripted message boxes.
//
// Chosen here: RegistrationSent is set only after a registration that reached the printer; a
// registration whose send failed (the failure message has been shown) leaves it as it was, so
// DARUVEZO.INI never records values that the printer did not take. The page moves after a job
// stay as they are: a confirmed registration returns to the printer page whatever its outcome.
// PageCentre and PrinterIndexAtEntry are members of the one driver of the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "wizard/core/DriverRecords.h"
#include "wizard/core/ModelIndex.h"
#include "wizard/core/WizardPages.h"

namespace wizard {

// The program as it stands on the system; its help file lies beside it.
inline constexpr char kProgramFile[] = "C:\\PROGRAMS\\TALVREG\\TALVREG.EXE";

// The help file of a program file: its folder and name cut after the name's last "." and followed
// by "hlp" (TALVREG.EXE: TALVREG.hlp). A name without "." gets ".hlp"; a "." in a folder name
// does not count.
std::string HelpFileForProgram(const std::string& programFile);

// What the driver does to its own window.
class WizardMainWindow {
 public:
  virtual ~WizardMainWindow() = default;

  // The window's frame on the screen: a zero-size window in the middle of the screen, or the
  // whole screen in the maximised appearance.
  virtual PageRect Bounds() const = 0;
  // The maximised appearance: an empty full-screen backdrop, captioned "色ズレ調整", made visible.
  virtual void ShowBackdrop() = 0;
  // Closes the main window: FormCloseQuery runs and the program ends.
  virtual void Close() = 0;
  // The window's id as message boxes take it as their owner and as its cursor is set by; 0 while
  // the window is not shown.
  virtual uintptr_t WindowId() const = 0;
};

class TfrmMain : public WizardRecords {
 public:
  // Sets the application's help file and reads the settings. The pages come later, as they are
  // created after the main window.
  explicit TfrmMain(WizardMainWindow& window);

  void SetPages(const WizardPageSet& pages) { pages_ = pages; }

  // The wizard: the backdrop in the maximised appearance, then RunStep from step 1 until
  // CurrentStep is 0, then the main window closes.
  void RunWizard();
  // One page cycle: fill, place and show the page of CurrentStep, do the step's work and move.
  void RunStep();
  // The main window closes: the six current values are written when RegistrationSent. Always
  // allows the close.
  bool FormCloseQuery();
  // The system reports changed settings (printers, default printer): the printer page rebuilds
  // its lists, whether or not it is showing.
  void SettingsChanged();

  // Message box 769 (question, OK and Cancel); OK sends the pattern job. 1 for OK, 0 for Cancel.
  int ConfirmPatternPrint();
  // Message box 770; OK sends the registration job. 1 for OK, 0 for Cancel.
  int ConfirmRegistration();
  // Reads an offset page's fields into a record (ReadOffsetTexts).
  void ReadPageValues(const OffsetPage& page, AxisValues& record) const;

  // WizardRecords, for the pages.
  int8_t CurrentModelIndex() const override { return ModelIndex; }
  const AxisValues& RecordX() const override { return ValuesX; }
  const AxisValues& RecordY() const override { return ValuesY; }

  int32_t CurrentStep = 0;
  bool RegistrationSent = false;
  bool MaximizeAppearance = false;
  bool HelpButtonVisible = true;
  std::unique_ptr<double[]> RegisterValues;  // six values, written by the registration job
  AxisValues ValuesX;
  AxisValues ValuesY;
  int8_t ModelIndex = kModelAbsolute;

  PagePoint PageCentre;
  bool PageCentreSet = false;
  int PrinterIndexAtEntry = 0;

 private:
  // The step-specific work after a page closed; returns the modal result to move by.
  int StepWork(int step, int result);
  void PrinterPageClosed();
  void MoveBy(int result);
  void FillOffsetPage(OffsetPage& page, const AxisValues& record) const;
  void ForgetValues();
  OffsetPage* OffsetPageOf(int step) const;
  AxisValues* RecordOf(int step);
  int AskToGoOn(int stringId) const;
  void SetHourglass(bool hourglass);

  WizardMainWindow& window_;
  WizardPageSet pages_;
};

}  // namespace wizard
