// qzutil's bash completion, run by bash with the system's completion library and the built
// qzutil first on PATH: what it offers for a partly typed command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/TempRoot.h"
#include "tests/support/TestPrinters.h"

namespace {

using Words = std::set<std::string>;

// Runs the real completion function once per query through bash and collects what it offers.
class CompletionTest : public ::testing::Test {
 protected:
  // The completions of `line` (the cursor after its last word; an empty last word when it ends
  // with a blank), one per line in the set.
  Words Complete(const std::string& line) const {
    // Sources bash-completion and then the script under test, and builds COMP_LINE, COMP_WORDS and
    // COMP_CWORD as bash would; a line ending in a blank gets an empty last word, so the
    // completion is for a new word.
    const std::string script = root_.File("complete.sh");
    testsupport::WriteFile(
        script,
        "source /usr/share/bash-completion/bash_completion\n"
        "source " QZ_COMPLETION_PATH
        "\n"
        "COMP_LINE=\"$1\"; COMP_POINT=${#COMP_LINE}\n"
        "read -ra COMP_WORDS <<<\"$COMP_LINE\"\n"
        "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "_qzutil qzutil \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
    // Runs inside root/files, so file completions see what SetUp made, with the built qzutil's
    // directory first on PATH. stderr is merged in, so any error text shows up as extra words and
    // fails the comparison. The line goes inside single quotes and must not contain one.
    const std::string command = "cd '" + root_.File("files") + "' && PATH='" +
                                std::filesystem::path(QZUTIL_PATH).parent_path().string() +
                                "':$PATH bash '" + script + "' '" + line + "' 2>&1";
    Words words;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    // If popen fails, the loop never runs and the result is an empty set.
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      std::string word(buffer);
      if (!word.empty() && word.back() == '\n') word.pop_back();
      // Blank lines are dropped, and the set ignores order and duplicates.
      if (!word.empty()) words.insert(word);
    }
    if (pipe != nullptr) ::pclose(pipe);
    return words;
  }

  void SetUp() override {
    // Two package-like names, one text file and a subdirectory, so the tests can tell which files
    // are offered.
    for (const char* name : {"V100.QZ_", "V200.QZF", "notes.txt", "sub/x"}) {
      testsupport::WriteFile(root_.File(std::string("files/") + name), "x");
    }
  }

  testsupport::TempRoot root_;
};

TEST_F(CompletionTest, SubcommandsAndTheOptionsOfEach) {
  EXPECT_EQ(Complete("qzutil pa"), (Words{"package", "pattern"}));
  EXPECT_EQ(Complete("qzutil package "), (Words{"show", "expand", "--help", "-h"}));
  EXPECT_EQ(Complete("qzutil download --i"), (Words{"--init-memory"}));
  // The global option's value is no subcommand.
  EXPECT_EQ(Complete("qzutil --server printhost pr"), (Words{"printers"}));
  EXPECT_EQ(Complete("qzutil download --a"), (Words{"--all", "--allow-unfit-printer"}));
  EXPECT_EQ(Complete("qzutil download --json"), (Words{"--json", "--json-lines"}));
  // --jobs takes a number, so nothing is offered after it.
  EXPECT_EQ(Complete("qzutil download V100.QZ_ --jobs "), Words{});  // a number
  const Words expand = Complete("qzutil package expand -");
  EXPECT_EQ(expand, (Words{"-f", "--force", "-j", "--json", "-h", "--help"}));
  EXPECT_EQ(Complete("qzutil install -"),
            (Words{"-L", "--library", "-q", "--queue", "-u", "--device-uri", "-n", "--no-default",
                   "-j", "--json", "-h", "--help"}));
}

TEST_F(CompletionTest, PackageFilesWhereAPackageIsExpected) {
  for (const char* line : {"qzutil download ", "qzutil package show ", "qzutil printers -P "}) {
    // Only the .QZ_ and .QZF files and the subdirectory are offered; notes.txt is left out.
    EXPECT_EQ(Complete(line), (Words{"V100.QZ_", "V200.QZF", "sub"})) << line;
  }
}

TEST_F(CompletionTest, QueueNamesFromTheInstalledPrinters) {
  ASSERT_TRUE(testsupport::InstallTestPrinter("QZ office", "ORVELLA Color Lumetra QZ", "LPT1:"));
  ASSERT_TRUE(testsupport::InstallTestPrinter("Lab", "ORVELLA Color Lumetra QZ", "LPT2:"));
  // The blank inside a queue name comes back escaped with a backslash, so the shell keeps it as
  // one word.
  EXPECT_EQ(Complete("qzutil download V100.QZ_ --printer "), (Words{"QZ\\ office", "Lab"}));
  EXPECT_EQ(Complete("qzutil pattern -p Q"), (Words{"QZ\\ office"}));
}

}  // namespace
