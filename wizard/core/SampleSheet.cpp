/*
 * Derives the sample sheet's patch geometry from the band constants, along with band captions,
 * resource names and the view's scroll steps.
 */
#include "wizard/core/SampleSheet.h"

namespace wizard {

SheetRect PatchColumn(int i) {
  const SheetRect& strip = kPatchNumberStrip;
  // Integer division spreads the 322-pixel strip over nine touching columns 35 or 36 wide: column
  // 0 spans 42 to 77, column 8 spans 328 to 364.
  const int left = strip.left + i * strip.width / kPatchCount;
  const int right = strip.left + (i + 1) * strip.width / kPatchCount;
  return {left, kReferenceFrame.top, right - left, strip.bottom() - kReferenceFrame.top};
}

SheetRect PatchRect(int i) {
  const SheetRect column = PatchColumn(i);
  return {column.left + 4, kReferencePatch.top, column.width - 8, kReferencePatch.height};
}

SheetRect PatchNumberRect(int i) {
  const SheetRect column = PatchColumn(i);
  return {column.left + 1, kPatchNumberStrip.top + 2, column.width - 2,
          kPatchNumberStrip.height - 4};
}

std::string BandCaptionUtf8(int colour, SheetAxis axis) {
  static const char* const kColours[kColourCount] = {"シアン", "マゼンタ", "イエロー"};
  return std::string(kColours[colour]) + (axis == SheetAxis::kX ? "　Ｘ方向" : "　Ｙ方向");
}

const char* SheetResourceName(SheetAxis axis) {
  return axis == SheetAxis::kX ? "COL_PTN_XEX" : "COL_PTN_YEX";
}

int ScrollTarget(int colour) { return colour * kBandHeight; }

SheetRect MarkerRect(MarkerKind kind) {
  return kind == MarkerKind::kCurrentValue ? SheetRect{238, -4, 30, 20}
                                           : SheetRect{42, 56, 322, 20};
}

ScrollTick NextScrollTick(int p, int t) {
  // From 0 towards 115 it moves 10, 20 and so on up to 110, then, within one step, lands on 115
  // and reports arrival.
  if (p < t - kScrollStep) return {p + kScrollStep, false};
  if (p > t + kScrollStep) return {p - kScrollStep, false};
  return {t, true};
}

}  // namespace wizard
