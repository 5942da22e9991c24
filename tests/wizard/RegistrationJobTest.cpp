/*
 * Checks the printer job that carries colour-registration values: the fixed pattern job, the SET
 * line built from each axis's current values and corrections, and how the axis records change
 * after a send. The pure builders are tested first. SendingTest then puts a FakeSpooler and
 * scripted message boxes into the service slots to check the spooler calls, the document names and
 * the failure message. The last two groups install test printers under a TempRoot and follow the
 * bytes to a port file and to a private CUPS sink. BuildRegistrationJob fills the six registers
 * and leaves the axes alone, while a successful SendRegistrationJob folds the corrections into
 * Current.
 */
#include "wizard/core/RegistrationJob.h"

#include <gtest/gtest.h>

#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "tests/support/FakeSpooler.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "wizard/core/WizardStrings.h"

using namespace wizard;

namespace {

using testsupport::FakeSpooler;
using testsupport::ScriptedMessageBoxes;

// Entry sequence that opens each job and appears twice more at its end, as the whole-job check
// below assembles it.
const std::string kEntry("\x1B\x01@EJL \r\n");
// Application title in CP932. The sending tests expect it as the message-box caption, and as the
// document name when the wizard strings lack one.
const std::string kTitle = platform::Utf8ToCp932("ORVELLA Color Lumetra QZ色ズレ調整");

// Builds one axis record: c, m and y go to Current[0..2], and dc, dm and dy go to
// Correction[0..2].
AxisValues Axis(int32_t c, int32_t m, int32_t y, double dc, double dm, double dy) {
  AxisValues values;
  values.Current[0] = c;
  values.Current[1] = m;
  values.Current[2] = y;
  values.Correction[0] = dc;
  values.Correction[1] = dm;
  values.Correction[2] = dy;
  return values;
}

// Cuts out the @EJL SET line without its CRLF. The job must contain that line, because a failed
// find leaves start at npos and substr then throws std::out_of_range.
std::string RegistrationLine(const std::string& job) {
  const size_t start = job.find("@EJL SET");
  return job.substr(start, job.find("\r\n", start) - start);
}

// Renders bytes as upper-case hex pairs joined by single spaces, with no leading or trailing
// space. For example, "\x1B\x01" becomes "1B 01", so a failing comparison shows readable bytes.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(RegistrationJob, PatternJobBytes) {
  const std::string relative =
      "1B 01 40 45 4A 4C 20 0D 0A 40 45 4A 4C 20 53 45 20 4C 41 20 3D 20 45 53 43 2F 50 0D 0A 40 "
      "45 4A 4C 20 53 45 54 20 23 23 43 4D 20 3D 20 4F 4E 0D 0A 40 45 4A 4C 20 45 4E 20 4C 41 20 "
      "3D 20 45 53 43 2F 50 0D 0A 1B 7A D0 81 55 65 2C 33 2A 55 65 2C 34 2A 1B 7A B0 01 1B 01 40 "
      "45 4A 4C 20 0D 0A 1B 01 40 45 4A 4C 20 0D 0A";
  // Model 1 gets the 105-byte relative job, and every other model tried gets a job that differs
  // from it in exactly two bytes.
  EXPECT_EQ(BuildPatternJob(1).size(), 105u);
  EXPECT_EQ(Hex(BuildPatternJob(1)), relative);
  std::string absolute = relative;
  // Each replace spans eight characters, which is three hex pairs and their two spaces, and
  // changes only the middle byte.
  absolute.replace(absolute.find("2C 33 2A"), 8, "2C 31 2A");
  absolute.replace(absolute.find("2C 34 2A"), 8, "2C 32 2A");
  // Of the models tried here, 0, -1 and 2 all take the absolute form, so only 1 selects the
  // relative one.
  for (int model : {0, -1, 2}) EXPECT_EQ(Hex(BuildPatternJob(model)), absolute) << model;
}

