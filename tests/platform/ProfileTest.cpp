/*
 * Checks the profile service, which reads and rewrites INI-style files below a temporary system
 * root. Reads match section and key names in any case, trim blanks, strip a pair of enclosing
 * quotes, stop at a 0x1A end-of-file mark and cut results to the buffer size given. Writes change
 * a line in place, add keys and sections ahead of the mark, delete with std::nullopt and refuse
 * line breaks. A bare name such as "TEST.INI" resolves into the root's WINDOWS folder. Forked
 * processes check that concurrent writers lose no key and that a killed writer leaves neither a
 * torn file nor its temporary file.
 */
#include "platform/Profile.h"

#include <dirent.h>
#include <signal.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/StoredFile.h"
#include "platform/SystemRoot.h"
#include "tests/support/TempRoot.h"

namespace {

using platform::profile;
using testsupport::ReadFile;
using testsupport::TempRoot;
using testsupport::WriteFile;
using Strings = std::vector<std::string>;

class ProfileTest : public ::testing::Test {
 protected:
  // Reads with "<default>" as the fallback, so a missing key can be told apart from a key whose
  // value is empty.
  std::string Get(const std::string& section, const std::string& key,
                  const std::string& file = "TEST.INI", uint32_t size = 2048) {
    return profile().GetString(section, key, "<default>", size, file);
  }
  // Writes raw bytes to WINDOWS/TEST.INI, the file that the bare name "TEST.INI" resolves to.
  void Put(const std::string& content) { WriteFile(root_.File("WINDOWS/TEST.INI"), content); }
  std::string Content() { return ReadFile(root_.File("WINDOWS/TEST.INI")); }

  TempRoot root_;
};

TEST_F(ProfileTest, MissingFileAndSectionReadAsEmpty) {
  EXPECT_EQ(Get("S", "k"), "<default>");
  // With no file at all, the name lists come back empty rather than failing.
  EXPECT_TRUE(profile().GetKeyNames("S", 100, "TEST.INI").empty());
  EXPECT_TRUE(profile().GetSection("S", 100, "TEST.INI").empty());
  Put("[Other]\r\nk=1\r\n");
  EXPECT_EQ(Get("S", "k"), "<default>");
}

TEST_F(ProfileTest, ReadingRules) {
  // The header "[ Main ]" is trimmed to Main, and the later "[main]" is a second section under the
  // same name.
  Put("; leading comment\n"
      "[ Main ]\n"
      "  Key One  =  value with blanks  \r\n"
      "quoted=\"in quotes\"\n"
      "half=\"open\n"
      "inner=a\"b\"c\n"
      "dup=first\n"
      "DUP=second\n"
      "no equals sign here\n"
      "; comment=with equals\n"
      "empty=\n"
      "[main]\n"
      "late=from the second section\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"MAIN", "key one", "value with blanks"},
      {"main", "QUOTED", "in quotes"},
      {"Main", "half", "\"open"},
      {"Main", "inner", "a\"b\"c"},
      {"Main", "dup", "first"},
      {"Main", "empty", ""},
      {"Main", "late", "<default>"},  // the first of two equal sections wins
      {"Main", "no equals sign here", "<default>"},
      {"Main", "; comment", "<default>"},
  };
  // A value loses its quotes only when they wrap it at both ends: half keeps its lone quote and
  // inner keeps its inside ones. Of dup and DUP the first wins, and lines without '=' or starting
  // with ';' are not keys.
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.expected) << c.key;
  // Key names come from the first Main section only, in their written case, with both dup and DUP
  // listed.
  EXPECT_EQ(profile().GetKeyNames("main", 1000, "TEST.INI"),
            (Strings{"Key One", "quoted", "half", "inner", "dup", "DUP", "empty"}));
  // GetSection gives every line of that section, including comments and lines without '='. Blanks
  // around '=' are removed and quotes are left on.
  EXPECT_EQ(profile().GetSection("Main", 1000, "TEST.INI"),
            (Strings{"Key One=value with blanks", "quoted=\"in quotes\"", "half=\"open",
                     "inner=a\"b\"c", "dup=first", "DUP=second", "no equals sign here",
                     "; comment=with equals", "empty="}));
  // Section names are listed as written, so both spellings of main appear.
  EXPECT_EQ(profile().GetSectionNames(1000, "TEST.INI"), (Strings{"Main", "main"}));
}

