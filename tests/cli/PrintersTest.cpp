// qzutil printers: the list with the facts and the fitness KESTRUP computes, as text and JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "tests/cli/QzutilProcess.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "updater/core/UpdaterStrings.h"

using namespace updater;

namespace {

using nlohmann::json;
using testsupport::InstallTestPrinter;
using testsupport::RunQzutil;

const std::string kModelDriver = "ORVELLA Color Lumetra QZ";
const std::string kGenericDriver = "ORVELLA Printer Driver";

class PrintersTest : public ::testing::Test {
 protected:
  json Printers(const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments{"printers", "--json"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const auto result = RunQzutil(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return json::parse(result.out);
  }
  static const json& Named(const json& printers, const std::string& name) {
    for (const json& printer : printers["printers"]) {
      if (printer["name"] == name) return printer;
    }
    throw std::runtime_error("no printer " + name);
  }

  testsupport::TempRoot root_;
};

TEST_F(PrintersTest, FactsAndFitnessOfEachKindOfQueue) {
  ASSERT_TRUE(InstallTestPrinter("QZ parallel", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("QZ serial", kModelDriver, "COM1:"));
  ASSERT_TRUE(InstallTestPrinter("Generic serial", kGenericDriver, "COM2:"));
  ASSERT_TRUE(InstallTestPrinter("Generic parallel", kGenericDriver, "lpt3:"));
  ASSERT_TRUE(InstallTestPrinter("Other", "Some Other Driver", "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("QZ two ports", kModelDriver, "LPT1:,LPT2:"));

  const json list = Printers();
  ASSERT_EQ(list["printers"].size(), 6u);
  // The window's order: sorted by name.
  EXPECT_EQ(list["printers"][0]["name"], "Generic parallel");

  const json& parallel = Named(list, "QZ parallel");
  EXPECT_EQ(parallel["driver"], kModelDriver);
  EXPECT_EQ(parallel["port"], "LPT1:");
  EXPECT_EQ(parallel["portKind"], "parallel");
  EXPECT_EQ(parallel["knownDriver"], true);
  EXPECT_EQ(parallel["takesCommand"], true);
  EXPECT_EQ(parallel["icon"], 1);
  EXPECT_EQ(parallel["dimmed"], false);
  EXPECT_TRUE(parallel["warning"].is_null());

  const json& serial = Named(list, "QZ serial");
  EXPECT_EQ(serial["portKind"], "other");
  EXPECT_EQ(serial["dimmed"], false);

  const json& genericSerial = Named(list, "Generic serial");
  EXPECT_EQ(genericSerial["takesCommand"], false);
  EXPECT_EQ(genericSerial["dimmed"], true);
  EXPECT_EQ(genericSerial["dimmedBecause"], json::array({"needs-parallel-port"}));
  // The generic icon draws the driver warning first.
  EXPECT_EQ(
      genericSerial["warning"].get<std::string>().rfind(
          platform::Cp932ToUtf8(platform::Utf8ToCp932("選択されているプリンタドライバは")), 0),
      0u);

  EXPECT_EQ(Named(list, "Generic parallel")["portKind"], "parallel");
  EXPECT_EQ(Named(list, "Generic parallel")["dimmed"], false);

  const json& other = Named(list, "Other");
  EXPECT_EQ(other["knownDriver"], false);
  EXPECT_EQ(other["dimmedBecause"], json::array({"unknown-driver"}));

  const json& twoPorts = Named(list, "QZ two ports");
  EXPECT_EQ(twoPorts["portKind"], "several");
  EXPECT_NE(twoPorts["warning"].get<std::string>().find("複数の接続先"), std::string::npos);
}

TEST_F(PrintersTest, SeedsTheDriverTableAsTheWindowDoes) {
  ASSERT_TRUE(InstallTestPrinter("QZ parallel", kModelDriver, "LPT1:"));
  Printers();
  EXPECT_EQ(platform::profile().GetString("Printers", kModelDriver, "", 256, kSettingsFileName),
            "1,1");
  EXPECT_EQ(platform::profile().GetString("Printers", kGenericDriver, "", 256, kSettingsFileName),
            "0");
}

TEST_F(PrintersTest, APackageDimsTheDriversItIsNotMeantFor) {
  ASSERT_TRUE(InstallTestPrinter("QZ parallel", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Generic parallel", kGenericDriver, "LPT1:"));
  const std::string package = root_.File("V1.QZF");
  testsupport::WriteFile(package, "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadPrinter=" +
                                      kModelDriver + "\r\n\x1A" + "DATA");
  const json list = Printers({"--package", package});
  EXPECT_EQ(Named(list, "QZ parallel")["dimmed"], false);
  EXPECT_EQ(Named(list, "Generic parallel")["dimmedBecause"], json::array({"not-package-driver"}));
}

TEST_F(PrintersTest, TextShowsEachQueueInTheLocaleEncoding) {
  const std::string name = platform::Utf8ToCp932("ＱＺ 事務所");
  ASSERT_TRUE(InstallTestPrinter(name, kModelDriver, "LPT1:"));
  const auto utf8 = RunQzutil({"printers"});
  EXPECT_EQ(utf8.exitStatus, 0);
  EXPECT_EQ(utf8.out.rfind("ＱＺ 事務所", 0), 0u) << utf8.out;
  EXPECT_NE(utf8.out.find("port:          LPT1: (parallel)"), std::string::npos);

  // A locale without those characters gets a "?" for each, never the raw bytes.
  const auto ascii = RunQzutil({"printers"}, {"LC_ALL=C"});
  EXPECT_EQ(ascii.out.rfind("?? ???", 0), 0u) << ascii.out;
}

TEST_F(PrintersTest, BytesThatAreNotCodePage932AreEscapedNotDropped) {
  // 0xFF is no character of code page 932.
  ASSERT_TRUE(InstallTestPrinter("QZ \xFF\x1B[2J", kModelDriver, "LPT1:"));
  const auto text = RunQzutil({"printers"});
  EXPECT_EQ(text.out.rfind("QZ \\xFF\\x1B[2J\n", 0), 0u) << text.out;
  const auto result = RunQzutil({"printers", "--json"});
  EXPECT_NE(result.out.find("\"name\": \"QZ \\udcff\\u001b[2J\""), std::string::npos) << result.out;
}

}  // namespace
