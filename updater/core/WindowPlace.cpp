#include "updater/core/WindowPlace.h"

#include <algorithm>
#include <cstdint>

namespace updater {

namespace {

int64_t Right(const TBounds& b) { return int64_t{b.Left} + b.Width; }
int64_t Bottom(const TBounds& b) { return int64_t{b.Top} + b.Height; }

// True when the two rectangles share at least one pixel.
bool Meets(const TBounds& a, const TBounds& b) {
  return std::max<int64_t>(a.Left, b.Left) < std::min(Right(a), Right(b)) &&
         std::max<int64_t>(a.Top, b.Top) < std::min(Bottom(a), Bottom(b));
}

// `value` within [low, high]; `low` wins when the range is empty. The result lies between two
// ints, so it is one.
int Clamp(int64_t value, int64_t low, int64_t high) {
  return static_cast<int>(std::clamp(value, low, std::max(low, high)));
}

const TBounds* ScreenMet(const TBounds& frame, const std::vector<TBounds>& screens) {
  for (const TBounds& screen : screens) {
    if (Meets(frame, screen)) return &screen;
  }
  return nullptr;
}

struct Minimum {
  int Width;
  int Height;
};

TBounds SizedFor(TBounds frame, const TBounds& wanted, const TBounds& screen, Minimum minimum) {
  frame.Width = Clamp(wanted.Width, minimum.Width, screen.Width);
  frame.Height = Clamp(wanted.Height, minimum.Height, screen.Height);
  return frame;
}

}  // namespace

TBounds BoundedWindowPlace(const TBounds& wanted, const std::vector<TBounds>& screens,
                           int minimumWidth, int minimumHeight) {
  const Minimum minimum{minimumWidth, minimumHeight};
  TBounds frame = wanted;
  frame.Width = std::max(wanted.Width, minimum.Width);
  frame.Height = std::max(wanted.Height, minimum.Height);
  if (screens.empty()) return frame;

  const TBounds* screen = ScreenMet(frame, screens);
  if (screen) frame = SizedFor(frame, wanted, *screen, minimum);
  // Shrinking can leave a frame that only reached onto a screen beside it.
  if (!screen || !ScreenMet(frame, screens)) {
    const TBounds& primary = screens.front();
    frame = SizedFor(frame, wanted, primary, minimum);
    frame.Left = Clamp(wanted.Left, primary.Left, Right(primary) - frame.Width);
    frame.Top = Clamp(wanted.Top, primary.Top, Bottom(primary) - frame.Height);
  }
  return frame;
}

}  // namespace updater
