// The sample sheets of the offset pages and the view onto them.
//
// A sheet is a 380 x 310 picture of the printer's check sheet for one direction, in three bands
// of 115 pixels: cyan from 0, magenta from 115, yellow from 230. Each band has, at its top, a
// caption naming colour and direction and the printed current setting ("現在設定値＝" and a
// number); at its left the framed reference patch headed "正"; and a row of nine check patches
// whose numbers, -8 to 0 from left to right, lie in the strip 56 to 76 pixels below the band's top
// between 42 and 364 pixels from the left. The pictures are drawn from this description
// (wizard/sheets/) and the marker geometry below is measured against it.
//
// The page shows the upper part of one band at a time in a view of 400 x 85 pixels. Entering a
// field scrolls the view to its band, 10 pixels per timer tick; once there, a red ellipse blinks
// around the spot where the value is read.
#pragma once

#include <string>

namespace wizard {

inline constexpr int kSheetWidth = 380;
inline constexpr int kSheetHeight = 310;
inline constexpr int kBandHeight = 115;
inline constexpr int kColourCount = 3;  // cyan, magenta, yellow
inline constexpr int kPatchCount = 9;
inline constexpr int kFirstPatchNumber = -8;

struct SheetRect {
  int left = 0, top = 0, width = 0, height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool Contains(const SheetRect& r) const {
    return r.left >= left && r.top >= top && r.right() <= right() && r.bottom() <= bottom();
  }
};

enum class SheetAxis { kX, kY };

// --- what a band holds, relative to the band's top ---

inline constexpr SheetRect kCaptionRect{4, 1, 150, 14};
inline constexpr SheetRect kCurrentSettingTextRect{168, 1, 70, 14};  // "現在設定値＝"
inline constexpr SheetRect kCurrentSettingValueRect{240, 1, 26, 14};
inline constexpr SheetRect kReferenceFrame{3, 18, 36, 59};
inline constexpr SheetRect kReferenceHeading{3, 19, 36, 14};  // "正"
inline constexpr SheetRect kReferencePatch{7, 34, 28, 20};
inline constexpr SheetRect kPatchNumberStrip{42, 56, 322, 20};

// Patch i (0 to 8, numbered -8 + i): its column of the strip, the lined patch and its number.
SheetRect PatchColumn(int i);
SheetRect PatchRect(int i);
SheetRect PatchNumberRect(int i);

// Caption of a band, UTF-8: colour and direction ("シアン　Ｘ方向").
std::string BandCaptionUtf8(int colour, SheetAxis axis);
// The resource name of a sheet: "COL_PTN_XEX" or "COL_PTN_YEX".
const char* SheetResourceName(SheetAxis axis);

// --- the view and the marker ---

inline constexpr SheetRect kViewRect{20, 76, 400, 85};  // on the page
inline constexpr int kViewFrameWidth = 2;
inline constexpr int kCurValueLabelLeft = 168;  // over the printed current setting
inline constexpr int kCurValueLabelTop = 2;
inline constexpr int kScrollStep = 10;    // pixels per tick while scrolling
inline constexpr int kScrollTickMs = 1;   // the fastest timer rate
inline constexpr int kBlinkTickMs = 500;  // once arrived

enum class MarkerKind { kCurrentValue, kCorrectionRow };

// The scroll position that shows a colour's band: its top.
int ScrollTarget(int colour);
// The marker's bounds relative to the visible part of the view, i.e. to the band's top once the
// view has arrived.
SheetRect MarkerRect(MarkerKind kind);

// One tick of the scroll animation from position p towards target t.
struct ScrollTick {
  int position;
  bool arrived;
};
ScrollTick NextScrollTick(int p, int t);

}  // namespace wizard
