// qzutil package show and package expand through the process: the sample package (compressed,
// as packages ship), a file that is not firmware, and packages that cannot be loaded.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include <nlohmann/json.hpp>

#include "tests/cli/QzutilProcess.h"
#include "tests/support/TempRoot.h"

namespace {

using nlohmann::json;
using testsupport::ReadFile;
using testsupport::RunQzutil;

// Each status must equal the exit status qzutil returns for that failure, since the tests compare
// them with the process's exit status directly.
constexpr int kExitPackageNotOpened = 3;
constexpr int kExitDataFileMissing = 5;
constexpr int kExitNotFirmware = 10;
constexpr int kExitOutputNotWritten = 15;

// The sample package ships compressed; kSampleData is what it must expand to, and the tests
// compare against it byte for byte.
const std::string kSample = std::string(QZ_SAMPLE_PACKAGE_DIR) + "/V100.QZ_";
const std::string kSampleData = std::string(QZ_SAMPLE_PACKAGE_DIR) + "/V100.DAT";

// Returns the first 64 characters that sha256sum prints, which is the hex digest ahead of the file
// name; if the command prints less, the shorter text matches no expected digest.
std::string Sha256Sum(const std::string& path) {
  FILE* pipe = ::popen(("sha256sum " + path).c_str(), "r");
  char digest[65] = {};
  const size_t got = std::fread(digest, 1, 64, pipe);
  ::pclose(pipe);
  return std::string(digest, got);
}

// A limit on the size of the files this process and the processes it starts write.
class ScopedFileSizeLimit {
 public:
  // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise the
  // soft limit back to saved_; children forked while the object lives inherit the lowered limit.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    const rlimit limit{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Puts back the limits read at construction, so later runs can write files of any size again.
  ~ScopedFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

// Each test gets a fresh TempRoot; the root_.File paths lie inside it, and qzutil runs with it as
// its system root.
class PackageTest : public ::testing::Test {
 protected:
  testsupport::TempRoot root_;
};

TEST_F(PackageTest, ShowsTheCompressedSamplePackage) {
  const auto result = RunQzutil({"package", "show", kSample, "--json"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const json package = json::parse(result.out);
  EXPECT_EQ(package["status"], 0);
  EXPECT_EQ(package["firmware"], true);
  EXPECT_EQ(package["description"], "Sample firmware");
  EXPECT_EQ(package["version"], "1.00");
  EXPECT_EQ(package["enableCommand"], true);
  EXPECT_EQ(package["targetDrivers"], json::array({"ORVELLA Color Lumetra QZ"}));
  // dataSize equals the length of the uncompressed data file, so show reports the expanded data
  // and not the compressed package.
  EXPECT_EQ(package["dataSize"], ReadFile(kSampleData).size());
  EXPECT_EQ(package["dataSha256"], Sha256Sum(kSampleData));

  // Without --json the fields are labels padded to one column; the searched strings include that
  // padding, so a wider label breaks them.
  const auto text = RunQzutil({"package", "show", kSample});
  EXPECT_NE(text.out.find("status:          0 (firmware package)"), std::string::npos);
  EXPECT_NE(text.out.find("data SHA-256:    " + Sha256Sum(kSampleData)), std::string::npos);
}

TEST_F(PackageTest, ExpandWritesTheDataAlone) {
  const auto result = RunQzutil({"package", "expand", kSample, root_.File("out.dat")});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Comparing with == makes a failure report only false, instead of printing both binary contents.
  EXPECT_TRUE(ReadFile(root_.File("out.dat")) == ReadFile(kSampleData));
}

// With DownLoadFile the data comes from FW.BIN next to the descriptor, not from behind it:
// dataSize 14 is the length of "firmware bytes".
TEST_F(PackageTest, ADataFileOfItsOwnIsTheData) {
  testsupport::WriteFile(root_.File("pkg/FW.BIN"), "firmware bytes");
  testsupport::WriteFile(root_.File("pkg/V2.QZF"),
                         "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadFile=FW.BIN\r\n");
  const auto show = RunQzutil({"package", "show", root_.File("pkg/V2.QZF"), "--json"});
  ASSERT_EQ(show.exitStatus, 0) << show.err;
  EXPECT_EQ(json::parse(show.out)["dataBehindDescriptor"], false);
  EXPECT_EQ(json::parse(show.out)["dataSize"], 14);
  ASSERT_EQ(RunQzutil({"package", "expand", root_.File("pkg/V2.QZF"), root_.File("o")}).exitStatus,
            0);
  EXPECT_EQ(ReadFile(root_.File("o")), "firmware bytes");
}

TEST_F(PackageTest, AFileThatIsNotFirmwareIsShownAndExpandedOnlyWhenForced) {
  // dataSize 12 is the whole file: 6 bytes "plain ", the byte 0xFF, then 5 bytes " text".
  testsupport::WriteFile(root_.File("notes.txt"), "plain \xFF text");
  const auto show = RunQzutil({"package", "show", root_.File("notes.txt"), "--json"});
  EXPECT_EQ(show.exitStatus, 0);
  const json package = json::parse(show.out);
  // show still exits 0 for a file that is not firmware; the verdict is carried by status and by
  // firmware false.
  EXPECT_EQ(package["status"], 64);
  EXPECT_EQ(package["firmware"], false);
  EXPECT_EQ(package["targetDrivers"], json::array());
  EXPECT_EQ(package["dataSize"], 12);

  // Without --force, expand exits kExitNotFirmware before creating the output; with --force the
  // whole file becomes the output unchanged.
  const auto refused = RunQzutil({"package", "expand", root_.File("notes.txt"), root_.File("o")});
  EXPECT_EQ(refused.exitStatus, kExitNotFirmware);
  EXPECT_FALSE(testsupport::FileExists(root_.File("o")));
  const auto forced =
      RunQzutil({"package", "expand", root_.File("notes.txt"), root_.File("o"), "--force"});
  EXPECT_EQ(forced.exitStatus, 0);
  EXPECT_EQ(ReadFile(root_.File("o")), "plain \xFF text");
}

TEST_F(PackageTest, PackagesThatCannotBeLoadedExitWithTheirStatus) {
  testsupport::WriteFile(root_.File("pkg/V3.QZF"),
                         "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadFile=GONE.BIN\r\n");
  // z.QZF leads to a device that never ends, and f.QZF is a FIFO with no writer, on which a plain
  // open for reading would block.
  ASSERT_EQ(::symlink("/dev/zero", root_.File("pkg/z.QZF").c_str()), 0);
  ASSERT_EQ(::mkfifo(root_.File("pkg/f.QZF").c_str(), 0600), 0);
  // qzutil and its children stop at 1 MB a file rather than fill the disk.
  const ScopedFileSizeLimit limit(1 << 20);
  // arguments[2] is the package path in every case, so a failing case prints it.
  struct Case {
    std::vector<std::string> arguments;
    int exit;
  };
  // GONE.BIN is never written, so V3.QZF opens but its data is missing; no/such/folder is never
  // created, so the output cannot be written even though the package is good.
  const std::vector<Case> cases = {
      {{"package", "show", root_.File("NONE.QZF")}, kExitPackageNotOpened},
      {{"package", "expand", root_.File("NONE.QZF"), root_.File("o")}, kExitPackageNotOpened},
      {{"package", "show", root_.File("pkg/V3.QZF")}, kExitDataFileMissing},
      // A device without end: refused at once, nothing expanded.
      {{"package", "show", root_.File("pkg/z.QZF")}, kExitPackageNotOpened},
      {{"package", "expand", kSample, root_.File("no/such/folder/o")}, kExitOutputNotWritten},
  };
  // Each failure must explain itself on standard error and leave standard output empty.
  for (const Case& c : cases) {
    const auto result = RunQzutil(c.arguments);
    EXPECT_EQ(result.exitStatus, c.exit) << c.arguments[2] << "\n" << result.err;
    EXPECT_FALSE(result.err.empty());
    EXPECT_EQ(result.out, "");
  }
  // No case, including the two failed expands, may leave the output file behind.
  EXPECT_FALSE(testsupport::FileExists(root_.File("o")));

  // A FIFO without writer does not hold qzutil.
  testsupport::QzutilProcess fifo({"package", "expand", root_.File("pkg/f.QZF"), root_.File("o")});
  // If qzutil blocks on the FIFO, WaitForError gives up after 10 seconds and the kill ends the
  // child, so Finish does not wait forever.
  const bool refused = fifo.WaitForError("not a regular file", std::chrono::seconds(10));
  if (!refused) fifo.Signal(SIGKILL);
  EXPECT_TRUE(refused);
  // A killed child reports -1, so a hang fails this line as well as the one before.
  EXPECT_EQ(fifo.Finish().exitStatus, refused ? kExitPackageNotOpened : -1);
  EXPECT_FALSE(testsupport::FileExists(root_.File("o")));
}

// Paths on the command line are the host's: "\\" is part of a name and "C:" is no system root,
// for the package and for the output alike.
TEST_F(PackageTest, PathsOnTheCommandLineAreTakenAsTheyStand) {
  const std::string work = root_.File("work");
  testsupport::WriteFile(work + "/C:V100.QZ_", ReadFile(kSample));
  testsupport::WriteFile(work + "/p\\V100.QZ_", ReadFile(kSample));
  // The working directory is changed for the whole test process, so it is restored right after the
  // two runs, before any ASSERT on their results can return early and leave it changed.
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(work.c_str()), 0);
  // Relative paths resolve against work, which the child inherits as its working directory.
  const auto backslash = RunQzutil({"package", "expand", "p\\V100.QZ_", "a\\b.bin"});
  const auto drive = RunQzutil({"package", "expand", "C:V100.QZ_", "C:out.bin", "--json"});
  ASSERT_EQ(::chdir(previous), 0);

  ASSERT_EQ(backslash.exitStatus, 0) << backslash.err;
  EXPECT_TRUE(ReadFile(work + "/a\\b.bin") == ReadFile(kSampleData));
  // If the backslash had been taken as a separator, there would be a folder a holding b.bin.
  EXPECT_FALSE(testsupport::FileExists(work + "/a/b.bin"));
  ASSERT_EQ(drive.exitStatus, 0) << drive.err;
  EXPECT_EQ(json::parse(drive.out)["output"], "C:out.bin");
  EXPECT_TRUE(ReadFile(work + "/C:out.bin") == ReadFile(kSampleData));
  // Had "C:" been taken as the system root's drive, out.bin would have landed in the root itself.
  EXPECT_FALSE(testsupport::FileExists(root_.File("out.bin")));
}

// Bytes that are neither code page 932 nor UTF-8, in a description and in a file name: nlohmann
// parses strictly (a lone surrogate or a stray byte is parse_error.101), and the bytes survive.
TEST_F(PackageTest, JsonOfHostileBytesIsValidUnicodeWithTheBytesBeside) {
  const std::string package = root_.File("V\xFF.QZF");
  // The literal is split after \xA0 and after \x1A because a hex escape goes on through every
  // following hex digit: "\xA0desc" would swallow "de", and "\x1ADATA" would swallow "DA".
  testsupport::WriteFile(package,
                         "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Bad\x80\xA0"
                         "desc\r\nDownLoadVer=1.0\r\n\x1A"
                         "DATA");
  const auto show = RunQzutil({"package", "show", package, "--json"});
  ASSERT_EQ(show.exitStatus, 0) << show.err;
  json shown;
  ASSERT_NO_THROW(shown = json::parse(show.out)) << show.out;
  // Each byte that is not valid text becomes one U+FFFD, so 0x80 0xA0 gives two; descriptionHex
  // keeps the original bytes, including those two.
  EXPECT_EQ(shown["description"], "Bad\uFFFD\uFFFDdesc");
  EXPECT_EQ(shown["descriptionHex"],
            "426164"
            "80a0"
            "64657363");
  // The version 1.0 converts without loss, so it has no hex field beside it.
  EXPECT_FALSE(shown.contains("versionHex"));
  const std::string file = shown["file"];
  const std::string name = "V\uFFFD.QZF";
  // Only the end of the path is compared, because the path of the temporary root comes before it.
  EXPECT_EQ(file.substr(file.size() - name.size()), name);
  EXPECT_NE(shown["fileHex"].get<std::string>().find("56ff2e515a46"), std::string::npos);

  const auto expand =
      RunQzutil({"package", "expand", package, root_.File("out\xFE.bin"), "--json"});
  ASSERT_EQ(expand.exitStatus, 0) << expand.err;
  json expanded;
  ASSERT_NO_THROW(expanded = json::parse(expand.out)) << expand.out;
  // The 0xFE of the output name reaches outputHex as the byte itself, while output holds valid
  // Unicode.
  EXPECT_NE(expanded["outputHex"].get<std::string>().find("6f7574fe2e62696e"), std::string::npos);
}

}  // namespace
