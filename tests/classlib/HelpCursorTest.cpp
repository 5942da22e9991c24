/*
 * Checks that application help requests reach the host placed in HelpHostSlot, together with the
 * application's help file. Nothing is shown when there is no host or no help file. It also covers
 * how HelpTopicFileName turns commands into page names, and that screen and per-window cursors set
 * through the cursor host read back and are recorded. The fixture sets a help file before each
 * test and clears it afterwards.
 */
#include <gtest/gtest.h>

#include "classlib/Cursor.h"
#include "classlib/Help.h"
#include "classlib/TApplication.h"
#include "tests/support/RecordedCursor.h"
#include "tests/support/ScriptedHelp.h"

namespace {

class HelpTest : public testing::Test {
 protected:
  void SetUp() override { Application().HelpFile = "C:\\PROGRAMS\\KESTRUP\\KESTRUP.HLP"; }
  // The help file belongs to the process-wide application object, so it is cleared here to keep it
  // from reaching later tests.
  void TearDown() override { Application().HelpFile.clear(); }
};

// No host is placed in HelpHostSlot here, so both calls return false.
TEST_F(HelpTest, WithoutAHostNothingIsShown) {
  EXPECT_FALSE(Application().HelpContext(1001));
  EXPECT_FALSE(WinHelp(0, "X.HLP", HELP_CONTENTS, 0));
}

TEST_F(HelpTest, ApplicationHelpCommandsReachTheHostWithTheHelpFile) {
  testsupport::ScriptedHelp help;
  platform::ScopedServiceReplacement helpInPlace(HelpHostSlot(), help);
  EXPECT_TRUE(Application().HelpContext(1001, 42));
  EXPECT_TRUE(Application().HelpCommand(HELP_CONTEXT, 0));
  EXPECT_TRUE(Application().HelpCommand(HELP_CONTENTS, 0));
  // The three calls give three records: context 1001 with owner 42, then HELP_CONTEXT with data 0,
  // then HELP_CONTENTS.
  ASSERT_EQ(help.shown.size(), 3u);
  EXPECT_EQ(help.shown[0].helpFile, "C:\\PROGRAMS\\KESTRUP\\KESTRUP.HLP");
  EXPECT_EQ(help.shown[0].command, HELP_CONTEXT);
  EXPECT_EQ(help.shown[0].data, 1001u);
  EXPECT_EQ(help.shown[0].owner, 42u);
  EXPECT_EQ(help.shown[1].data, 0u);
  EXPECT_EQ(help.shown[2].command, HELP_CONTENTS);
}

TEST_F(HelpTest, NoHelpFileNoRequest) {
  testsupport::ScriptedHelp help;
  platform::ScopedServiceReplacement helpInPlace(HelpHostSlot(), help);
  // The help file is cleared after the host is in place, so the test shows that a missing file
  // stops the request before the host sees it.
  Application().HelpFile.clear();
  EXPECT_FALSE(Application().HelpContext(1001));
  EXPECT_TRUE(help.shown.empty());
}

TEST_F(HelpTest, HostAnswerIsReturned) {
  testsupport::ScriptedHelp help;
  platform::ScopedServiceReplacement helpInPlace(HelpHostSlot(), help);
  help.result = false;
  EXPECT_FALSE(Application().HelpContext(5));
}

TEST(HelpTopicFileName, PagePerCommand) {
  EXPECT_EQ(HelpTopicFileName(HELP_CONTEXT, 1001), "1001.html");
  EXPECT_EQ(HelpTopicFileName(HELP_CONTEXT, 0), "0.html");
  // 4294967295 is the largest 32-bit unsigned value, and it appears in full in the page name.
  EXPECT_EQ(HelpTopicFileName(HELP_CONTEXT, 4294967295u), "4294967295.html");
  EXPECT_EQ(HelpTopicFileName(HELP_CONTENTS, 7), "contents.html");
  EXPECT_EQ(HelpTopicFileName(HELP_FINDER, 0), "contents.html");
  // A command with no page, such as HELP_QUIT or an unrecognised number, gives an empty name.
  EXPECT_EQ(HelpTopicFileName(HELP_QUIT, 0), "");
  EXPECT_EQ(HelpTopicFileName(0x99, 0), "");
}

TEST(ScreenCursor, PlainSetReturnsThePreviousAndStaysSetWithoutARestore) {
  testsupport::RecordedCursor cursor;
  platform::ScopedServiceReplacement cursorInPlace(CursorHostSlot(), cursor);
  EXPECT_EQ(ScreenCursor(), crDefault);
  const TCursor previous = SetScreenCursor(crHourGlass);
  EXPECT_EQ(previous, crDefault);
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  // An early end that never restores: the hourglass stays set.
  EXPECT_EQ(SetScreenCursor(crHourGlass), crHourGlass);
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  SetScreenCursor(previous);
  EXPECT_EQ(ScreenCursor(), crDefault);
  // Every SetScreenCursor call reaches the host, even one that sets the cursor already in place,
  // so three entries are recorded.
  EXPECT_EQ(cursor.screen, (std::vector<TCursor>{crHourGlass, crHourGlass, crDefault}));
}

TEST(WindowCursor, PerWindowUntilSetAgain) {
  testsupport::RecordedCursor cursor;
  platform::ScopedServiceReplacement cursorInPlace(CursorHostSlot(), cursor);
  SetWindowCursor(7, crHourGlass);
  EXPECT_EQ(WindowCursor(7), crHourGlass);
  // The cursor is kept per window: window 8 and the screen stay at crDefault while window 7 has
  // the hourglass.
  EXPECT_EQ(WindowCursor(8), crDefault);
  EXPECT_EQ(ScreenCursor(), crDefault);
  SetWindowCursor(7, crDefault);
  EXPECT_EQ(WindowCursor(7), crDefault);
  ASSERT_EQ(cursor.windows.size(), 2u);
  EXPECT_EQ(cursor.windows[0], (std::pair<uintptr_t, TCursor>{7, crHourGlass}));
  EXPECT_EQ(cursor.windows[1], (std::pair<uintptr_t, TCursor>{7, crDefault}));
}

}  // namespace
