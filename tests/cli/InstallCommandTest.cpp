// qzutil install through the process: ZENTIL32 loaded as an installation program loads it, into a
// fresh system root with the sample setup; its log, the installed queue and the jobs that reach
// it; a failed installation and a library that is not there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/cli/QzutilProcess.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"
#include "wizard/core/RegistrationJob.h"

using namespace wizard;

namespace {

using nlohmann::json;
using testsupport::RunQzutil;

constexpr int kExitInstallFailed = 20;
constexpr int kExitSetupLibraryMissing = 24;

const std::string kQueue = "ORVELLA Color Lumetra QZ";

void WriteSampleSetup(const testsupport::TempRoot& root) {
  const std::string command = std::string(QZ_SETUP_SAMPLE_SCRIPT) + " '" + root.Path() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The log's key and value pairs in file order.
std::vector<std::pair<std::string, std::string>> Log(const json& result) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const json& entry : result["log"]) entries.emplace_back(entry["key"], entry["value"]);
  return entries;
}

class InstallCommandTest : public ::testing::Test {
 protected:
  testsupport::TempRoot root_;
};

TEST_F(InstallCommandTest, SampleSetupIntoAFreshRootThenTheWizardsJobsReachTheQueue) {
  WriteSampleSetup(root_);
  const auto installed = RunQzutil({"install", "--json"});
  ASSERT_EQ(installed.exitStatus, 0) << installed.err;
  const json result = json::parse(installed.out);
  EXPECT_EQ(result["result"], 0x8002);
  EXPECT_EQ(result["osCode"], "0x8002");
  EXPECT_EQ(result["complete"], true);
  EXPECT_EQ(result["library"], ZENTIL32_PATH);  // found in the build folder
  const std::vector<std::pair<std::string, std::string>> log = {
      {"Install", "Complete"},
      {"Initialize", "Success"},
      {"IdentifyPrinter", "Success"},
      {"GetDestPath", "Success"},
      {"CopyMonior", ""},
      {"CreateMonior", "Success"},
      {"AddPrinterDriver", "Success"},
      {"SetPrinterData", "Success"},
      {"CreatePrinter", "Success"},
      {"AllFunction", "Success"},
  };
  EXPECT_EQ(Log(result), log);
  EXPECT_EQ(result["queue"]["name"], kQueue);
  EXPECT_EQ(result["queue"]["driver"], kQueue);
  EXPECT_EQ(result["queue"]["port"], "LPT1:");
  EXPECT_EQ(testsupport::DefaultPrinterEntry(), kQueue + ",WinPrint,LPT1:");

  // Again, as text: an existing installation is replaced and still complete.
  const auto again = RunQzutil({"install"});
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  for (const char* line : {"Make32Printer = 32770 (OS code 0x8002, complete)",
                           "KVINST.LOG [BRAXO]:", "  Install=Complete", "  CopyMonior=\n",
                           "queue:    ORVELLA Color Lumetra QZ (driver ORVELLA Color Lumetra QZ, "
                           "port LPT1:), the default printer"}) {
    EXPECT_NE(again.out.find(line), std::string::npos) << line << " in\n" << again.out;
  }

  ASSERT_EQ(RunQzutil({"pattern", "--printer", kQueue}).exitStatus, 0);
  const auto registered =
      RunQzutil({"register", "--printer", kQueue, "--x", "1.5,0,0", "--y", "0,0,-0.5"});
  ASSERT_EQ(registered.exitStatus, 0) << registered.err;
  EXPECT_EQ(testsupport::PortOutput("LPT1:"),
            BuildPatternJob(1) +
                "\x1B\x01@EJL \r\n@EJL SE LA = ESC/P\r\n@EJL SET ##EK = K907 "
                "##RXC = 3 ##RXM = 0 ##RXY = 0 ##RYC = 0 ##RYM = 0 ##RYY = -4"
                "\r\n@EJL EN LA = ESC/P\r\n\x1B\x01@EJL \r\n\x1B\x01@EJL \r\n");
}

