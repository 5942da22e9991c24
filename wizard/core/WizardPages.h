// The wizard's pages as the driver (WizardDriver.h) sees them, and the driver's records as the
// pages see them. The Qt forms implement these interfaces; a test scripts them and runs the driver
// with no window at all.
//
// Every page implements WizardPage; a page that gives the driver more implements the interface
// of its role beside it: the printer page PrinterPage, the question page AdjustmentPage, the two
// offset pages OffsetPage. Texts are code page 932.
#pragma once

#include <cstdint>
#include <string>

#include "wizard/core/RegistrationJob.h"

namespace wizard {

// Modal results of the pages: the buttons' results and the "none" that keeps a page open.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;      // Next
inline constexpr int mrCancel = 2;  // Exit, also the window frame's close box and Escape
inline constexpr int mrRetry = 4;   // Back

inline constexpr int kFirstStep = 1;
inline constexpr int kLastStep = 6;

// A point on the screen.
struct PagePoint {
  int x = 0;
  int y = 0;
};

// A page's outer frame on the screen.
struct PageRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The lefts of the four buttons, relative to the page.
struct ButtonLefts {
  int exit = 0;
  int prev = 0;
  int next = 0;
  int help = 0;
};

// What the driver does with every page.
class WizardPage {
 public:
  virtual ~WizardPage() = default;

  // Shows the page modally and returns its modal result.
  virtual int ShowModal() = 0;

  virtual void SetHelpButtonVisible(bool visible) = 0;
  // Back (btnPrev) enabled or disabled.
  virtual void SetBackEnabled(bool enabled) = 0;
  // True: the dialog border; false: no border at all (the maximised appearance).
  virtual void SetDialogBorder(bool dialogBorder) = 0;

  // The outer frame on the screen, also after the page has closed.
  virtual PageRect Bounds() const = 0;
  virtual void MoveTo(int left, int top) = 0;
  virtual void PlaceButtons(const ButtonLefts& lefts) = 0;
};

// Step 2: the printer and whether the check sheets are printed. Choosing a printer on the page
// makes it the current printer of the printer object (classlib/TPrinter.h) at once.
class PrinterPage {
 public:
  virtual ~PrinterPage() = default;

  // The model selector's index: 1 selects the relative command variant of the registration job;
  // -1 while no model has been chosen.
  virtual int ModelSelector() const = 0;
  // The choice to print the check sheets now (radioYes).
  virtual bool PatternPrintChosen() const = 0;
  // Rebuilds the printer lists; the driver calls it when the system reports changed settings,
  // whether or not the page is showing.
  virtual void RefreshPrinterList() = 0;
};

// Step 3: is an adjustment needed?
class AdjustmentPage {
 public:
  virtual ~AdjustmentPage() = default;

  // "調整の必要はありません。調整を完了します。" (radioNo) is selected.
  virtual bool NoAdjustmentChosen() const = 0;
};

// Colours in their fixed order.
enum Colour { kCyan = 0, kMagenta = 1, kYellow = 2 };

// Steps 4 and 5: the six edit fields of one direction, by colour. The driver fills them before
// each showing and reads them back after it.
class OffsetPage {
 public:
  virtual ~OffsetPage() = default;

  // editCurValueCyan, editCurValueMagenta, editCurValueYellow.
  virtual std::string CurValueText(Colour colour) const = 0;
  virtual void SetCurValueText(Colour colour, const std::string& text) = 0;
  // editOffsetCyan, editOffsetMagenta, editOffsetYellow.
  virtual std::string OffsetText(Colour colour) const = 0;
  virtual void SetOffsetText(Colour colour, const std::string& text) = 0;
};

// The driver's records, which the offset pages and the confirmation page read when they are shown
// (and the offset pages at each key press and timer tick). They write nothing into them. A page
// that reads them takes this interface in its constructor.
class WizardRecords {
 public:
  virtual ~WizardRecords() = default;

  // 1 selects the relative command variant; the offset pages then ask for no current values.
  virtual int8_t CurrentModelIndex() const = 0;
  virtual const AxisValues& RecordX() const = 0;
  virtual const AxisValues& RecordY() const = 0;
};

// The pages of the six steps, as the driver's tables hold them. One object may stand in several
// places (the printer page is Steps[2] and Printer).
struct WizardPageSet {
  WizardPage* Steps[kLastStep + 1] = {};  // index 0 unused
  PrinterPage* Printer = nullptr;         // step 2
  AdjustmentPage* Adjustment = nullptr;   // step 3
  OffsetPage* OffsetX = nullptr;          // step 4
  OffsetPage* OffsetY = nullptr;          // step 5
};

}  // namespace wizard