// The cases pin the arithmetic. Relative (model 1) sends only the corrections, with X doubled and
// Y times eight, clamped to ±16 and ±64, so 8.25 gives 16.5 and is sent as 16. Absolute adds the
// current value to the correction, with Y times six; Y is clamped to -128..127 and X to at most
// 40, so 30 + 20.0 gives 40. The registers keep the clamped double, and the line sends it
// truncated towards zero, so -1.5 goes out as -1 and -0.8 as 0.
TEST(RegistrationJob, RegisterValuesAreComputedClampedAndTruncated) {
  struct Case {
    const char* name;
    int model;
    AxisValues x, y;
    std::string line;
    double registers[6];
  } cases[] = {
      {"relative, the example line",
       1,
       Axis(0, 0, 0, 1.5, -0.5, 0.25),
       Axis(0, 0, 0, 2.0, -8.0, 0.3),
       "@EJL SET ##EK = K907 ##RXC = 3 ##RXM = -1 ##RXY = 0 ##RYC = 16 ##RYM = -64 ##RYY = 2",
       {3.0, -1.0, 0.5, 16.0, -64.0, 2.4}},
      {"relative, bounds",
       1,
       Axis(0, 0, 0, 8.0, 8.25, -8.25),
       Axis(0, 0, 0, 8.0, 8.0625, -8.1),
       "@EJL SET ##EK = K907 ##RXC = 16 ##RXM = 16 ##RXY = -16 ##RYC = 64 ##RYM = 64 ##RYY = -64",
       {16.0, 16.0, -16.0, 64.0, 64.0, -64.0}},
      {"relative, negative fractions",
       1,
       Axis(0, 0, 0, -0.75, -0.4, 0.75),
       Axis(0, 0, 0, -0.1, 0.0, 0.0),
       "@EJL SET ##EK = K907 ##RXC = -1 ##RXM = 0 ##RXY = 1 ##RYC = 0 ##RYM = 0 ##RYY = 0",
       {-1.5, -0.8, 1.5, -0.8, 0.0, 0.0}},
      {"absolute, current plus correction",
       0,
       Axis(30, -5, 0, 20.0, 0.5, -0.5),
       Axis(100, -100, 0, 4.5, -5.0, 0.0),
       "@EJL SET ##EK = K9 ##XC = 40 ##XM = -4 ##XY = 0 ##YC = 127 ##YM = -128 ##YY = 0",
       {40.0, -4.5, -0.5, 127.0, -128.0, 0.0}},
      {"absolute, asymmetric Y bounds",
       -1,
       Axis(0, 0, 0, 0, 0, 0),
       Axis(127, -128, 120, 0, 0, 1.25),
       "@EJL SET ##EK = K9 ##XC = 0 ##XM = 0 ##XY = 0 ##YC = 127 ##YM = -128 ##YY = 127",
       {0.0, 0.0, 0.0, 127.0, -128.0, 127.0}},
      {"absolute, no corrections sends the current values",
       2,
       Axis(3, -7, 41, 0, 0, 0),
       Axis(-2, 5, -129, 0, 0, 0),
       "@EJL SET ##EK = K9 ##XC = 3 ##XM = -7 ##XY = 40 ##YC = -2 ##YM = 5 ##YY = -128",
       {3.0, -7.0, 40.0, -2.0, 5.0, -128.0}},
  };
  for (const Case& c : cases) {
    // Zeroed so each check sees what this build wrote, not a value left over from the previous
    // case.
    double registers[6] = {};
    const std::string job = BuildRegistrationJob(registers, c.x, c.y, c.model);
    EXPECT_EQ(RegistrationLine(job), c.line) << c.name;
    for (int i = 0; i < 6; ++i)
      EXPECT_DOUBLE_EQ(registers[i], c.registers[i]) << c.name << " " << i;
    // Apart from the SET line the whole job is fixed: one entry sequence, the SE LA line, the SET
    // line, the EN LA line, then the entry sequence twice more.
    EXPECT_EQ(job, kEntry + "@EJL SE LA = ESC/P\r\n" + c.line + "\r\n@EJL EN LA = ESC/P\r\n" +
                       kEntry + kEntry)
        << c.name;
  }
}

TEST(RegistrationJob, JobLengthsWithAllValuesZero) {
  double registers[6];
  const AxisValues zero;
  // All zeros give one-digit values, so only the keys differ. Model 1's K907 is two characters
  // longer than K9, and each of its six keys carries an extra R, which makes 8 bytes in all (149
  // against 141).
  EXPECT_EQ(BuildRegistrationJob(registers, zero, zero, 1).size(), 149u);
  EXPECT_EQ(BuildRegistrationJob(registers, zero, zero, 0).size(), 141u);
}

