// An up/down button pair (the class library's up/down control) for the offset pages: two arrow
// buttons stacked, repeating while held. Like the control it stands for, it keeps a position
// within Min ... Max that each step moves by Increment, and it refuses a step that would leave the
// range. OnChanging runs before every step (a handler may move the position), OnClick after a
// step, OnMouseUp when a button is released.
#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

namespace wizard {

class TUpDown : public QWidget {
 public:
  explicit TUpDown(QWidget* parent = nullptr);

  int Min = 0;
  int Max = 100;
  int Increment = 1;
  int Position = 0;

  std::function<void()> OnChanging;
  std::function<void(bool up)> OnClick;
  std::function<void()> OnMouseUp;

  // One step as a press of a button does it.
  void Step(bool up);

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace wizard
