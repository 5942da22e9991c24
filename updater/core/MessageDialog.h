// The updater's own message box: a message, a system icon, OK, "ｷｬﾝｾﾙ" and "ﾍﾙﾌﾟ", and a check box
// whose text and first state the caller chooses and whose last state the caller reads back after
// the box has closed. It sizes itself to the message: every measure derives from the height H of
// its font, and a message wider than half the screen is wrapped.
//
// The form (TDlgMsgBox, a Qt form in the program, a script in tests) implements TMessageDialog;
// the layout is computed here from the measures the form takes of its controls.
//
// Chosen here: the form's width is its client width; the window frame belongs to the window
// manager.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace updater {

// The message box dialog as the download command uses it (texts in code page 932).
class TMessageDialog {
 public:
  virtual ~TMessageDialog() = default;
  // Shows the box modally: 1 for OK, 2 for "ｷｬﾝｾﾙ", the close box and Escape. The owner is not
  // used.
  virtual int ShowMessageBox(uintptr_t owner, const std::string& text, int helpTopic, int iconFlag,
                             bool checked, const std::string& checkText) = 0;
  // The check box as the person left it, readable after the box has closed.
  virtual bool CheckBoxChecked() const = 0;
};

// The system icon of an icon flag: 32513 (stop) for 16, 32514 (question) for 32, 32515
// (exclamation) for 48, 32516 (information) for 64; 0 (no icon) for any other flag.
int IconFor(int flag);

struct TBoxRect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool operator==(const TBoxRect&) const = default;
};

// What the layout starts from, in pixels.
struct TDlgMsgBoxMeasures {
  int fontHeight = 0;                          // H
  int labelWidth = 0, labelHeight = 0;         // the message on unwrapped lines
  std::function<int(int)> wrappedLabelHeight;  // the message's height wrapped to a width
  int checkBoxHeight = 0;
  int okWidth = 0, cancelWidth = 0, helpWidth = 0, buttonHeight = 0;
  int screenWidth = 0;
};

struct TDlgMsgBoxLayout {
  // False when half the screen leaves no room for the message: then only `clientWidth` and
  // the label's place are set and everything else keeps its place.
  bool complete = false;
  bool labelWrapped = false;
  int clientWidth = 0, clientHeight = 0;
  TBoxRect label, checkBox, ok, cancel, help;
};

TDlgMsgBoxLayout LayOutDlgMsgBox(const TDlgMsgBoxMeasures& measures);

}  // namespace updater
