// The sheet's geometry against the marker, and the scroll animation towards each band.
#include "wizard/core/SampleSheet.h"

#include <gtest/gtest.h>

using namespace wizard;

namespace {

TEST(SampleSheet, PatchesFillTheNumberStripInNineColumns) {
  int left = kPatchNumberStrip.left;
  for (int i = 0; i < kPatchCount; ++i) {
    const SheetRect column = PatchColumn(i);
    EXPECT_EQ(column.left, left) << i;  // the columns follow one another without a gap
    EXPECT_GE(column.width, 35) << i;
    EXPECT_TRUE(kPatchNumberStrip.Contains(PatchNumberRect(i))) << i;
    EXPECT_TRUE(column.Contains(PatchRect(i))) << i;
    EXPECT_LT(PatchRect(i).bottom(), kPatchNumberStrip.top) << i;  // lines above their number
    left = column.right();
  }
  EXPECT_EQ(left, kPatchNumberStrip.right());
  EXPECT_EQ(kPatchNumberStrip.right(), 364);
  EXPECT_EQ(kPatchNumberStrip.top, 56);
  EXPECT_EQ(kPatchNumberStrip.bottom(), 76);
}

TEST(SampleSheet, MarkersSurroundWhatTheyPointAt) {
  const SheetRect row = MarkerRect(MarkerKind::kCorrectionRow);
  for (int i = 0; i < kPatchCount; ++i) EXPECT_TRUE(row.Contains(PatchNumberRect(i))) << i;
  const SheetRect spot = MarkerRect(MarkerKind::kCurrentValue);
  EXPECT_TRUE(spot.Contains(kCurrentSettingValueRect));
  EXPECT_EQ(spot.left, 238);
  EXPECT_EQ(spot.top, -4);
  EXPECT_EQ(row.left, 42);
  EXPECT_EQ(row.width, 322);
  // The label that hides the sheet's own current setting starts where the sheet prints it.
  EXPECT_EQ(kCurrentSettingTextRect.left, kCurValueLabelLeft);
}

TEST(SampleSheet, EverythingOfABandLiesInsideIt) {
  const SheetRect band{0, 0, kSheetWidth, kBandHeight};
  for (const SheetRect& r : {kCaptionRect, kCurrentSettingTextRect, kCurrentSettingValueRect,
                             kReferenceFrame, kReferenceHeading, kReferencePatch}) {
    EXPECT_TRUE(band.Contains(r)) << r.left << "," << r.top;
  }
  EXPECT_TRUE(kReferenceFrame.Contains(kReferenceHeading));
  EXPECT_TRUE(kReferenceFrame.Contains(kReferencePatch));
  EXPECT_LE(kReferenceFrame.right(), kPatchNumberStrip.left);
}

// Runs the animation from position 0, with the view clamping positions to 0 ... maxPosition,
// and returns the position it settles at, or -1 when it never arrives.
int Settle(int target, int maxPosition) {
  int position = 0;
  for (int tick = 0; tick < 100; ++tick) {
    const ScrollTick next = NextScrollTick(position, target);
    position = std::min(next.position, maxPosition);
    if (next.arrived) return position;
  }
  return -1;
}

TEST(SampleSheet, TheViewReachesEveryBand) {
  const int maxPosition = kSheetHeight - (kViewRect.height - 2 * kViewFrameWidth);  // 229
  EXPECT_EQ(maxPosition, 229);
  EXPECT_EQ(Settle(ScrollTarget(0), maxPosition), 0);
  EXPECT_EQ(Settle(ScrollTarget(1), maxPosition), 115);
  EXPECT_EQ(Settle(ScrollTarget(2), maxPosition), 229);  // the largest position
  // A view whose largest position is below 220 would never arrive at the yellow band.
  EXPECT_EQ(Settle(ScrollTarget(2), 219), -1);
}

TEST(SampleSheet, TenPixelsPerTickAndBack) {
  const struct {
    int p, t, next;
    bool arrived;
  } cases[] = {
      {0, 115, 10, false},   {100, 115, 110, false}, {104, 115, 114, false}, {105, 115, 115, true},
      {125, 115, 115, true}, {126, 115, 116, false}, {229, 0, 219, false},   {10, 0, 0, true},
  };
  for (const auto& c : cases) {
    const ScrollTick tick = NextScrollTick(c.p, c.t);
    EXPECT_EQ(tick.position, c.next) << c.p << "->" << c.t;
    EXPECT_EQ(tick.arrived, c.arrived) << c.p << "->" << c.t;
  }
}

}  // namespace