// UpdateAxisValues stores current plus scaled correction, truncated towards zero but never
// clamped, and then zeroes every correction. For model 0, 30 + 20.0 becomes 50 where the register
// holds 40, and Y 1 + 1.0 × 6 becomes 7. For model 1, X 3 + 0.75 × 2 = 4.5 becomes 4, and Y 0 +
// 10.0 × 8 becomes 80, beyond the ±64 a relative register allows.
TEST(RegistrationJob, RecordsTakeTheUnclampedSum) {
  struct Case {
    int model;
    AxisValues x, y;
    int32_t currentX[3], currentY[3];
  } cases[] = {
      {0, Axis(30, 0, 0, 20.0, -0.5, 0.75), Axis(1, 2, 3, 1.0, 0.5, -0.4), {50, 0, 0}, {7, 5, 0}},
      {1,
       Axis(3, 0, -1, 0.75, -0.75, 0.0),
       Axis(0, 10, 0, 0.1, -0.1, 10.0),
       {4, -1, -1},
       {0, 9, 80}},
  };
  for (const Case& c : cases) {
    // Copies, because UpdateAxisValues changes its arguments in place.
    AxisValues x = c.x;
    AxisValues y = c.y;
    UpdateAxisValues(x, y, c.model);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(x.Current[i], c.currentX[i]) << c.model << " X " << i;
      EXPECT_EQ(y.Current[i], c.currentY[i]) << c.model << " Y " << i;
      EXPECT_EQ(x.Correction[i], 0.0);
      EXPECT_EQ(y.Correction[i], 0.0);
    }
  }
}

// Fixture for the send functions, which swaps the spooler and message-box services for fakes that
// record each call. Members are built in declaration order and destroyed in reverse, so each fake
// outlives the replacement that points its slot at it.
class SendingTest : public ::testing::Test {
 protected:
  void SetUp() override { Application().Title = kTitle; }
  // Restores the three strings that the tests below remove or replace, so a later test starts with
  // the CP932 defaults.
  void TearDown() override {
    WizardStrings().Replace(kStringSendFailed, platform::Utf8ToCp932("送信に失敗しました。"));
    WizardStrings().Replace(kStringRegistrationDocument, platform::Utf8ToCp932("色ズレ調整"));
    WizardStrings().Replace(kStringPatternDocument, platform::Utf8ToCp932("色ズレ調整"));
  }
  testsupport::TempRoot root_;
  FakeSpooler spooler_;
  platform::ScopedServiceReplacement<platform::Spooler> spoolerInPlace_{platform::SpoolerSlot(),
                                                                        spooler_};
  ScriptedMessageBoxes boxes_;
  platform::ScopedServiceReplacement<TMessageBoxHost> boxesInPlace_{MessageBoxHostSlot(), boxes_};
};