TEST_F(ProfileTest, TheEndOfFileMarkEndsTheText) {
  Put(std::string("[S]\r\nk=1\r\n\x1A\r\nlate=2\r\n[T]\r\nx=3\r\n", 31));
  EXPECT_EQ(Get("S", "k"), "1");
  // Reading stops at the 0x1A byte, so late and the whole of [T] are never seen.
  EXPECT_EQ(Get("S", "late"), "<default>");
  EXPECT_EQ(Get("T", "x"), "<default>");
}

TEST_F(ProfileTest, WritesGoBeforeTheEndOfFileMark) {
  const std::string behind("\x1A\r\nlate=2\r\n[T]\r\nx=3\r\n\x1A\xFF", 23);
  Put("[s]\r\nk=v\r\n" + behind);
  // A new key goes at the end of its section, still ahead of the mark.
  ASSERT_TRUE(profile().WriteString("s", "k2", "NEW", "TEST.INI"));
  EXPECT_EQ(Get("s", "k2"), "NEW");
  // A new section is also added before the mark, not after the bytes that lie behind it.
  ASSERT_TRUE(profile().WriteString("N", "n", "1", "TEST.INI"));
  EXPECT_EQ(Get("N", "n"), "1");
  ASSERT_TRUE(profile().WriteString("s", "k", std::nullopt, "TEST.INI"));
  EXPECT_EQ(Get("s", "k"), "<default>");
  // What lies behind the mark is kept byte for byte and still never read.
  EXPECT_EQ(Content(), "[s]\r\nk2=NEW\r\n[N]\r\nn=1\r\n" + behind);
  EXPECT_EQ(Get("T", "x"), "<default>");
}

TEST_F(ProfileTest, ResultsAreCutToTheBuffer) {
  Put("[S]\nk=abcdef\nalpha=1\nbeta=2\ngamma=3\n");
  // A size of 4 holds three bytes and the closing zero, giving "abc"; a size of 1 holds only the
  // zero, giving "".
  EXPECT_EQ(Get("S", "k", "TEST.INI", 4), "abc");
  EXPECT_EQ(Get("S", "k", "TEST.INI", 1), "");
  // The default value is cut by the same rule.
  EXPECT_EQ(profile().GetString("S", "missing", "default", 4, "TEST.INI"), "def");
  // "k\0alpha\0" needs 8 bytes and the final zero one more; what does not fit is cut.
  EXPECT_EQ(profile().GetKeyNames("S", 9, "TEST.INI"), (Strings{"k", "alpha"}));
  // With 12 bytes, "k\0alpha\0" takes 8, "be\0" takes 3 and the final zero takes 1, so beta is cut
  // to "be".
  EXPECT_EQ(profile().GetKeyNames("S", 12, "TEST.INI"), (Strings{"k", "alpha", "be"}));
  // "k=abcdef\0" takes 9 bytes and the final zero a tenth; with only 9, one byte is lost from the
  // line.
  EXPECT_EQ(profile().GetSection("S", 10, "TEST.INI"), (Strings{"k=abcdef"}));
  EXPECT_EQ(profile().GetSection("S", 9, "TEST.INI"), (Strings{"k=abcde"}));
}

