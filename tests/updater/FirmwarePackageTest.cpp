/*
 * Tests how TMyDocumentFile reads a package: it parses the descriptor fields, finds the firmware
 * data and copies it, expanded, into a temporary file named by DataFileName. Each test gets its
 * own TempRoot. Packages are written below its "pkg" folder, and the temporary copies are counted
 * in its "TEMP" folder. Tests build a document from a path and then check its public fields and
 * that temporary folder. They cover reloading, destruction, compressed input, where a separately
 * named data file may lie, and the failures that must leave no temporary file behind.
 */
#include "updater/core/FirmwarePackage.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/SystemRoot.h"
#include "tests/support/Mscompress.h"
#include "tests/support/TempRoot.h"

using namespace updater;

namespace {

using testsupport::ReadFile;
using testsupport::TempRoot;
using testsupport::WriteFile;
using Strings = std::vector<std::string>;

// Data with a zero byte, end marks and a section header of its own: none of it is descriptor.
constexpr char kDataBytes[] =
    "\x00\x01\x02\x1A\xFF"
    "firmware data\x1A\r\n[KV_DownLoad]\r\nend";
// The length is taken from sizeof minus the literal's closing null, so the leading zero byte and
// everything after it stay in the string; building it from a plain char pointer would stop at that
// first zero.
const std::string kData(kDataBytes, sizeof kDataBytes - 1);

// Every test package starts with this section header and FileFormat line. Callers append "\x1A" to
// end the descriptor, then any data.
std::string Descriptor(const std::string& lines) {
  return "[KV_DownLoad]\r\nFileFormat=QZF\r\n" + lines;
}

class DwndocTest : public ::testing::Test {
 protected:
  // Writes a package below the root's "pkg" folder and returns its host path.
  std::string Package(const std::string& name, const std::string& content) {
    const std::string path = root_.File("pkg/" + name);
    WriteFile(path, content);
    return path;
  }
  // Lists the root's TEMP folder, skipping names that start with a dot, such as "." and "..". A
  // folder that cannot be opened gives an empty list, so the "no temporary file" checks also pass
  // when the folder is absent.
  Strings TempFiles() {
    Strings names;
    if (DIR* dir = ::opendir(root_.File("TEMP").c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
      }
      ::closedir(dir);
    }
    return names;
  }
  std::string Data(const TMyDocumentFile& document) {
    // DataFileName is a name in the program's own file space, so it goes through HostPath before
    // the host reads it.
    return ReadFile(platform::HostPath(document.DataFileName));
  }

