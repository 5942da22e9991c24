/*
 * A proxy over the application's style overrides three hooks: the button-box icon hint, the
 * group-box sub-control rectangles and group-box painting. Both group-box hooks place the caption
 * through CaptionRect, so the drawn gap and the laid-out label agree. Other controls, and
 * checkable group boxes, go to the underlying style.
 */
#include "classlib/qt/ProgramStyle.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>

namespace {

constexpr int kCaptionIndent = 8;   // from the box's left edge to its caption
constexpr int kCaptionPadding = 2;  // blank on either side of the caption over the frame line

class ProgramStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Returning 0 keeps icons off dialog button box buttons.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl subControl, const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr || Checkable(*box)) {
      return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
    switch (subControl) {
      case SC_GroupBoxFrame:
        // The frame starts half a line below the box's top, so its top line runs through the
        // caption's middle: with a font 14 pixels high it starts 7 pixels down.
        return box->rect.adjusted(0, box->fontMetrics.height() / 2, 0, 0);
      case SC_GroupBoxLabel:
        return CaptionRect(*box);
      case SC_GroupBoxContents:
        // The contents start a full line below the top, under the caption, and sit 1 pixel inside
        // the left, right and bottom edges.
        return box->rect.adjusted(1, box->fontMetrics.height(), -1, -1);
      default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || box == nullptr || Checkable(*box)) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const QRect caption = CaptionRect(*box);
    painter->save();
    // A flat box, or one drawn without its frame, gets its caption only.
    if ((box->subControls & SC_GroupBoxFrame) && !(box->features & QStyleOptionFrame::Flat)) {
      // An etched frame whose top line runs behind the caption's blank, not through its text.
      QRegion outside(box->rect);
      if (!box->text.isEmpty())
        outside -= caption.adjusted(-kCaptionPadding, 0, kCaptionPadding, 0);
      painter->setClipRegion(outside);
      const QRect frame = subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget);
      // A sunken shade with a line width of 1 and no middle line gives the etched double line.
      qDrawShadeRect(painter, frame.adjusted(0, 0, -1, -1), box->palette, true, 1, 0);
      // Clipping is turned off before the caption is drawn, because the caption lies inside the
      // cut-out region.
      painter->setClipping(false);
    }
    if (!box->text.isEmpty()) {
      // The mnemonic flag underlines the letter after "&", and the enabled state greys the caption
      // when it is off, matching the width CaptionRect measured with the same flag.
      drawItemText(painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                   box->palette, box->state & State_Enabled, box->text, QPalette::WindowText);
    }
    painter->restore();
  }

 private:
  static bool Checkable(const QStyleOptionGroupBox& box) {
    // A box that has a check box sub-control counts as checkable and is left to the style.
    return (box.subControls & SC_GroupBoxCheckBox) != 0;
  }

  static QRect CaptionRect(const QStyleOptionGroupBox& box) {
    // The width is measured with the mnemonic flag, so the "&" of "&Options" adds no width; the
    // caption is one line high and sits at the box's top, 8 pixels in.
    const QSize text = box.fontMetrics.size(Qt::TextShowMnemonic, box.text);
    return QRect(box.rect.left() + kCaptionIndent, box.rect.top(), text.width(),
                 box.fontMetrics.height());
  }
};

}  // namespace

void InstallProgramStyle() {
  // The proxy builds its base from the present style's name, and QApplication takes ownership of
  // the new style.
  QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}