TEST_F(SendingTest, OneWriteNoPageCallsAndTheDocumentNames) {
  ASSERT_TRUE(SendPatternJob(1));
  const std::string name = platform::Utf8ToCp932("色ズレ調整");
  // Five spooler calls: the open, then start, a single write of the whole 105-byte pattern job,
  // end and close, with no page calls between start and end.
  ASSERT_EQ(spooler_.calls.size(), 5u);
  // The document name comes from the wizard string, and the data type is RAW.
  EXPECT_EQ(spooler_.calls[1], "start " + name + " RAW");
  EXPECT_EQ(spooler_.calls[2], "write 105");
  EXPECT_EQ(spooler_.calls[3], "end");
  EXPECT_EQ(spooler_.calls[4], "close");
  EXPECT_EQ(spooler_.written, BuildPatternJob(1));
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(SendingTest, MissingDocumentNamesFallBackToTheTitle) {
  WizardStrings().Remove(kStringPatternDocument);
  WizardStrings().Remove(kStringRegistrationDocument);
  WizardStrings().Replace(kStringSendFailed, "x");  // present, so only the names change
  SendPatternJob(0);
  double registers[6];
  AxisValues x, y;
  SendRegistrationJob(registers, x, y, 0);
  // calls holds both jobs: the pattern job's five calls take 0 to 4, so the registration job's
  // open is 5 and its start is 6.
  EXPECT_EQ(spooler_.calls[1], "start " + kTitle + " RAW");
  EXPECT_EQ(spooler_.calls[6], "start " + kTitle + " RAW");
}

TEST_F(SendingTest, SentRegistrationUpdatesTheRecords) {
  double registers[6] = {};
  AxisValues x = Axis(3, 0, 0, 0.75, 0, 0);
  AxisValues y = Axis(0, 0, 0, 0, 0, 0);
  ASSERT_TRUE(SendRegistrationJob(registers, x, y, 1));
  // Model 1 sends only the correction: 0.75 doubled gives register 1.5, sent as 1. The record
  // becomes 3 + 1.5 = 4.5, truncated to 4, and the correction returns to zero.
  EXPECT_EQ(x.Current[0], 4);
  EXPECT_EQ(x.Correction[0], 0.0);
  EXPECT_DOUBLE_EQ(registers[0], 1.5);
  EXPECT_EQ(RegistrationLine(spooler_.written).substr(0, 30), "@EJL SET ##EK = K907 ##RXC = 1");
}

// Each case makes a different spooler step fail. A failed open stops at once, with no start, end
// or close, while a failed write or end still ends and closes the job. Every failure shows one
// error box captioned with the title and leaves x and y as they were, although the registers
// already hold the built values.
TEST_F(SendingTest, FailedSendShowsTheMessageAndKeepsTheRecords) {
  struct Case {
    bool openFails;
    bool writeFails;
    bool endFails;
    bool stringPresent;
    std::vector<std::string> calls;
  } cases[] = {
      {true, false, false, true, {"open "}},
      {false, true, false, true, {"open ", "start", "write 1", "end", "close"}},
      // The last bytes reach the port when the job ends; the message is shown once.
      {false, false, true, true, {"open ", "start", "write 1", "end", "close"}},
      {false, true, true, true, {"open ", "start", "write 1", "end", "close"}},
      {false, true, false, false, {"open ", "start", "write 1", "end", "close"}},  // string last
  };
  for (const Case& c : cases) {
    // Fresh fakes for each case replace the fixture's for this iteration only, so calls and shown
    // boxes start empty.
    FakeSpooler spooler;
    platform::ScopedServiceReplacement spoolerInPlace(platform::SpoolerSlot(), spooler);
    ScriptedMessageBoxes boxes;
    platform::ScopedServiceReplacement boxesInPlace(MessageBoxHostSlot(), boxes);
    spooler.openFails = c.openFails;
    // The job goes out in one write, so failing write number 1 fails that write.
    spooler.failWriteNumber = c.writeFails ? 1 : 0;
    spooler.endDocFails = c.endFails;
    // The string is removed in the last case only, and TearDown puts it back. Without it, the box
    // falls back to the English text.
    if (!c.stringPresent) WizardStrings().Remove(kStringSendFailed);
    double registers[6] = {};
    AxisValues x = Axis(30, 1, 2, 20.0, 0.5, 0.5);
    AxisValues y = Axis(3, 4, 5, 1.0, 1.0, 1.0);
    EXPECT_FALSE(SendRegistrationJob(registers, x, y, 0));
    EXPECT_EQ(x.Current[0], 30);
    EXPECT_EQ(x.Correction[0], 20.0);
    EXPECT_EQ(y.Correction[2], 1.0);
    EXPECT_DOUBLE_EQ(registers[0], 40.0);  // written when the job was built
    ASSERT_EQ(spooler.calls.size(), c.calls.size());
    for (size_t i = 0; i < c.calls.size(); ++i) {
      // Only the prefix of each call is compared, so the printer name after open and the document
      // name after start are ignored.
      EXPECT_EQ(spooler.calls[i].substr(0, c.calls[i].size()), c.calls[i]);
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              c.stringPresent ? platform::Utf8ToCp932("送信に失敗しました。") : "Printer error.");
    EXPECT_EQ(boxes.shown[0].caption, kTitle);
    EXPECT_EQ(boxes.shown[0].style, MB_OK | MB_ICONERROR);
  }
}

}  // namespace

