/*
 * Maps icon flags to system icon ids and works out the message box's layout from the measures its
 * form takes of its controls, so that every margin and gap is a multiple of the font height H. The
 * form measures, calls LayOutDlgMsgBox, and places its controls from the result.
 */
#include "updater/core/MessageDialog.h"

#include <algorithm>
#include <cstdlib>

namespace updater {

int IconFor(int flag) {
  switch (flag) {
    case 16:
      return 32513;
    case 32:
      return 32514;
    case 48:
      return 32515;
    case 64:
      return 32516;
    default:
      return 0;
  }
}

TDlgMsgBoxLayout LayOutDlgMsgBox(const TDlgMsgBoxMeasures& m) {
  TDlgMsgBoxLayout layout;
  // The font height may be negative, so H is its magnitude.
  const int h = std::abs(m.fontHeight);
  layout.label = {4 * h, h, m.labelWidth, m.labelHeight};
  const int margins = 2 * layout.label.left;
  const int needed = m.labelWidth + margins;
  const int half = m.screenWidth / 2;
  // With H = 12 the margins are 96; a 600-pixel message on a 1000-pixel screen needs 696, more
  // than 500, so the client is 500 wide and the label wraps to 404.
  if (needed > half) {
    layout.clientWidth = half;
    const int width = layout.clientWidth - margins;
    if (width <= 0) return layout;
    layout.labelWrapped = true;
    layout.label.width = width;
    layout.label.height = m.wrappedLabelHeight(width);
  } else {
    // Wide enough for the message or for the three button widths plus margins, whichever is more.
    layout.clientWidth = std::max(needed, margins + m.okWidth + m.cancelWidth + m.helpWidth);
  }
  layout.clientHeight = 4 * h + layout.label.height + m.checkBoxHeight + m.buttonHeight;
  layout.checkBox = {layout.label.left, layout.label.Bottom() + h, layout.clientWidth - margins,
                     m.checkBoxHeight};
  const int buttonsTop = layout.checkBox.Bottom() + h;
  const int rowWidth = m.okWidth + h + m.cancelWidth + h + m.helpWidth;
  layout.ok = {layout.clientWidth / 2 - rowWidth / 2, buttonsTop, m.okWidth, m.buttonHeight};
  layout.cancel = {layout.ok.Right() + h, buttonsTop, m.cancelWidth, m.buttonHeight};
  layout.help = {layout.cancel.Right() + h, buttonsTop, m.helpWidth, m.buttonHeight};
  layout.complete = true;
  return layout;
}

}  // namespace updater