  // A fresh root per test means the temporary file counts start from zero in each test.
  TempRoot root_;
};

TEST_F(DwndocTest, EmptyNameTouchesNothing) {
  TMyDocumentFile document("");
  EXPECT_EQ(document.Status, kStatusOpenFailed);
  EXPECT_EQ(document.DataFileName, "");
  EXPECT_EQ(document.EnableCommand, 0);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(DwndocTest, FirmwarePackageWithDataBehindTheDescriptor) {
  const std::string content =
      Descriptor(
          "DownLoadDesc=Controller firmware\r\nDownLoadVersion=2.10\r\n"
          "EnableCommand=1\r\nDownLoadPrinter=Driver one\r\n"
          "[Printers]\r\nDriver one=model1.ico,1\r\nEmpty=\r\nOther=0\r\n") +
      "\x1A" + kData;
  // Held by unique_ptr so the test can destroy the document partway through and then look at the
  // temporary folder.
  auto document = std::make_unique<TMyDocumentFile>(Package("V210.QZF", content));
  EXPECT_EQ(document->Status, kStatusSuccess);
  EXPECT_EQ(document->DataHasDescriptor, 1);
  EXPECT_EQ(document->Description, "Controller firmware");
  EXPECT_EQ(document->Version, "2.10");
  EXPECT_EQ(document->EnableCommand, 1);
  EXPECT_EQ(document->TargetDrivers.Items(), (Strings{"Driver one"}));
  // "Empty=" has no value and is dropped, while "Other=0" is kept. DownLoadPrinter names only
  // "Driver one", which becomes the one target.
  EXPECT_EQ(document->PrinterEntries.Items(), (Strings{"Driver one=model1.ico,1", "Other=0"}));
  // When the data sit behind the descriptor, the data file holds the entire package, descriptor
  // and 0x1A mark included, not only the bytes after the mark.
  EXPECT_EQ(Data(*document), content);  // the whole expanded package
  ASSERT_EQ(TempFiles().size(), 1u);
  document.reset();
  EXPECT_TRUE(TempFiles().empty());  // the object owned its temporary file
}

// A second load leaves one temporary file, that of the second package, and nothing of the first
// package's reading; a failing second load leaves none.
TEST_F(DwndocTest, LoadingAgainReplacesTheFirstLoad) {
  const std::string first = Package("first.qzf", Descriptor("DownLoadDesc=First\r\n"
                                                            "DownLoadPrinter=Driver one\r\n"
                                                            "[Printers]\r\nDriver one=1,1\r\n") +
                                                     "\x1A" + "first data");
  auto document = std::make_unique<TMyDocumentFile>(first);
  ASSERT_EQ(TempFiles().size(), 1u);

  // A file that is not a package still loads, so Load returns true. It replaces the first
  // temporary file, and the status turns to kStatusNotFirmware.
  ASSERT_TRUE(document->Load(Package("plain.bin", "not a package")));
  EXPECT_EQ(TempFiles().size(), 1u);
  EXPECT_EQ(Data(*document), "not a package");
  EXPECT_EQ(document->Status, kStatusNotFirmware);
  EXPECT_EQ(document->Description, "");
  EXPECT_EQ(document->DataHasDescriptor, 0);
  EXPECT_TRUE(document->TargetDrivers.Items().empty());
  EXPECT_TRUE(document->PrinterEntries.Items().empty());

  // A failing load returns false, deletes the temporary file left by the previous load and clears
  // DataFileName.
  EXPECT_FALSE(document->Load(root_.File("pkg/missing.qzf")));
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(document->DataFileName, "");
  // The result is ignored here. This only loads again so the reset below shows the destructor
  // removing the new temporary file.
  document->Load(first);
  document.reset();
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(DwndocTest, CompressedAndPlainPackagesGiveTheSameData) {
  // The long runs of 'A' and zeros make the compressed form much shorter than the plain one. The
  // trailing zeros check that nothing is cut off at the end.
  const std::string content = Descriptor("DownLoadDesc=x\r\n") + "\x1A" + std::string(20000, 'A') +
                              kData + std::string(5000, '\0');
  TMyDocumentFile plain(Package("plain.qzf", content));
  TMyDocumentFile compressed(testsupport::WriteCompressed(root_.File("pkg/packed.qzf"), content));
  EXPECT_EQ(compressed.Status, kStatusSuccess);
  EXPECT_EQ(Data(compressed), Data(plain));
  EXPECT_EQ(Data(compressed), content);
}

TEST_F(DwndocTest, DescriptorReadingRules) {
  // Expected readings: a missing DownLoadPrinter gives the single target "?", and an empty value
  // gives one empty target. A quoted, comma-separated list splits with its quotes removed.
  // EnableCommand gives 0 for "0" and "0x0", and 1 for "abc", "2" or when it is missing.
  struct Case {
    const char* lines;
    Strings targets;
    int32_t enableCommand;
  } cases[] = {
      {"", {"?"}, 1},
      {"DownLoadPrinter=\r\nEnableCommand=0\r\n", {""}, 0},
      {"DownLoadPrinter=\"Driver one\",\"Driver two\"\r\nEnableCommand=abc\r\n",
       {"Driver one", "Driver two"},
       1},
      {"DownLoadPrinter=ORVELLA Color Lumetra QZ\r\nEnableCommand=0x0\r\n",
       {"ORVELLA Color Lumetra QZ"},
       0},
      {"EnableCommand=2\r\n", {"?"}, 1},
  };
  for (const Case& c : cases) {
    TMyDocumentFile document(Package("p.qzf", Descriptor(c.lines) + "\x1A" + kData));
    EXPECT_EQ(document.Status, kStatusSuccess) << c.lines;
    EXPECT_EQ(document.TargetDrivers.Items(), c.targets) << c.lines;
    EXPECT_EQ(document.EnableCommand, c.enableCommand) << c.lines;
  }
}

TEST_F(DwndocTest, LowerCaseFileFormatCounts) {
  // The section and key match in lower case too. Without DownLoadDesc or DownLoadVersion lines,
  // both read as "?". This package has no data after the mark.
  TMyDocumentFile document(Package("p.qzf", "[kv_download]\r\nfileformat=qzf\r\n\x1A"));
  EXPECT_EQ(document.Status, kStatusSuccess);
  EXPECT_EQ(document.Description, "?");
  EXPECT_EQ(document.Version, "?");
}

TEST_F(DwndocTest, DataLieBehindTheDescriptorUnlessAnotherFileIsNamed) {
  // Written empty only to get the path; each round below rewrites it.
  const std::string package = Package("FIRM.QZF", "");
  // The test expects each of these values to keep the data inside the package itself: "?", empty,
  // a DOS path ending in the package's own name, and that bare name.
  for (const std::string& value :
       {std::string("?"), std::string(""), std::string("C:\\ELSEWHERE\\FIRM.QZF"),
        std::string("FIRM.QZF")}) {
    const std::string content = Descriptor("DownLoadFile=" + value + "\r\n") + "\x1A" + kData;
    WriteFile(package, content);
    TMyDocumentFile document(package);
    EXPECT_EQ(document.Status, kStatusSuccess) << value;
    EXPECT_EQ(document.DataHasDescriptor, 1) << value;
    EXPECT_EQ(Data(document), content) << value;
  }
}

TEST_F(DwndocTest, SeparateDataFileIsExpandedInFull) {
  const std::string data = std::string(3000, 'Z') + kData;
  // This absolute host path lies inside the package's folder, so it is accepted. The file is
  // stored compressed and must come back expanded.
  const std::string dataFile = testsupport::WriteCompressed(root_.File("pkg/DATA.BIN"), data);
  TMyDocumentFile document(
      Package("desc.qzf", Descriptor("DownLoadFile=" + dataFile + "\r\n") + "\x1A"));
  EXPECT_EQ(document.Status, kStatusSuccess);
  EXPECT_EQ(document.DataHasDescriptor, 0);
  EXPECT_EQ(Data(document), data);
}

TEST_F(DwndocTest, MissingDataFileLeavesNoTemporaryFile) {
  TMyDocumentFile document(
      Package("desc.qzf", Descriptor("DownLoadFile=C:\\NOWHERE\\DATA.BIN\r\n") + "\x1A"));
  EXPECT_EQ(document.Status, kStatusDataFileMissing);
  // Reloading the same package fails the same way and still leaves no temporary file.
  EXPECT_FALSE(document.Load(document.FileName));
  EXPECT_EQ(document.DataFileName, "");
  EXPECT_TRUE(TempFiles().empty());
}

// A data file that the descriptor names stays with the package: in its folder or below it.
TEST_F(DwndocTest, DataFileOutsideThePackagesFolderIsRefused) {
  // The secret lies beside "pkg", not in it. LINK.BIN sits inside "pkg" but points out of it, and
  // "sub" is a folder, not a file.
  WriteFile(root_.File("secret.txt"), "not the package's");
  WriteFile(root_.File("pkg/sub/DATA.BIN"), kData);
  ASSERT_EQ(::symlink(root_.File("secret.txt").c_str(), root_.File("pkg/LINK.BIN").c_str()), 0);
  // The refused names cover ".." with either separator, a drive letter, an absolute host path, a
  // system path, a link leading out, and a folder.
  for (const std::string& value :
       {std::string("../secret.txt"), std::string("..\\secret.txt"),
        std::string("sub\\..\\..\\secret.txt"), std::string("C:\\..\\..\\secret.txt"),
        std::string("C:\\secret.txt"), root_.File("secret.txt"), std::string("/etc/passwd"),
        std::string("LINK.BIN"), std::string("sub")}) {
    TMyDocumentFile document(
        Package("desc.qzf", Descriptor("DownLoadFile=" + value + "\r\n") + "\x1A"));
    EXPECT_EQ(document.Status, kStatusDataFileMissing) << value;
    EXPECT_EQ(document.DataFileName, "") << value;
    EXPECT_TRUE(TempFiles().empty()) << value;
  }
}

TEST_F(DwndocTest, DataFileMustBeARegularFile) {
  Package("desc.qzf", "");
  // A FIFO and a link to /dev/zero are not regular files: reading them could block or never reach
  // an end.
  ASSERT_EQ(::mkfifo(root_.File("pkg/FIFO.BIN").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", root_.File("pkg/ZERO.BIN").c_str()), 0);
  for (const char* value : {"FIFO.BIN", "ZERO.BIN", "/dev/zero"}) {
    TMyDocumentFile document(
        Package("desc.qzf", Descriptor(std::string("DownLoadFile=") + value + "\r\n") + "\x1A"));
    EXPECT_EQ(document.Status, kStatusDataFileMissing) << value;
    EXPECT_TRUE(TempFiles().empty()) << value;
  }
}

// Relative names are taken against the package's folder, not the current one.
TEST_F(DwndocTest, DataFileInThePackagesFolderOrBelow) {
  WriteFile(root_.File("pkg/sub/DATA.BIN"), kData);
  WriteFile(root_.File("pkg/\x95\x5C\x8E\xA6.BIN"), kData + "2");  // a 0x5C trail byte
  // This link stays inside "pkg", so unlike the outward link in the test above it is accepted.
  ASSERT_EQ(::symlink(root_.File("pkg/sub/DATA.BIN").c_str(), root_.File("pkg/LINK.BIN").c_str()),
            0);
  struct Case {
    std::string value;
    std::string data;
  } cases[] = {
      {"sub\\DATA.BIN", kData},          {"sub/DATA.BIN", kData},
      {"sub\\..\\LINK.BIN", kData},      {"\x95\x5C\x8E\xA6.BIN", kData + "2"},
      {"C:\\pkg\\sub\\DATA.BIN", kData},
  };
  for (const Case& c : cases) {
    TMyDocumentFile document(
        Package("desc.qzf", Descriptor("DownLoadFile=" + c.value + "\r\n") + "\x1A"));
    EXPECT_EQ(document.Status, kStatusSuccess) << c.value;
    EXPECT_EQ(Data(document), c.data) << c.value;
  }
}

TEST_F(DwndocTest, TemporaryFileIsReadableByItsOwnerOnly) {
  TMyDocumentFile document(Package("p.qzf", Descriptor("") + "\x1A" + kData));
  struct stat info;
  ASSERT_EQ(::stat(platform::HostPath(document.DataFileName).c_str(), &info), 0);
  // Only the permission bits are compared: the owner may read and write, and group and others get
  // nothing.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DwndocTest, ExpansionFailuresLeaveNoTemporaryFile) {
  std::string damaged =
      ReadFile(testsupport::WriteCompressed(root_.File("pkg/ok.qzf"), std::string(10000, 'q')));
  // Keeps the first half of a compressed file, so expansion runs out of input.
  damaged.resize(damaged.size() / 2);  // truncated compressed data
  // A missing package and truncated compressed data both report kStatusTempFileFailed, not an open
  // failure.
  for (const std::string& path : {root_.File("pkg/missing.qzf"), Package("cut.qz_", damaged)}) {
    TMyDocumentFile document(path);
    EXPECT_EQ(document.Status, kStatusTempFileFailed) << path;
    EXPECT_EQ(document.DataFileName, "") << path;
    EXPECT_TRUE(TempFiles().empty()) << path;
  }
}

TEST_F(DwndocTest, AnyOtherFileIsDataInFull) {
  // For a file without a descriptor, every descriptor field stays empty or zero, and the data are
  // the file unchanged.
  TMyDocumentFile document(Package("raw.bin", kData));
  EXPECT_EQ(document.Status, kStatusNotFirmware);
  EXPECT_EQ(document.DataHasDescriptor, 0);
  EXPECT_EQ(document.Description, "");
  EXPECT_EQ(document.TargetDrivers.Count(), 0);
  EXPECT_EQ(document.PrinterEntries.Count(), 0);
  EXPECT_EQ(document.EnableCommand, 0);
  EXPECT_EQ(Data(document), kData);
}

TEST_F(DwndocTest, NameWithoutFolderIsOpenedInTheCurrentFolder) {
  Package("HERE.QZF", Descriptor("DownLoadDesc=here\r\n") + "\x1A");
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  // The package is opened by bare name from inside "pkg", so the current folder is changed first.
  ASSERT_EQ(::chdir(root_.File("pkg").c_str()), 0);
  TMyDocumentFile document("HERE.QZF");
  // Restored before the checks, so later tests keep the previous current folder even if an
  // expectation fails.
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(document.Status, kStatusSuccess);
  // FileName keeps the name exactly as given, without a folder added.
  EXPECT_EQ(document.FileName, "HERE.QZF");
  EXPECT_EQ(document.Description, "here");
}

}  // namespace
