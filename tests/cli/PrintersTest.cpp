// qzutil printers: the list with the facts and the fitness KESTRUP computes, as text and JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "tests/cli/PrinterListJson.h"
#include "tests/cli/QzutilProcess.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "updater/core/UpdaterStrings.h"

using namespace updater;

namespace {

using nlohmann::json;
using testsupport::InstallTestPrinter;
using testsupport::PrinterNamed;
using testsupport::PrintersJson;
using testsupport::RunQzutil;

// The model's driver and the generic driver; any other driver name is an unknown driver (see
// "Other" below).
const std::string kModelDriver = "ORVELLA Color Lumetra QZ";
constexpr int kExitUnknownPrinter = 13;  // cli/ExitStatus.h
const std::string kGenericDriver = "ORVELLA Printer Driver";

// Each test gets a fresh TempRoot, with its own queues and its own settings file.
class PrintersTest : public ::testing::Test {
 protected:
  testsupport::TempRoot root_;
};

// Six queues, one for each case: the model or the generic driver, on a parallel or a serial port,
// an unknown driver, and a queue with two ports.
TEST_F(PrintersTest, FactsAndFitnessOfEachKindOfQueue) {
  ASSERT_TRUE(InstallTestPrinter("QZ parallel", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("QZ serial", kModelDriver, "COM1:"));
  ASSERT_TRUE(InstallTestPrinter("Generic serial", kGenericDriver, "COM2:"));
  // The lowercase port name still counts as parallel, as the checks on "Generic parallel" below
  // show.
  ASSERT_TRUE(InstallTestPrinter("Generic parallel", kGenericDriver, "lpt3:"));
  ASSERT_TRUE(InstallTestPrinter("Other", "Some Other Driver", "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("QZ two ports", kModelDriver, "LPT1:,LPT2:"));

  const json list = PrintersJson();
  ASSERT_EQ(list["printers"].size(), 6u);
  // The window's order: sorted by name.
  EXPECT_EQ(list["printers"][0]["name"], "Generic parallel");

  const json& parallel = PrinterNamed(list, "QZ parallel");
  EXPECT_EQ(parallel["driver"], kModelDriver);
  EXPECT_EQ(parallel["port"], "LPT1:");
  EXPECT_EQ(parallel["portKind"], "parallel");
  EXPECT_EQ(parallel["knownDriver"], true);
  EXPECT_EQ(parallel["takesCommand"], true);
  EXPECT_EQ(parallel["icon"], 1);
  EXPECT_EQ(parallel["dimmed"], false);
  // A queue that is fit for the job has a null warning.
  EXPECT_TRUE(parallel["warning"].is_null());

  const json& serial = PrinterNamed(list, "QZ serial");
  // COM ports count as "other", yet the model driver's serial queue stays undimmed; only the
  // generic driver needs a parallel port.
  EXPECT_EQ(serial["portKind"], "other");
  EXPECT_EQ(serial["dimmed"], false);

  // rfind with position 0 tests for a prefix: the warning must begin with the driver text. The
  // text passes through code page 932 and back so that it matches qzutil's output.
  const json& genericSerial = PrinterNamed(list, "Generic serial");
  EXPECT_EQ(genericSerial["takesCommand"], false);
  EXPECT_EQ(genericSerial["dimmed"], true);
  EXPECT_EQ(genericSerial["dimmedBecause"], json::array({"needs-parallel-port"}));
  // The generic icon draws the driver warning first.
  EXPECT_EQ(
      genericSerial["warning"].get<std::string>().rfind(
          platform::Cp932ToUtf8(platform::Utf8ToCp932("選択されているプリンタドライバは")), 0),
      0u);

  EXPECT_EQ(PrinterNamed(list, "Generic parallel")["portKind"], "parallel");
  EXPECT_EQ(PrinterNamed(list, "Generic parallel")["dimmed"], false);

  const json& other = PrinterNamed(list, "Other");
  EXPECT_EQ(other["knownDriver"], false);
  EXPECT_EQ(other["dimmedBecause"], json::array({"unknown-driver"}));

  // A comma-separated port list counts as "several", and the warning names that case.
  const json& twoPorts = PrinterNamed(list, "QZ two ports");
  EXPECT_EQ(twoPorts["portKind"], "several");
  EXPECT_NE(twoPorts["warning"].get<std::string>().find("複数の接続先"), std::string::npos);
}

// Listing printers writes one entry per known driver into the settings file, as the window does,
// even though the command only lists; the values are compared as the window writes them.
TEST_F(PrintersTest, SeedsTheDriverTableAsTheWindowDoes) {
  ASSERT_TRUE(InstallTestPrinter("QZ parallel", kModelDriver, "LPT1:"));
  PrintersJson();
  EXPECT_EQ(platform::profile().GetString("Printers", kModelDriver, "", 256, kSettingsFileName),
            "1,1");
  EXPECT_EQ(platform::profile().GetString("Printers", kGenericDriver, "", 256, kSettingsFileName),
            "0");
}

// With --package, a queue whose driver is not the package's DownLoadPrinter is dimmed even when it
// is otherwise fit, as the parallel generic queue is.
TEST_F(PrintersTest, APackageDimsTheDriversItIsNotMeantFor) {
  ASSERT_TRUE(InstallTestPrinter("QZ parallel", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Generic parallel", kGenericDriver, "LPT1:"));
  const std::string package = root_.File("V1.QZF");
  testsupport::WriteFile(package, "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=" +
                                      kModelDriver + "\r\n\x1A" + "DATA");
  const json list = PrintersJson({"--package", package});
  EXPECT_EQ(PrinterNamed(list, "QZ parallel")["dimmed"], false);
  EXPECT_EQ(PrinterNamed(list, "Generic parallel")["dimmedBecause"],
            json::array({"not-package-driver"}));
}

TEST_F(PrintersTest, TextShowsEachQueueInTheLocaleEncoding) {
  // The queue name is stored as code page 932 bytes; in the suite's UTF-8 locale qzutil prints it
  // converted, at the very start of its output.
  const std::string name = platform::Utf8ToCp932("ＱＺ 事務所");
  ASSERT_TRUE(InstallTestPrinter(name, kModelDriver, "LPT1:"));
  const auto utf8 = RunQzutil({"printers"});
  EXPECT_EQ(utf8.exitStatus, 0);
  EXPECT_EQ(utf8.out.rfind("ＱＺ 事務所", 0), 0u) << utf8.out;
  EXPECT_NE(utf8.out.find("port:          LPT1: (parallel)"), std::string::npos);

  // A locale without those characters shows each one's own bytes, never the raw bytes nor a "?"
  // (the trail byte 0x70 of "Ｑ" is escaped with its lead: it is part of the character).
  // (A name without "=" unsets the variable.)
  const std::vector<std::vector<std::string>> cLocales = {{"LC_ALL=C"},
                                                          {"LC_ALL", "LC_CTYPE", "LANG=C"}};
  // The first locale sets LC_ALL=C; the second unsets LC_ALL and LC_CTYPE so that LANG=C decides,
  // and both must give the same escaped output.
  for (const std::vector<std::string>& locale : cLocales) {
    const auto ascii = RunQzutil({"printers"}, locale);
    // Each stored byte of the name is written as a backslash, x and two hex digits, with a space
    // kept as itself.
    EXPECT_EQ(ascii.out.rfind("\\x82\\x70\\x82\\x79 \\x8E\\x96\\x96\\xB1\\x8F\\x8A\n", 0), 0u)
        << locale.back() << "\n"
        << ascii.out;
    // No "?" anywhere in the output, not only in the name.
    EXPECT_EQ(ascii.out.find('?'), std::string::npos) << ascii.out;
  }
}

TEST_F(PrintersTest, BytesThatAreNotCodePage932AreEscapedNotDropped) {
  // 0xFF is no character of code page 932.
  ASSERT_TRUE(InstallTestPrinter("QZ \xFF\x1B[2J", kModelDriver, "LPT1:"));
  // The 0xFF is escaped, and so is the ESC, so the clear-screen sequence never reaches a terminal
  // raw.
  const auto text = RunQzutil({"printers"});
  EXPECT_EQ(text.out.rfind("QZ \\xFF\\x1B[2J\n", 0), 0u) << text.out;
  // JSON stays valid Unicode for a strict parser; the bytes travel beside the name.
  const json list = PrintersJson();
  // In JSON the ESC can stay as a character, because JSON escapes control characters; only the
  // 0xFF becomes U+FFFD.
  const json& printer = PrinterNamed(list, "QZ \uFFFD\x1B[2J");
  EXPECT_EQ(printer["nameHex"], "515a20ff1b5b324a");
  // The driver name converts without loss, so it has no hex field.
  EXPECT_FALSE(printer.contains("driverHex"));
}

// Two CUPS queues whose names differ only in characters that code page 932 cannot carry are two
// names, each turning back into its own queue; a "?" stands for no queue.
TEST_F(PrintersTest, CupsQueueNamesCodePage932CannotCarryStayApart) {
  // Both queues send to the same sink, so the queue a download chose is shown only by the printer
  // field in the result.
  testsupport::CupsSpoolerInUse cups;
  cups.Scheduler().AddQueue("büro-1", cups.Sink().Uri());
  cups.Scheduler().AddQueue("bäro-1", cups.Sink().Uri());
  const json list = PrintersJson();
  ASSERT_EQ(list["printers"].size(), 2u);
  // Characters that code page 932 lacks are written as their UTF-8 bytes, percent-encoded; sorted
  // by name, "b%C3%A4" comes before "b%C3%BC" because A4 is less than BC.
  EXPECT_EQ(list["printers"][0]["name"], "b%C3%A4ro-1");
  EXPECT_EQ(list["printers"][1]["name"], "b%C3%BCro-1");

  testsupport::WriteFile(root_.File("pkg/V.QZF"),
                         "[KV_DownLoad]\r\nFileFormat=QZF\r\n\x1A"
                         "firmware");
  struct Case {
    std::string typed;
    int exit;
    std::string queue;
  } cases[] = {
      {"büro-1", 0, "b%C3%BCro-1"},
      {"b%C3%A4ro-1", 0, "b%C3%A4ro-1"},
      {"b??ro-1", kExitUnknownPrinter, ""},
      {"b__ro-1", kExitUnknownPrinter, ""},
  };
  for (const Case& c : cases) {
    // --force lets the download go to the queue without the fitness checks, so only the name
    // decides the outcome.
    const auto result =
        RunQzutil({"download", root_.File("pkg/V.QZF"), "--printer", c.typed, "--force", "--json"});
    EXPECT_EQ(result.exitStatus, c.exit) << c.typed << "\n" << result.err;
    if (c.exit == 0) {
      EXPECT_EQ(json::parse(result.out)["results"][0]["printer"], c.queue) << c.typed;
    }
  }
}

}  // namespace