TEST_F(ProfileTest, WritesKeepOtherLinesInPlace) {
  Put("[A]\r\n; note\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
  // The existing key keeps its place but takes the case written now, so x becomes X.
  ASSERT_TRUE(profile().WriteString("a", "X", "one", "TEST.INI"));
  // A new key in A goes after A's last key, ahead of the blank line that ends the section.
  ASSERT_TRUE(profile().WriteString("A", "w", "new", "TEST.INI"));
  ASSERT_TRUE(profile().WriteString("C", "c", "sect", "TEST.INI"));
  EXPECT_EQ(Content(),
            "[A]\r\n; note\r\nX=one\r\ny=2\r\nw=new\r\n\r\n[B]\r\nz=3\r\n[C]\r\nc=sect\r\n");
  ASSERT_TRUE(profile().WriteString("A", "y", std::nullopt, "TEST.INI"));
  // A std::nullopt key removes the whole of section [B] together with its lines.
  ASSERT_TRUE(profile().WriteString("B", std::nullopt, std::nullopt, "TEST.INI"));
  EXPECT_EQ(Content(), "[A]\r\n; note\r\nX=one\r\nw=new\r\n\r\n[C]\r\nc=sect\r\n");
}

TEST_F(ProfileTest, FirstWriteCreatesTheFileInTheWindowsDirectory) {
  ASSERT_TRUE(profile().WriteString("KVINST.INI", "DriverInfo", "Driver", "kvinst.ini"));
  // The file is created with its name as spelled and is written with CRLF line ends.
  EXPECT_EQ(ReadFile(root_.File("WINDOWS/kvinst.ini")), "[KVINST.INI]\r\nDriverInfo=Driver\r\n");
  // Another spelling of the name finds the same file, and so does a full C:\WINDOWS path.
  EXPECT_EQ(Get("kvinst.ini", "driverinfo", "KVINST.INI"), "Driver");  // the same file
  EXPECT_EQ(Get("KVINST.INI", "DriverInfo", "C:\\WINDOWS\\KVINST.INI"), "Driver");
}

TEST_F(ProfileTest, BytesAreKeptAsTheyAre) {
  const std::string value = "\x83\x76\x83\x8A\x83\x93\x83\x5E";  // "プリンタ", with a 0x5C trail
  // The bytes are stored and read back unconverted.
  ASSERT_TRUE(profile().WriteString("S", "name", value, "TEST.INI"));
  EXPECT_EQ(Get("S", "name"), value);
}

TEST_F(ProfileTest, LineBreaksCannotAddLines) {
  // A CR LF inside the value could add a section line, so the write is refused with invalid
  // parameter.
  EXPECT_FALSE(profile().WriteString("S", "k", "v\r\n[Evil]", "TEST.INI"));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidParameter);
  EXPECT_FALSE(profile().WriteString("S", "k\n", "v", "TEST.INI"));
  // A refused write creates no file.
  EXPECT_FALSE(testsupport::FileExists(root_.File("WINDOWS/TEST.INI")));
}

TEST_F(ProfileTest, WriteIntoMissingFolderFails) {
  // The folder is not created, and the write fails with path not found.
  EXPECT_FALSE(profile().WriteString("S", "k", "v", "C:\\NOWHERE\\X.INI"));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorPathNotFound);
}

// A writer killed between its temporary file and the rename leaves "NAME.~XXXXXX" behind.
TEST_F(ProfileTest, TheNextWriterRemovesLeftoversOfAKilledOne) {
  Put("[S]\r\nk=1\r\n");
  // The next writer of TEST.INI removes only this leftover; the one for another file and the name
  // not of the temporary form both stay.
  WriteFile(root_.File("WINDOWS/TEST.INI.~a1B2c3"), "[S]\r\nk=half");
  WriteFile(root_.File("WINDOWS/OTHER.INI.~a1B2c3"), "another file's");
  WriteFile(root_.File("WINDOWS/TEST.INI.~notmine"), "not a temporary name");
  ASSERT_TRUE(profile().WriteString("S", "k", "2", "TEST.INI"));
  EXPECT_FALSE(testsupport::FileExists(root_.File("WINDOWS/TEST.INI.~a1B2c3")));
  EXPECT_TRUE(testsupport::FileExists(root_.File("WINDOWS/OTHER.INI.~a1B2c3")));
  EXPECT_TRUE(testsupport::FileExists(root_.File("WINDOWS/TEST.INI.~notmine")));
  EXPECT_EQ(Get("S", "k"), "2");
}

