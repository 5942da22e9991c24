// The driver INF file of the test fixtures, read the way the setup library reads it: the file is
// opened afresh for every single read.
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/SystemRoot.h"
#include "platform/setupapi/SetupApi.h"
#include "tests/platform/setupapi/InfHelpers.h"
#include "tests/support/TempRoot.h"

namespace {

using platform::InfContext;
using platform::InfHandle;
using platform::setupApi;
using testsupport::ReadFile;
using testsupport::TempRoot;
using testsupport::WriteFile;

// The fixture's INF, copied into each test's root by SetUp.
const std::string kFixture = std::string(QZ_FIXTURE_DIR) + "/inf/ORVQZ.INF";
// The folder the printer driver directory id is set to; copies into it are expected under root_'s
// WINDOWS folder.
constexpr const char* kDriverFolder = "C:\\WINDOWS\\SYSTEM32\\SPOOL\\DRIVERS\\W32X86";

class FixtureInf : public ::testing::Test {
 protected:
  // root_ is a member, so it exists before SetUp writes the fixture as C:\SRC\ORVQZ.INF.
  void SetUp() override { path_ = setupapitest::WriteInf("ORVQZ.INF", ReadFile(kFixture)); }

  // The line's text, or nullopt when the section or key is missing.
  std::optional<std::string> ReadLine(const std::string& section, const std::string& key) {
    // Each read opens and closes the file by itself, so no handle or context is shared between
    // reads.
    const InfHandle inf = setupapitest::OpenInf(path_);
    InfContext context;
    std::optional<std::string> text;
    if (setupApi().SetupFindFirstLine(inf, section, key, &context)) {
      std::string line;
      // The text is read into a 260-character buffer.
      EXPECT_TRUE(setupApi().SetupGetLineText(context, 260, &line, nullptr));
      text = line;
    }
    setupApi().SetupCloseInfFile(inf);
    return text;
  }
  // Every key of the section in file order.
  std::vector<std::string> ReadKeys(const std::string& section) {
    const InfHandle inf = setupapitest::OpenInf(path_);
    std::vector<std::string> keys;
    InfContext context;
    // With no key the search starts at the section's first line; field 0 of each line is its key.
    bool more = setupApi().SetupFindFirstLine(inf, section, std::nullopt, &context);
    while (more) {
      std::string key;
      EXPECT_TRUE(setupApi().SetupGetStringField(context, 0, 260, &key, nullptr));
      keys.push_back(key);
      more = setupApi().SetupFindNextLine(context, &context);
    }
    setupApi().SetupCloseInfFile(inf);
    return keys;
  }
  // A key of the install section, else of the section its "DataSection" names.
  std::optional<std::string> ReadValue(const std::string& install, const std::string& key) {
    if (auto value = ReadLine(install, key)) return value;
    // The install section's DataSection line names a second section that is searched for the key;
    // if neither section has it, the result is nullopt.
    const std::optional<std::string> data = ReadLine(install, "DataSection");
    return data ? ReadLine(*data, key) : std::nullopt;
  }

