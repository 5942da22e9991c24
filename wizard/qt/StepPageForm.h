// TfrmOffset0, the step page base as a Qt form: the frame of every wizard page. It shows the step
// title and the guidance text above, and the buttons Exit, Back, Next and Help below, whose modal
// results drive the wizard (Exit 2, Back 4, Next 1; Help opens the step's help topic). Closing the
// page by its window frame or by Escape ends it like Exit, never with 0, which would show it
// again.
//
// A page is made as the application makes its forms: the constructor chain (each page's
// constructor sets its StepId), then FormCreate, which loads the texts of the step and calls
// SetupPage. CreatePage does both. The texts and the geometry are the logic's (core/StepPage.h).
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <utility>

#include "wizard/core/StepPage.h"
#include "wizard/core/WizardPages.h"

class QLabel;
class QPushButton;

namespace wizard {

class TfrmOffset0 : public QDialog, public WizardPage {
 public:
  explicit TfrmOffset0(QWidget* owner = nullptr);

  // Loads title and guidance for StepId, lays out the guidance and calls SetupPage.
  void FormCreate();

  // WizardPage
  int ShowModal() override;
  void SetHelpButtonVisible(bool visible) override;
  void SetBackEnabled(bool enabled) override;
  void SetDialogBorder(bool dialogBorder) override;
  PageRect Bounds() const override;
  void MoveTo(int left, int top) override;
  void PlaceButtons(const ButtonLefts& lefts) override;

  QPushButton* btnExit = nullptr;
  QPushButton* btnPrev = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnHelp = nullptr;
  QLabel* lblStepTitle = nullptr;
  QLabel* lblGuidance = nullptr;
  int StepId = 0;

  // The result the page closes with once the click that set it has been handled; a click
  // handler sets mrNone to keep the page open.
  int ModalResult = mrNone;

 protected:
  // Called once at the end of FormCreate with the page's owner; the base does nothing.
  virtual void SetupPage(QObject* owner);
  // Runs each time the page is shown; the base gives the focus to Next.
  virtual void FormShow();
  // Runs when Next is clicked, after ModalResult was set to 1.
  virtual void btnNextClick() {}
  // Opens the help topic of the step.
  void btnHelpClick();

  // Sets the guidance text (code page 932) and fits the label's height to it at its width.
  void SetGuidanceText(const std::string& text);
  void FitGuidance();

  void showEvent(QShowEvent* event) override;
  void reject() override;  // Escape and the frame's close box: Exit

 private:
  void CreateButtons();
  void ConnectButton(QPushButton* button, int result);
  void CloseWith(int result);
};

// Creates a page as the application creates a form: the constructor, then FormCreate.
template <typename Page, typename... Args>
std::unique_ptr<Page> CreatePage(Args&&... args) {
  auto page = std::make_unique<Page>(std::forward<Args>(args)...);
  page->FormCreate();
  return page;
}

}  // namespace wizard
