// zentil32-run as a process, laid out as in an installed tree: where it finds the setup library
// by its file name (beside itself, then ../<library folder>), that a library named with
// --library wins, and that the current folder is never looked at; and its exit statuses.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/TempRoot.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempRoot;
using testsupport::WriteFile;

constexpr int kExitUnknownBackend = 16;
constexpr int kExitInstallFailed = 20;
constexpr int kExitSetupLibraryMissing = 24;

// What lies at one place the program might load the library from.
enum class Library { kNone, kGood, kBroken };

struct Outcome {
  int exitCode = -1;
  std::string output;  // standard output and error
};

// A tree below a temporary folder: bin/zentil32-run (a copy: the program's own path decides),
// and the libraries the case asks for beside it, in ../<library folder> and in a work folder.
class InstalledTree {
 public:
  explicit InstalledTree(const std::string& top) : top_(top) {
    fs::create_directories(Bin());
    fs::copy_file(ZENTIL32_RUN_PATH, Bin() + "/zentil32-run");
  }

  std::string Bin() const { return top_ + "/bin"; }
  std::string LibraryFolder() const { return top_ + "/" QZ_INSTALL_LIBDIR; }
  std::string Work() const { return top_ + "/work"; }

  void Place(const std::string& folder, Library library) const {
    if (library == Library::kNone) return;
    fs::create_directories(folder);
    const std::string path = folder + "/libzentil32.so";
    if (library == Library::kGood) {
      fs::create_symlink(ZENTIL32_PATH, path);
    } else {
      WriteFile(path, "not a shared object");
    }
  }

  // Runs "cd work && PATH=bin zentil32-run ARGUMENTS": started through PATH, as a person starts an
  // installed program.
  // `environment`: "NAME=value " words put before the program.
  Outcome Run(const std::string& arguments, const std::string& environment = "") const {
    fs::create_directories(Work());
    const std::string command = "cd '" + Work() + "' && " + environment + "PATH='" + Bin() +
                                "':/usr/bin:/bin zentil32-run " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return outcome;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      outcome.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }

 private:
  std::string top_;
};

struct LookupCase {
  const char* name;
  Library beside;
  Library installed;
  Library inWorkFolder;
  bool namedWithOption;  // --library names a good library in the work folder
  bool loads;
  const char* shownPlace;  // below the tree, in the output when the library does not load
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class Zentil32RunLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(Zentil32RunLookup, LoadsTheLibraryFoundFirst) {
  const LookupCase& c = GetParam();
  TempRoot root;
  const InstalledTree tree(root.File("tree"));
  tree.Place(tree.Bin(), c.beside);
  tree.Place(tree.LibraryFolder(), c.installed);
  tree.Place(tree.Work(), c.namedWithOption ? Library::kGood : c.inWorkFolder);

  const Outcome outcome =
      tree.Run(c.namedWithOption ? "--library ./libzentil32.so Get32OSVer" : "Get32OSVer");

  if (c.loads) {
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("Get32OSVer = "), std::string::npos) << outcome.output;
  } else {
    EXPECT_EQ(outcome.exitCode, kExitSetupLibraryMissing) << outcome.output;
    EXPECT_NE(outcome.output.find(root.File("tree/") + c.shownPlace), std::string::npos)
        << outcome.output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, Zentil32RunLookup,
    testing::Values(LookupCase{"InTheInstalledLibraryFolder", Library::kNone, Library::kGood,
                               Library::kNone, false, true, ""},
                    LookupCase{"BesideTheProgram", Library::kGood, Library::kNone, Library::kNone,
                               false, true, ""},
                    // Beside comes first: a broken library there is the one that fails to load.
                    LookupCase{"BesideBeforeTheLibraryFolder", Library::kBroken, Library::kGood,
                               Library::kNone, false, false, "bin/libzentil32.so"},
                    // The current folder is no place to load a library from.
                    LookupCase{"NeverInTheCurrentFolder", Library::kNone, Library::kNone,
                               Library::kGood, false, false, QZ_INSTALL_LIBDIR "/libzentil32.so"},
                    LookupCase{"NamedWithTheOption", Library::kBroken, Library::kBroken,
                               Library::kNone, true, true, ""}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(Zentil32Run, NamesEveryPlaceItLookedAtWhenTheLibraryIsNowhere) {
  TempRoot root;
  const InstalledTree tree(root.File("tree"));
  const Outcome outcome = tree.Run("Get32OSVer");
  EXPECT_EQ(outcome.exitCode, kExitSetupLibraryMissing);
  EXPECT_NE(outcome.output.find(tree.Bin() + "/libzentil32.so"), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find(tree.LibraryFolder() + "/libzentil32.so"), std::string::npos)
      << outcome.output;
}

// Without a setup INI file Make32Printer installs nothing and returns 0: a failure for a script.
TEST(Zentil32Run, Make32PrinterThatInstalledNothingExitsWithTheInstallStatus) {
  TempRoot root;
  const InstalledTree tree(root.File("tree"));
  tree.Place(tree.LibraryFolder(), Library::kGood);
  const Outcome outcome = tree.Run("Make32Printer");
  EXPECT_EQ(outcome.exitCode, kExitInstallFailed) << outcome.output;
  EXPECT_NE(outcome.output.find("Make32Printer = 0 "), std::string::npos) << outcome.output;
}

TEST(Zentil32Run, AnUnknownSpoolerBackendEndsItBeforeAnyExportRuns) {
  TempRoot root;
  const InstalledTree tree(root.File("tree"));
  tree.Place(tree.LibraryFolder(), Library::kGood);
  const struct {
    const char* environment;
    const char* systemIni;
    const char* named;
  } cases[] = {
      {"QZ_SPOOLER_BACKEND=cusp ", "", "QZ_SPOOLER_BACKEND=cusp"},
      {"env -u QZ_SPOOLER_BACKEND ", "[Spooler]\r\nBackend=embeded\r\n",
       "system.ini [Spooler] Backend=embeded"},
  };
  for (const auto& c : cases) {
    WriteFile(root.File("system.ini"), c.systemIni);
    const Outcome outcome = tree.Run("Get32OSVer", c.environment);
    EXPECT_EQ(outcome.exitCode, kExitUnknownBackend) << outcome.output;
    EXPECT_NE(outcome.output.find(c.named), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("Get32OSVer = "), std::string::npos) << outcome.output;
  }
}

}  // namespace
