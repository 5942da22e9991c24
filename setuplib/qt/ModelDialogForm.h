// Dialog 106 shown with Qt. The form draws the controls and turns the person's actions into the
// events of ModelDialogProc, which decides everything else. Controls are laid out in dialog
// units of the dialog's font, as the dialog was designed, and carry their ids as object names.
#pragma once

#include <QDialog>

#include "setuplib/core/ModelDialog.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace setuplib {

class ModelDialogForm : public QDialog, public ModelDialogWindow {
 public:
  explicit ModelDialogForm(QWidget* owner = nullptr);

  void AddListEntry(const std::string& text) override;
  void SetListSelection(int index) override;
  int ListSelection() const override;
  std::string ListEntry(int index) const override;
  void EndDialog(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Escape: the same command as "ｷｬﾝｾﾙ"

 private:
  void CreateControls();
  void LayOut();
  void CentreOnScreen(QWidget* owner);
  QRect FromDialogUnits(int x, int y, int width, int height) const;

  QLabel* prompt_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool initialised_ = false;
};

// Shows the form modally over the owner (when the owner is one of our widgets) and returns what it
// ended with; -1 when no display can be opened. The module instance is not needed: the form is
// compiled into the library.
class QtModelDialogHost : public ModelDialogHost {
 public:
  int ShowModelDialog(intptr_t ownerWindow, uintptr_t moduleInstance) override;
};

}  // namespace setuplib
