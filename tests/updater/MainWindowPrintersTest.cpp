/*
 * Tests the core window logic TfrmMain without Qt, through the fixture's recording view and
 * scripted message boxes. It covers how a queue's port is classified, how each row's facts come
 * from the spooler and from the driver table in the settings file, how the first refresh seeds
 * that table, dims unfit rows and sorts them, and how the selection survives refreshes. Opening a
 * package registers its [Printers] lines and copies icon files into the program folder under
 * strict rules. Each test installs queues into the embedded spooler of a fresh root, builds a
 * window, calls lstvwPrintersPaint or OpenPackage directly, then reads rows, profile values and
 * files.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/spooler/EmbeddedSpooler.h"
#include "platform/spooler/Spooler.h"
#include "tests/updater/MainWindowFixture.h"

using namespace updater;

namespace {

using testsupport::FileExists;
using testsupport::InstallTestPrinter;
using testsupport::kGenericDriver;
using testsupport::kModelDriver;
using testsupport::Sjis;
using testsupport::WriteFile;
using Strings = std::vector<std::string>;

class PrinterListTest : public testsupport::MainWindowFixture {};

TEST_F(PrinterListTest, PortKinds) {
  struct Case {
    const char* port;
    int kind;
  };
  // Only LPT1: to LPT9:, in either case and with the colon, count as parallel; a comma-separated
  // list counts as several; LPT0:, LPT10:, a name without colon, COM1: and an empty port are
  // other.
  const Case cases[] = {
      {"LPT1:", PortParallel},      {"lpt3:", PortParallel}, {"LPT9:", PortParallel},
      {"LPT1:,LPT2:", PortSeveral}, {"LPT1", PortOther},     {"LPT10:", PortOther},
      {"LPT0:", PortOther},         {"COM1:", PortOther},    {"", PortOther},
  };
  TfrmMain& window = Window();
  for (const Case& c : cases) {
    TListItem row;
    row.Facts.Port = c.port;
    EXPECT_EQ(window.PortKind(row), c.kind) << c.port;
  }
}

TEST_F(PrinterListTest, RowFactsFromTheDriverTable) {
  struct Case {
    const char* value;  // nullptr: the driver has no line
    Strings facts;      // sub-items 4 to 6
  };
  // Traced from the cases: "0,1" gives 0, 1, 1; "1,2" and "1,x" keep 1 but give 0 for the second
  // fact; an empty first field gives 1; "?" and a missing line give all zeros.
  const Case cases[] = {
      {"1", {"1", "0", "1"}},
      {"1,2", {"1", "0", "1"}},
      {",,1", {"1", "0", "1"}},
      {"0,1", {"0", "1", "1"}},
      {"model.ico,1", {"model.ico", "1", "1"}},
      {"?", {"0", "0", "0"}},
      {nullptr, {"0", "0", "0"}},
      {"1,x", {"1", "0", "1"}},
  };
  TfrmMain& window = Window();
  window.OpenSettingsFile();
  int n = 0;
  for (const Case& c : cases) {
    // Each case has its own driver and queue, so a line written for an earlier case cannot match a
    // later queue.
    const std::string driver = "Driver " + std::to_string(n);
    const std::string queue = "Queue " + std::to_string(n++);
    if (c.value != nullptr) SetSetting("Printers", driver, c.value);
    ASSERT_TRUE(InstallTestPrinter(queue, driver, "LPT1:"));
    Strings facts;
    ASSERT_TRUE(window.ReadPrinterFacts(queue, facts));
    // Seven facts: driver, port, location, comment, then the three facts of the driver table.
    ASSERT_EQ(facts.size(), 7u);
    EXPECT_EQ(facts[0], driver);
    EXPECT_EQ(Strings(facts.begin() + 4, facts.end()), c.facts) << (c.value ? c.value : "none");
  }
}

TEST_F(PrinterListTest, CommentLinesJoinedBySlashesAndUnreadableQueueUnchanged) {
  TfrmMain& window = Window();
  window.OpenSettingsFile();
  ASSERT_TRUE(InstallTestPrinter("Office", kModelDriver, "LPT1:"));
  platform::PrinterHandle handle = 0;
  platform::PrinterDefaults admin;
  admin.desiredAccess = platform::kPrinterAllAccess;
  ASSERT_TRUE(platform::spooler().OpenPrinter("Office", &handle, &admin));
  uint32_t needed = 0;
  platform::PrinterInfo2 info;
  // The first call with size 0 only reports the needed size; the second call fills info.
  platform::spooler().GetPrinter(handle, 0, &needed, &info);
  ASSERT_TRUE(platform::spooler().GetPrinter(handle, needed, &needed, &info));
  info.comment = "a\r\nb";
  info.location = "2F";
  ASSERT_TRUE(platform::spooler().SetPrinter(handle, info));
  platform::spooler().ClosePrinter(handle);

  Strings facts;
  ASSERT_TRUE(window.ReadPrinterFacts("Office", facts));
  EXPECT_EQ(facts[1], "LPT1:");
  EXPECT_EQ(facts[2], "2F");
  // CR LF in the comment becomes "//", so a comment of several lines fits one sub-item.
  EXPECT_EQ(facts[3], "a//b");

  Strings untouched = {"kept"};
  // An unknown queue returns false and leaves the vector exactly as it was.
  EXPECT_FALSE(window.ReadPrinterFacts("No such queue", untouched));
  EXPECT_EQ(untouched, Strings{"kept"});
}

TEST_F(PrinterListTest, FirstRefreshSeedsTheDriverTableAndDimsUnfitRows) {
  ASSERT_TRUE(InstallTestPrinter("Model parallel", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Model serial", kModelDriver, "COM1:"));
  ASSERT_TRUE(InstallTestPrinter("Generic parallel", kGenericDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Generic serial", kGenericDriver, "COM1:"));
  ASSERT_TRUE(InstallTestPrinter("Unknown", "Some Other Driver", "LPT1:"));
  TfrmMain& window = Window();
  // The first refresh of a fresh root, whose driver table is still empty, writes the generic
  // driver's "0" and the model driver's "1,1".
  window.lstvwPrintersPaint();

  EXPECT_EQ(Setting("Printers", kGenericDriver), "0");
  EXPECT_EQ(Setting("Printers", kModelDriver), "1,1");
  // Two images are loaded: a system icon at index 0 and a program resource at index 1.
  EXPECT_EQ(view_.images, (Strings{"system/140", "resource/141"}));
  struct Expected {
    const char* caption;
    int image;
    bool cut;
  };
  // The model driver is not dimmed on either port; the generic driver is dimmed on COM1: but not
  // on LPT1:; a driver without a table line gets image 0 and is dimmed.
  for (const Expected& e : {Expected{"Model parallel", 1, false},
                            {"Model serial", 1, false},
                            {"Generic parallel", 0, false},
                            {"Generic serial", 0, true},
                            {"Unknown", 0, true}}) {
    const TListItem* row = Row(e.caption);
    ASSERT_NE(row, nullptr) << e.caption;
    EXPECT_EQ(row->ImageIndex, e.image) << e.caption;
    EXPECT_EQ(row->Cut, e.cut) << e.caption;
  }
  // A driver without a line: empty location and comment and three zero table facts.
  EXPECT_EQ(Row("Unknown")->SubItems(),
            (Strings{"Some Other Driver", "LPT1:", "", "", "0", "0", "0"}));
}

TEST_F(PrinterListTest, SeededModelLineDeletedByTheUserStaysDeleted) {
  ASSERT_TRUE(InstallTestPrinter("Model", kModelDriver, "COM1:"));
  // With a generic line already present, the table counts as seeded, so the model line is not
  // written again and the model queue falls back to image 0, dimmed.
  SetSetting("Printers", kGenericDriver, "0");
  TfrmMain& window = Window();
  window.lstvwPrintersPaint();
  EXPECT_EQ(Setting("Printers", kModelDriver), "");
  EXPECT_EQ(Row("Model")->ImageIndex, 0);
  EXPECT_TRUE(Row("Model")->Cut);
}

TEST_F(PrinterListTest, MissingFirstStringEndsTheApplication) {
  // The first string is saved and put back before any assertion, so a failing check cannot leave
  // it removed for later tests.
  const std::string line = *UpdaterStrings().Load(1);
  UpdaterStrings().Remove(1);
  TfrmMain& window = Window();
  window.lstvwPrintersPaint();
  UpdaterStrings().Replace(1, line);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, Sjis("初期化に失敗しました。"));
  EXPECT_EQ(boxes_.shown[0].caption, UpdaterTitle());
  EXPECT_EQ(boxes_.shown[0].owner, 0u);
  EXPECT_EQ(boxes_.shown[0].style, MB_OK);
  // A failed start shows one box with no owner and only an OK button, asks the view to terminate
  // and writes no table line.
  EXPECT_EQ(view_.requests, Strings{"terminate"});
  EXPECT_EQ(Setting("Printers", kModelDriver), "");
}

TEST_F(PrinterListTest, PackageTargetsMatchDriversWithRegardToCase) {
  ASSERT_TRUE(InstallTestPrinter("Model", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Model lower", "orvella color lumetra qz", "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Generic", kGenericDriver, "LPT1:"));
  TfrmMain& window = Window();
  // A document with an empty path whose only target driver is the model driver.
  window.Document = std::make_unique<TMyDocumentFile>("");
  window.Document->TargetDrivers.Add(kModelDriver);
  window.lstvwPrintersPaint();
  EXPECT_FALSE(Row("Model")->Cut);
  // The driver table finds the lower-case driver's line, the package's list does not.
  EXPECT_EQ(Row("Model lower")->ImageIndex, 1);
  // The package's driver list is matched with regard to case, so the lower-case driver is dimmed
  // although it shares the model's icon.
  EXPECT_TRUE(Row("Model lower")->Cut);
  EXPECT_TRUE(Row("Generic")->Cut);
  // A row without facts never matches a package driver.
  EXPECT_FALSE(window.IsPackageDriver(TListItem{"No facts", {}, 0, false}));
}

TEST_F(PrinterListTest, UnreadableQueueGetsARowWithoutFacts) {
  // A connection to a server that is off: listed, but neither described nor opened.
  struct RefusingSpooler : platform::EmbeddedSpooler {
    using EmbeddedSpooler::EnumPrinters;
    // Drops "Offline" from every list this spooler returns, and OpenPrinter refuses it, yet the
    // list still gets a row for it.
    bool EnumPrinters(uint32_t flags, uint32_t size, uint32_t* needed,
                      std::vector<platform::PrinterInfo2>* printers) override {
      const bool listed = EmbeddedSpooler::EnumPrinters(flags, size, needed, printers);
      std::erase_if(*printers, [](const auto& p) { return p.printerName == "Offline"; });
      return listed;
    }
    bool OpenPrinter(const std::string& name, platform::PrinterHandle* handle,
                     const platform::PrinterDefaults* defaults) override {
      if (name == "Offline") return false;
      return EmbeddedSpooler::OpenPrinter(name, handle, defaults);
    }
  } spooler;
  ASSERT_TRUE(InstallTestPrinter("Offline", kModelDriver, "LPT1:"));
  platform::ScopedServiceReplacement<platform::Spooler> replaced(platform::SpoolerSlot(), spooler);
  TfrmMain& window = Window();
  window.lstvwPrintersPaint();
  const TListItem* row = Row("Offline");
  ASSERT_NE(row, nullptr);
  // Six sub-items instead of seven, all empty or zero, with image 0 and dimmed.
  EXPECT_EQ(row->SubItems(), (Strings{"", "", "", "", "0", "0"}));
  EXPECT_EQ(row->ImageIndex, 0);
  EXPECT_TRUE(row->Cut);
}

TEST_F(PrinterListTest, RowsSortedInWordOrder) {
  for (const char* name : {"Printer-2", "b", "Printer2", "A", "Printer 2", "a b", "1st floor",
                           "10th floor", "Printer_2"}) {
    ASSERT_TRUE(InstallTestPrinter(name, kModelDriver, "LPT1:"));
  }
  ASSERT_TRUE(InstallTestPrinter(Sjis("印刷機"), kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter(Sjis("ﾌﾟﾘﾝﾀ"), kModelDriver, "LPT1:"));
  TfrmMain& window = Window();
  window.lstvwPrintersPaint();
  // Digits sort before letters and case is ignored; "Printer 2", "Printer_2", "Printer2",
  // "Printer-2" show the hyphen sorting last; both Japanese names follow the Latin ones,
  // half-width before kanji.
  EXPECT_EQ(Captions(),
            (Strings{"10th floor", "1st floor", "A", "a b", "b", "Printer 2", "Printer_2",
                     "Printer2", "Printer-2", Sjis("ﾌﾟﾘﾝﾀ"), Sjis("印刷機")}));
  EXPECT_TRUE(window.lstvwPrinters.Visible);
}

TEST_F(PrinterListTest, SelectionKeptAcrossRefreshElseDefaultElseLastRow) {
  ASSERT_TRUE(InstallTestPrinter("Zeta", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Alpha", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Mid", kModelDriver, "LPT1:"));
  TfrmMain& window = Window();
  // No default printer: the last row of the enumeration ("Mid").
  window.lstvwPrintersPaint();
  // Without a default printer, the last row of the enumeration is selected: "Mid", not the last
  // sorted row.
  EXPECT_EQ(window.lstvwPrinters.Selected()->Caption, "Mid");
  EXPECT_EQ(window.pnlSelected, "Mid");

  ASSERT_TRUE(platform::spooler().SetDefaultPrinter("Alpha"));
  // Selecting a row updates the selected panel at once, without a refresh.
  window.lstvwPrinters.Select(2);  // rows are sorted: Alpha, Mid, Zeta
  EXPECT_EQ(window.pnlSelected, "Zeta");
  window.lstvwPrintersPaint();
  EXPECT_EQ(window.lstvwPrinters.Selected()->Caption, "Zeta");

  platform::PrinterHandle handle = 0;
  platform::PrinterDefaults admin;
  admin.desiredAccess = platform::kPrinterAllAccess;
  ASSERT_TRUE(platform::spooler().OpenPrinter("Zeta", &handle, &admin));
  ASSERT_TRUE(platform::spooler().DeletePrinter(handle));
  platform::spooler().ClosePrinter(handle);
  // The selected queue is gone, so the refresh picks the default printer's row.
  window.lstvwPrintersPaint();
  EXPECT_EQ(window.lstvwPrinters.Selected()->Caption, "Alpha");
  EXPECT_EQ(window.pnlSelected, "Alpha");
}

TEST_F(PrinterListTest, NoPrinterNoRowNoMessage) {
  TfrmMain& window = Window();
  window.lstvwPrintersPaint();
  EXPECT_EQ(window.lstvwPrinters.Count(), 0);
  // An empty list selects nothing and shows no box.
  EXPECT_EQ(window.lstvwPrinters.Selected(), nullptr);
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(PrinterListTest, SelectionChangeReportsLossThenGain) {
  ASSERT_TRUE(InstallTestPrinter("One", kModelDriver, "LPT1:"));
  ASSERT_TRUE(InstallTestPrinter("Two", kModelDriver, "LPT1:"));
  TfrmMain& window = Window();
  window.lstvwPrintersPaint();
  Strings reported;
  window.lstvwPrinters.OnChange = [&](const TListItem& item) { reported.push_back(item.Caption); };
  // The refresh selected "Two", the last row enumerated; one change is reported for the row losing
  // the selection, then one for the row gaining it.
  window.lstvwPrinters.Select(0);
  EXPECT_EQ(reported, (Strings{"Two", "One"}));
}

class PackagePrintersTest : public testsupport::MainWindowFixture {
 protected:
  std::string PackageWith(const std::string& printers, const std::string& name = "MODELX.QZF") {
    // A package header, the [Printers] lines given, then the 0x1A byte and the data after it; the
    // default name is upper case.
    return Package(name,
                   "[KV_DownLoad]\r\nFileFormat=QZF\r\nDownLoadDesc=Firmware\r\n"
                   "DownLoadVersion=3.00\r\nDownLoadPrinter=Model X\r\n[Printers]\r\n" +
                       printers + "\x1A" + "data");
  }
};

TEST_F(PackagePrintersTest, PackageBringsItsModelLineAndIcon) {
  WriteFile(root_.File("pkg/modelx.ico"), "ICON model x");
  ASSERT_TRUE(InstallTestPrinter("X", "Model X", "LPT1:"));
  TfrmMain& window = CreatedWindow();
  window.OpenPackage(PackageWith("Model X=modelx.ico,1\r\n"));
  EXPECT_EQ(Setting("Printers", "Model X"), "modelx.ico,1");
  EXPECT_EQ(testsupport::ReadFile(ProgramFile("modelx.ico")), "ICON model x");
  const TListItem* row = Row("X");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->ImageIndex, 2);  // after the system's and the program's own icons
  EXPECT_EQ(view_.images.back(), "file/modelx.ico");
  // Sub-item 4 holds the image index as text, not the icon file name.
  EXPECT_EQ(row->SubItems()[4], "2");
  EXPECT_FALSE(row->Cut);
}

TEST_F(PackagePrintersTest, IconThatCannotBeLoadedGivesImageZero) {
  WriteFile(root_.File("pkg/broken.ico"), "not an icon");
  ASSERT_TRUE(InstallTestPrinter("X", "Model X", "LPT1:"));
  TfrmMain& window = CreatedWindow();
  window.OpenPackage(PackageWith("Model X=broken.ico,1\r\n"));
  // An icon file that cannot be loaded gives image 0 and "0" in sub-item 4.
  EXPECT_EQ(Row("X")->ImageIndex, 0);
  EXPECT_EQ(Row("X")->SubItems()[4], "0");
}

TEST_F(PackagePrintersTest, DoubleByteNameStopsTheTakeOver) {
  TfrmMain& window = CreatedWindow();
  // Registration stops at the first name with a double-byte character: "Model A" is registered,
  // that name and every line after it are not.
  window.OpenPackage(PackageWith("Model A=0,1\r\n" + Sjis("機種B") + "=0,1\r\nModel C=0,1\r\n"));
  EXPECT_EQ(Setting("Printers", "Model A"), "0,1");
  EXPECT_EQ(Setting("Printers", Sjis("機種B")), "");
  EXPECT_EQ(Setting("Printers", "Model C"), "");

  window.OpenPackage(PackageWith(Sjis("機種B") + "=0,1\r\nModel D=0,1\r\n"));
  // A package whose first line is that name registers nothing at all.
  EXPECT_EQ(Setting("Printers", "Model D"), "");
}

TEST_F(PackagePrintersTest, IconNamesStayInTheProgramFolder) {
  WriteFile(root_.File("outside.ico"), "ICON outside");
  WriteFile(root_.File("pkg/sub/inner.ico"), "ICON inner");
  // 0x95 0x5C is one character whose trail byte is a backslash.
  const std::string dbcsIcon = "\x95\x5C.ico";
  WriteFile(root_.File("pkg/" + dbcsIcon), "ICON dbcs");
  ASSERT_TRUE(InstallTestPrinter("Climber", "Model Up", "LPT1:"));
  TfrmMain& window = CreatedWindow();
  window.OpenPackage(
      PackageWith("Model Up=..\\outside.ico,1\r\nModel Sub=sub/inner.ico,1\r\n"
                  "Model Dbcs=" +
                  dbcsIcon + ",1\r\n"));
  // The lines are registered, the files outside the package's own folder are not copied.
  EXPECT_EQ(Setting("Printers", "Model Up"), "..\\outside.ico,1");
  EXPECT_EQ(Setting("Printers", "Model Sub"), "sub/inner.ico,1");
  // Neither the climbing path nor the subfolder path is copied; a plain name in the package's
  // folder is, including the double-byte one.
  EXPECT_FALSE(FileExists(ProgramFile("outside.ico")));
  EXPECT_FALSE(FileExists(ProgramFile("inner.ico")));
  EXPECT_FALSE(FileExists(root_.File("PROGRAMS/outside.ico")));
  EXPECT_EQ(testsupport::ReadFile(ProgramFile(dbcsIcon)), "ICON dbcs");
  // A row never loads a file outside the program's folder either.
  WriteFile(root_.File("PROGRAMS/outside.ico"), "ICON planted");
  window.lstvwPrintersPaint();
  EXPECT_EQ(Row("Climber")->ImageIndex, 0);
  EXPECT_EQ(Row("Climber")->SubItems()[4], "..\\outside.ico");
}

TEST_F(PackagePrintersTest, IconsComeFromThePackagesOwnFolderWhateverItsName) {
  WriteFile(root_.File("pkg/modelx.ico"), "ICON of the parent");
  WriteFile(root_.File("pkg/ダウンロード/modelx.ico"), "ICON beside the package");
  TfrmMain& window = CreatedWindow();
  window.OpenPackage(PackageWith("Model X=modelx.ico,1\r\n", "ダウンロード/MODELX.QZF"));
  // The copied icon comes from the folder that holds the package, not from its parent, even when
  // the folder's name is not ASCII.
  EXPECT_EQ(testsupport::ReadFile(ProgramFile("modelx.ico")), "ICON beside the package");
}

// Only a regular file that is no link is copied, and never over one of the program's own files.
TEST_F(PackagePrintersTest, IconsThatAreNotPlainFilesOrNameTheProgramsOwnAreNotCopied) {
  WriteFile(root_.File("secret.txt"), "not an icon");
  for (const char* own : {"DownLoad.log", "download.LOG", "kestrup.ini", "KESTRUP.HLP"}) {
    WriteFile(root_.File(std::string("pkg/") + own), "[forged]\r\nentry=1\r\n");
  }
  // A link, a FIFO and a folder, each named like an icon file.
  ASSERT_EQ(::symlink(root_.File("secret.txt").c_str(), root_.File("pkg/L.ICO").c_str()), 0);
  ASSERT_EQ(::mkfifo(root_.File("pkg/F.ICO").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(root_.File("pkg/D.ICO").c_str(), 0700), 0);
  // The program folder's existing log must come through byte for byte, whichever case the package
  // gives its name.
  WriteFile(ProgramFile("DownLoad.log"), "[2000/01/15 09:30:00]\r\nreal=entry\r\n");
  TfrmMain& window = CreatedWindow();
  window.OpenPackage(
      PackageWith("Model L=L.ICO,1\r\nModel F=F.ICO,1\r\nModel D=D.ICO,1\r\n"
                  "Model A=DownLoad.log,1\r\nModel B=download.LOG,1\r\n"
                  "Model C=kestrup.ini,1\r\nModel H=KESTRUP.HLP,1\r\n"));
  // The lines are registered all the same.
  EXPECT_EQ(Setting("Printers", "Model L"), "L.ICO,1");
  EXPECT_EQ(Setting("Printers", "Model A"), "DownLoad.log,1");
  // No copy exists under any of these names in the program folder, the settings file's name in
  // either case included.
  for (const char* absent : {"L.ICO", "F.ICO", "D.ICO", "kestrup.ini", "KESTRUP.INI"}) {
    EXPECT_FALSE(FileExists(ProgramFile(absent))) << absent;
  }
  EXPECT_EQ(testsupport::ReadFile(ProgramFile("DownLoad.log")),
            "[2000/01/15 09:30:00]\r\nreal=entry\r\n");
}

}  // namespace