TEST_F(InstallCommandTest, WithoutASetupIniTheLogNamesTheFailedStep) {
  const auto result = RunQzutil({"install", "--json"});
  EXPECT_EQ(result.exitStatus, kExitInstallFailed);
  const json document = json::parse(result.out);
  EXPECT_EQ(document["result"], 0);
  EXPECT_TRUE(document["osCode"].is_null());
  EXPECT_EQ(document["complete"], false);
  EXPECT_TRUE(document["queue"].is_null());
  const auto log = Log(document);
  ASSERT_EQ(log.size(), 10u);
  EXPECT_EQ(log[0], std::make_pair(std::string("Install"), std::string("Incomplete")));
  EXPECT_EQ(log[1], std::make_pair(std::string("Initialize"), std::string("Fail")));
  EXPECT_NE(result.err.find("KVINST.LOG"), std::string::npos);
  // The file it looked for, and where the packaged example is.
  EXPECT_NE(result.err.find("there is no setup INI file " + root_.File("WINDOWS/KVINST.INI")),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("/share/doc/zentil32/examples"), std::string::npos) << result.err;
  EXPECT_TRUE(testsupport::InstalledPrinters().empty());
}

TEST_F(InstallCommandTest, ALibraryThatIsNotThereIsReported) {
  WriteSampleSetup(root_);
  const std::string missing = root_.File("nowhere/libzentil32.so");
  const auto result = RunQzutil({"install", "--library", missing});
  EXPECT_EQ(result.exitStatus, kExitSetupLibraryMissing);
  EXPECT_NE(result.err.find(missing), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
  // A file name alone is taken in the working folder, not searched for.
  const auto bare = RunQzutil({"install", "--library", "libzentil32.so"});
  EXPECT_EQ(bare.exitStatus, kExitSetupLibraryMissing);
  EXPECT_NE(bare.err.find("./libzentil32.so"), std::string::npos) << bare.err;
  EXPECT_EQ(RunQzutil({"install", "--library", ""}).exitStatus, kExitSetupLibraryMissing);
  EXPECT_TRUE(testsupport::InstalledPrinters().empty());
}

// Output and status of a program started by its path.
std::pair<std::string, int> RunProgram(const std::string& program, const std::string& arguments) {
  FILE* pipe = ::popen((program + " " + arguments + " 2>&1").c_str(), "r");
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The installed layout: the library in ../LIBDIR, or beside the program, which comes first.
TEST_F(InstallCommandTest, TheLibraryIsFoundAsInstalled) {
  namespace fs = std::filesystem;
  WriteSampleSetup(root_);
  const fs::path tree = root_.File("tree");
  fs::create_directories(tree / "bin");
  fs::create_directories(tree / QZ_INSTALL_LIBDIR);
  const fs::path program = tree / "bin" / "qzutil";
  fs::copy_file(QZUTIL_PATH, program);
  fs::copy_file(ZENTIL32_PATH, tree / QZ_INSTALL_LIBDIR / "libzentil32.so");

  // In the sanitizer build LeakSanitizer's own tracer crashes at the exit of this copied program
  // ("Tracer caught signal 11"), a fault of the tool; the other install tests check the program
  // for leaks, so the copies here run without the leak check.
  const std::string copied = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" " + program.string();
  auto [out, status] = RunProgram(copied, "install --json");
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(json::parse(out)["library"], (tree / QZ_INSTALL_LIBDIR / "libzentil32.so").string());

  fs::copy_file(ZENTIL32_PATH, tree / "bin" / "libzentil32.so");
  std::tie(out, status) = RunProgram(copied, "install --json");
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(json::parse(out)["library"], (tree / "bin" / "libzentil32.so").string());

  // Neither there nor in the build folder, which a copy elsewhere does not look into.
  fs::remove(tree / "bin" / "libzentil32.so");
  fs::remove(tree / QZ_INSTALL_LIBDIR / "libzentil32.so");
  std::tie(out, status) = RunProgram(copied, "install");
  EXPECT_EQ(status, kExitSetupLibraryMissing) << out;
}

}  // namespace