  TempRoot root_;
  std::string path_;
};

// The value of the first manufacturer line names the models section. Each model's value starts
// with its install section, here QZ_COLOR, which the next tests read.
TEST_F(FixtureInf, ModelsOfTheFirstManufacturerWithoutQuotes) {
  EXPECT_EQ(ReadLine("Version", "Signature"), "$Windows NT$");
  const std::vector<std::string> makers = ReadKeys("Manufacturer");
  EXPECT_EQ(makers, (std::vector<std::string>{"ORVELLA", "Other Vendor"}));
  EXPECT_EQ(ReadLine("Manufacturer", makers.front()), "Orvella");
  EXPECT_EQ(ReadKeys("Orvella"), (std::vector<std::string>{"ORVELLA Color Lumetra QZ",
                                                           "ORVELLA Color Lumetra QZ Lite"}));
  EXPECT_EQ(ReadLine("Orvella", "ORVELLA Color Lumetra QZ"),
            "QZ_COLOR,LPTENUM\\ORVELLACOLOR_LUMQZ");
}

TEST_F(FixtureInf, InstallSectionKeysFallBackToTheDataSection) {
  EXPECT_EQ(ReadValue("QZ_COLOR", "DriverFile"), "QZDRV.DLL");
  EXPECT_EQ(ReadValue("QZ_COLOR", "DataFile"), "QZCOLOR.PPD");
  EXPECT_EQ(ReadValue("QZ_COLOR", "ConfigFile"), "QZUI.DLL");
  EXPECT_EQ(ReadValue("QZ_COLOR", "DefaultDataType"), "RAW");
  EXPECT_EQ(ReadValue("QZ_COLOR", "LanguageMonitor"), "Lumetra QZ Monitor,KVLMON.DLL");
  // QZ_LITE has neither key, whether in its own section or in a data section, so both reads are
  // nullopt.
  EXPECT_EQ(ReadValue("QZ_LITE", "DataFile"), std::nullopt);
  EXPECT_EQ(ReadValue("QZ_LITE", "LanguageMonitor"), std::nullopt);
  // The disk name is read back as the file's code page 932 bytes, so the expected value is
  // converted to match, followed by three empty fields.
  EXPECT_EQ(ReadLine("SourceDisksNames", "1"),
            platform::Utf8ToCp932("プリンタ ドライバ ディスク（表示用）") + ",,,");
}

TEST_F(FixtureInf, InstallSectionCopiesIntoThePrinterDriverFolder) {
  for (const char* name : {"QZDRV.DLL", "QZUI.DLL", "QZHELP.HLP", "QZCOLOR.PPD"}) {
    WriteFile(platform::RootPath("SRC") + "/" + name, std::string("content of ") + name);
  }
  const InfHandle inf = setupapitest::OpenInf(path_);
  // The printer driver directory id is set on the INF before the section is queued, because the
  // section's files are copied into that folder.
  ASSERT_TRUE(setupApi().SetupSetDirectoryId(inf, platform::kDirIdPrinterDriver, kDriverFolder));
  const platform::FileQueueHandle queue = setupApi().SetupOpenFileQueue();
  ASSERT_TRUE(setupApi().SetupInstallFilesFromInfSection(inf, 0, queue, "QZ_COLOR", "C:\\SRC\\",
                                                         platform::kCopyNewer));
  std::string copied;
  void* context = setupApi().SetupInitDefaultQueueCallback(0);
  const platform::QueueCallback collect = [&](void* defaultContext, uint32_t notification,
                                              const platform::FilePaths* paths,
                                              std::uintptr_t param) {
    if (notification == platform::kNotifyStartCopy) {
      // Records only the file name of each target, in the order the commit starts the copies.
      copied += std::string(platform::FileNamePart(paths->target)) + ",";
    }
    return setupApi().SetupDefaultQueueCallback(defaultContext, notification, paths, param);
  };
  EXPECT_TRUE(setupApi().SetupCommitFileQueue(0, queue, collect, context));
  EXPECT_EQ(copied, "QZDRV.DLL,QZUI.DLL,QZHELP.HLP,QZCOLOR.PPD,");
  EXPECT_EQ(ReadFile(root_.File("WINDOWS/SYSTEM32/SPOOL/DRIVERS/W32X86/QZUI.DLL")),
            "content of QZUI.DLL");
  EXPECT_EQ(ReadFile(root_.File("WINDOWS/SYSTEM32/SPOOL/DRIVERS/W32X86/QZCOLOR.PPD")),
            "content of QZCOLOR.PPD");
  setupApi().SetupTermDefaultQueueCallback(context);
  setupApi().SetupCloseFileQueue(queue);
  setupApi().SetupCloseInfFile(inf);
}

}  // namespace