namespace {

// A port that fails (here a full device) takes the job but not its bytes.
TEST(RegistrationJobOnTheSpooler, AFailingPortIsAFailedSend) {
  testsupport::TempRoot root;
  ScriptedMessageBoxes boxes;
  platform::ScopedServiceReplacement boxesInPlace(MessageBoxHostSlot(), boxes);
  Application().Title = kTitle;
  ASSERT_TRUE(testsupport::InstallTestPrinter("Lumetra QZ", "ORVELLA Color Lumetra QZ", "LPT1:"));
  // Points port LPT1: at /dev/full, where every write fails with ENOSPC, through the Ports section
  // of the profile.
  platform::profile().WriteString("Ports", "LPT1:", "/dev/full", "C:\\system.ini");
  // Refresh picks up the printer just installed before index 0 selects it.
  Printer().Refresh();
  Printer().SetPrinterIndex(0);
  double registers[6];
  AxisValues x = Axis(30, 1, 2, 20.0, 0.5, 0.5);
  AxisValues y = Axis(3, 4, 5, 1.0, 1.0, 1.0);
  EXPECT_FALSE(SendRegistrationJob(registers, x, y, 0));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, platform::Utf8ToCp932("送信に失敗しました。"));
  EXPECT_EQ(x.Current[0], 30);
  EXPECT_EQ(x.Correction[0], 20.0);
  EXPECT_EQ(y.Correction[2], 1.0);
}

TEST(RegistrationJobOnTheSpooler, BytesReachTheCurrentPrintersPort) {
  testsupport::TempRoot root;
  ASSERT_TRUE(testsupport::InstallTestPrinter("Other", "Some Driver", "LPT2:"));
  ASSERT_TRUE(testsupport::InstallTestPrinter("Lumetra QZ", "ORVELLA Color Lumetra QZ", "LPT1:"));
  Printer().Refresh();
  // Index 1 is the second printer installed, and the assert below checks that order.
  Printer().SetPrinterIndex(1);
  ASSERT_EQ(Printer().DeviceName(), "Lumetra QZ");
  double registers[6];
  AxisValues x = Axis(0, 0, 0, 1.5, -0.5, 0.25);
  AxisValues y = Axis(0, 0, 0, 2.0, -8.0, 0.3);
  // Built before sending, because a successful send moves the corrections into Current and would
  // change a later build. The call also fills registers.
  const std::string expected = BuildRegistrationJob(registers, x, y, 1);
  ASSERT_TRUE(SendPatternJob(1));
  ASSERT_TRUE(SendRegistrationJob(registers, x, y, 1));
  // Both jobs land on LPT1: back to back in send order, and LPT2: receives nothing.
  EXPECT_EQ(testsupport::PortOutput("LPT1:"), BuildPatternJob(1) + expected);
  EXPECT_EQ(testsupport::PortOutput("LPT2:"), "");
}

}  // namespace

namespace {

TEST(RegistrationJobOnCups, BothJobsReachThePrinterOfTheCurrentQueue) {
  testsupport::TempRoot root;
  testsupport::CupsSpoolerInUse cups;
  // Jobs for port LPT1: go to a sink that keeps each job separately, so the pattern and
  // registration jobs can be compared one by one.
  cups.RoutePortToSink("LPT1:");
  ASSERT_TRUE(testsupport::InstallTestPrinter("Other", "Some Driver", "LPT2:"));
  ASSERT_TRUE(testsupport::InstallTestPrinter("Lumetra QZ", "ORVELLA Color Lumetra QZ", "LPT1:"));
  Printer().Refresh();
  const TStringList& printers = Printer().Printers();
  // Picks the queue by name, so the test holds whatever order Printers lists the queues in.
  for (int i = 0; i < printers.Count(); ++i) {
    if (printers.Strings(i) == "Lumetra QZ") Printer().SetPrinterIndex(i);
  }
  ASSERT_EQ(Printer().DeviceName(), "Lumetra QZ");
  double registers[6];
  AxisValues x = Axis(0, 0, 0, 1.5, -0.5, 0.25);
  AxisValues y = Axis(0, 0, 0, 2.0, -8.0, 0.3);
  const std::string expected = BuildRegistrationJob(registers, x, y, 1);
  ASSERT_TRUE(SendPatternJob(1));
  ASSERT_TRUE(SendRegistrationJob(registers, x, y, 1));
  // Collects the jobs the sink receives, and the size check catches a send that produced fewer
  // than two.
  const std::vector<std::string> jobs = cups.Sink().WaitForJobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0], BuildPatternJob(1));
  EXPECT_EQ(jobs[1], expected);
  EXPECT_EQ(x.Correction[0], 0.0);  // the records took the values
}

}  // namespace
