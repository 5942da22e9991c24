#include "updater/core/MessageDialog.h"

#include <gtest/gtest.h>

using namespace updater;

namespace {

// A 12-pixel font, buttons of 82 x 28, a check box 34 high, on a screen 1024 wide.
TDlgMsgBoxMeasures Measures(int labelWidth, int labelHeight) {
  TDlgMsgBoxMeasures m;
  m.fontHeight = -12;  // a font height may come negative, as character heights do
  m.labelWidth = labelWidth;
  m.labelHeight = labelHeight;
  m.wrappedLabelHeight = [labelWidth, labelHeight](int width) {
    return (labelWidth + width - 1) / width * labelHeight;  // lines needed at that width
  };
  m.checkBoxHeight = 34;
  m.okWidth = m.cancelWidth = m.helpWidth = 82;
  m.buttonHeight = 28;
  m.screenWidth = 1024;
  return m;
}

TEST(DlgMsg, IconForFlag) {
  const struct {
    int flag, icon;
  } cases[] = {{16, 32513}, {32, 32514}, {48, 32515}, {64, 32516},
               {0, 0},      {17, 0},     {80, 0},     {0x30 | 0x4000, 0}};
  for (const auto& c : cases) EXPECT_EQ(IconFor(c.flag), c.icon) << c.flag;
}

TEST(DlgMsg, ShortMessageGivesRoomForTheButtonsAndMargins) {
  const TDlgMsgBoxLayout layout = LayOutDlgMsgBox(Measures(150, 12));
  ASSERT_TRUE(layout.complete);
  EXPECT_FALSE(layout.labelWrapped);
  EXPECT_EQ(layout.label, (TBoxRect{48, 12, 150, 12}));
  EXPECT_EQ(layout.clientWidth, 2 * 48 + 3 * 82);
  EXPECT_EQ(layout.clientHeight, 4 * 12 + 12 + 34 + 28);
  EXPECT_EQ(layout.checkBox, (TBoxRect{48, 36, 342 - 96, 34}));
  // The row of 82 + 12 + 82 + 12 + 82 = 270 pixels centred: 342 / 2 - 270 / 2 = 36.
  EXPECT_EQ(layout.ok, (TBoxRect{36, 82, 82, 28}));
  EXPECT_EQ(layout.cancel, (TBoxRect{130, 82, 82, 28}));
  EXPECT_EQ(layout.help, (TBoxRect{224, 82, 82, 28}));
}

TEST(DlgMsg, MessageWiderThanTheButtonsSetsTheWidth) {
  const TDlgMsgBoxLayout layout = LayOutDlgMsgBox(Measures(401, 24));
  EXPECT_FALSE(layout.labelWrapped);
  EXPECT_EQ(layout.clientWidth, 401 + 96);
  EXPECT_EQ(layout.ok.left, 497 / 2 - 270 / 2);  // halves with the remainders dropped
}

TEST(DlgMsg, MessageWiderThanHalfTheScreenIsWrappedAndTheBoxGrows) {
  const TDlgMsgBoxLayout layout = LayOutDlgMsgBox(Measures(1000, 12));
  ASSERT_TRUE(layout.complete);
  EXPECT_TRUE(layout.labelWrapped);
  EXPECT_EQ(layout.clientWidth, 512);
  EXPECT_EQ(layout.label, (TBoxRect{48, 12, 512 - 96, 3 * 12}));  // 1000 pixels on 416-wide lines
  EXPECT_EQ(layout.clientHeight, 48 + 36 + 34 + 28);
  EXPECT_EQ(layout.checkBox.top, 12 + 36 + 12);
  EXPECT_EQ(layout.ok.top, layout.checkBox.Bottom() + 12);
}

TEST(DlgMsg, NoRoomAtAllStopsTheLayout) {
  TDlgMsgBoxMeasures m = Measures(300, 12);
  m.screenWidth = 150;  // half the screen is less than the margins
  const TDlgMsgBoxLayout layout = LayOutDlgMsgBox(m);
  EXPECT_FALSE(layout.complete);
  EXPECT_FALSE(layout.labelWrapped);
  EXPECT_EQ(layout.clientWidth, 75);
  EXPECT_EQ(layout.label, (TBoxRect{48, 12, 300, 12}));
}

}  // namespace
