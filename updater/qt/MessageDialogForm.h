// The updater's message box dialog as a Qt form. Shown, it takes the application's font (which
// stands for the system's icon-title font: the programs' dialog font, "ＭＳ Ｐゴシック" at 9
// points, 12 pixels high on a 96-dpi screen) and lays itself out from that font's pixel height.
// Icons are the style's message box icons.
#pragma once

#include <QDialog>

#include "updater/core/MessageDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace updater {

// The program hands the form to its main window as the download's message box dialog.
class TDlgMsgBox : public QDialog, public TMessageDialog {
 public:
  explicit TDlgMsgBox(QWidget* owner = nullptr);
  ~TDlgMsgBox() override;

  int ShowMessageBox(uintptr_t owner, const std::string& text, int helpTopic, int iconFlag,
                     bool checked, const std::string& checkText) override;
  bool CheckBoxChecked() const override;

  int HelpTopic = 0;
  QLabel* Label1 = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonHelp = nullptr;
  QCheckBox* CheckBox1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // the close box and Escape

 private:
  void CreateControls();
  void FormShow();
  void ButtonHelpClick();
  void ApplyLayout(const TDlgMsgBoxLayout& layout);
};

}  // namespace updater
