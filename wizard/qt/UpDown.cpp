/*
 * Two auto-repeating arrow buttons, stacked by resizeEvent, that move Position through Step and
 * report releases through OnMouseUp.
 */
#include "wizard/qt/UpDown.h"

#include <QToolButton>

namespace wizard {

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), up_(MakeArrow(this, Qt::UpArrow)), down_(MakeArrow(this, Qt::DownArrow)) {
  connect(up_, &QToolButton::clicked, this, [this] { Step(true); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(false); });
  for (QToolButton* button : {up_, down_}) {
    connect(button, &QToolButton::released, this, [this] {
      if (OnMouseUp) OnMouseUp();
    });
  }
}

// OnChanging runs before the range check, even for a step that is then refused, and any change it
// makes to Position counts: at Position 100, Max 100, Increment 1, Up gives 101 and returns
// leaving Position and OnClick untouched.
void TUpDown::Step(bool up) {
  if (OnChanging) OnChanging();
  const int next = up ? Position + Increment : Position - Increment;
  if (next > Max || next < Min) return;
  Position = next;
  if (OnClick) OnClick(up);
}

void TUpDown::resizeEvent(QResizeEvent* /*event*/) {
  // Down takes the remainder, so a height of 21 gives 10 and 11.
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace wizard