// Two processes making one new file under two spellings at once make one file with both keys.
// A third process holds the folder's lock while both start, so that each finds the file missing.
TEST_F(ProfileTest, TwoSpellingsOfOneNewFileMakeOneFile) {
  const std::string folder = platform::RootDirectory() + "/WINDOWS";
  int locked[2];
  ASSERT_EQ(::pipe(locked), 0);
  const pid_t locker = ::fork();
  if (locker == 0) {
    platform::FolderLock lock(folder);
    // Writes the byte only once the lock is taken, then holds the lock for 300 ms before exiting.
    if (::write(locked[1], "L", 1) != 1) ::_exit(1);
    ::usleep(300000);
    ::_exit(0);
  }
  char byte;
  // Waits for that byte, so both writers start while the lock is held and each finds the file
  // missing.
  ASSERT_EQ(::read(locked[0], &byte, 1), 1);
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = ::fork();
    if (children[child] == 0) {
      // The two children write different keys into one file under two spellings, and each exits 0
      // only if WriteString succeeds.
      const bool written = profile().WriteString("S", "k" + std::to_string(child), "v",
                                                 child == 0 ? "Spelling.ini" : "SPELLING.INI");
      ::_exit(written ? 0 : 1);
    }
  }
  ::waitpid(locker, nullptr, 0);
  for (pid_t pid : children) {
    int status = -1;
    ::waitpid(pid, &status, 0);
    // A status of 0 means a normal exit with code 0, so that child's write succeeded.
    EXPECT_EQ(status, 0);
  }
  ::close(locked[0]);
  ::close(locked[1]);
  int files = 0;
  // Counts the entries equal to SPELLING.INI in any case; exactly one means no second file was
  // made.
  if (DIR* dir = ::opendir(root_.File("WINDOWS").c_str())) {
    while (dirent* entry = ::readdir(dir))
      files += ::strcasecmp(entry->d_name, "SPELLING.INI") == 0;
    ::closedir(dir);
  }
  EXPECT_EQ(files, 1);
  Strings keys = profile().GetKeyNames("S", 100, "spelling.ini");
  std::sort(keys.begin(), keys.end());  // whichever process came first
  EXPECT_EQ(keys, (Strings{"k0", "k1"}));
}

TEST_F(ProfileTest, TwoProcessesWritingOneFileLoseNoKey) {
  // Each child writes 60 distinct keys; a write that replaced the file from an out-of-date read
  // would drop some of the other child's keys from the 120.
  constexpr int kKeys = 60;
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = ::fork();
    if (children[child] == 0) {
      for (int i = 0; i < kKeys; ++i) {
        profile().WriteString("S", "p" + std::to_string(child) + "_" + std::to_string(i), "v",
                              "SHARED.INI");
      }
      ::_exit(0);
    }
  }
  for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(profile().GetKeyNames("S", 65536, "SHARED.INI").size(), 2u * kKeys);
}

TEST_F(ProfileTest, AKilledWriterNeverLeavesATornFile) {
  // Values of 200000 bytes make each rewrite long enough for reads to overlap it.
  const std::string a(200000, 'a');
  const std::string b(200000, 'b');
  ASSERT_TRUE(profile().WriteString("S", "k", a, "BIG.INI"));
  const pid_t writer = ::fork();
  if (writer == 0) {
    for (int i = 0;; ++i) profile().WriteString("S", "k", i % 2 ? a : b, "BIG.INI");
  }
  for (int i = 0; i < 200; ++i) {
    const std::string value = profile().GetString("S", "k", "", 300000, "BIG.INI");
    // Each read must see one whole value; a mix of the two or a cut value would show a torn file.
    ASSERT_TRUE(value == a || value == b) << "torn read of " << value.size() << " bytes";
    // The kill lands at an unknown point in a write, and the remaining 99 reads check what that
    // write left.
    if (i == 100) ::kill(writer, SIGKILL);
  }
  ::waitpid(writer, nullptr, 0);
  const std::string value = profile().GetString("S", "k", "", 300000, "BIG.INI");
  EXPECT_TRUE(value == a || value == b);
  // The next write leaves nothing of the killed one beside the file.
  ASSERT_TRUE(profile().WriteString("S", "k", "short", "BIG.INI"));
  int leftovers = 0;
  if (DIR* dir = ::opendir(root_.File("WINDOWS").c_str())) {
    while (dirent* entry = ::readdir(dir))
      leftovers += ::strncmp(entry->d_name, "BIG.INI.~", 9) == 0;
    ::closedir(dir);
  }
  EXPECT_EQ(leftovers, 0);
}

}  // namespace
