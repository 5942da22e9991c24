// The printer list of the main window: every queue of the spooler with its driver, port,
// location and comment, and three facts from the driver table (the section "Printers" of
// KESTRUP.INI): the icon, whether the model takes the download command, whether the driver is
// known. Rows unfit for a download are dimmed.
//
// Chosen here: an icon file name from the driver table or a package is used only as a bare name
// in the program's folder. A name with a folder part, "." or ".." is neither copied from a package
// nor loaded for a row (the driver line is still registered; the row gets image 0), so a package
// cannot place or read files outside that folder. A double-byte character whose trail byte is
// 0x5C is part of a name, not a separator. The package's folder is that of its host path (see
// FirmwarePackage.h). An icon is copied only when it is a regular file and not a symbolic link
// (a link could bring any file of the machine into the program's folder), and never under the
// name of one of the program's own files there (DownLoad.log, KESTRUP.INI, KESTRUP.HLP, matched
// without regard to case as the folder's names are), which a package could otherwise replace.
//
// Chosen here: a refresh reads the level-2 records of all queues in one enumeration, and
// ReadPrinterFacts takes a queue's record from it; a queue that enumeration does not describe is
// opened and read on its own, as outside a refresh. Opening each of 1,000 queues on its own
// would read the spooler's store 2,000 times. Likewise the driver table is read once per driver
// during a refresh, not once per queue.
#include <fcntl.h>

#include <cstdlib>
#include <new>

#include "classlib/MessageBox.h"
#include "classlib/TApplication.h"
#include "classlib/TPrinter.h"
#include "platform/CodePage.h"
#include "platform/HostFile.h"
#include "platform/HostPaths.h"
#include "platform/System.h"
#include "platform/SystemRoot.h"
#include "platform/spooler/PrinterEnumeration.h"
#include "updater/core/CommaFields.h"
#include "updater/core/MainWindow.h"
#include "updater/core/UpdaterStrings.h"

namespace updater {

namespace {

constexpr uint32_t kFirstEnumBuffer = 20;
constexpr size_t kStringBuffer = 255;
constexpr size_t kRowValueBuffer = 260;
constexpr size_t kPackageValueBuffer = 256;
constexpr int kGenericPrinterIcon = 140;
constexpr int kMaxModelIcons = 254;

// A decimal integer, or 0 when the text is not one.
int DecimalOrZero(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' ? static_cast<int>(value) : 0;
}

// atoi: the leading decimal digits, 0 when there are none.
int LeadingInteger(const std::string& text) { return std::atoi(text.c_str()); }

bool IsBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && !platform::HasFolder(name);
}

// Each CR and LF that stands as a character becomes "/".
std::string OneLineComment(std::string comment) {
  for (size_t i = 0; i < comment.size(); ++i) {
    const auto c = static_cast<unsigned char>(comment[i]);
    if (platform::IsDbcsLeadByte(c)) {
      ++i;
    } else if (c == '\r' || c == '\n') {
      comment[i] = '/';
    }
  }
  return comment;
}

bool IsPlainAsciiName(const std::string& name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
  }
  return true;
}

// The program's own files in its folder, which no package's icon may replace.
bool IsProgramFile(const std::string& name) {
  for (const char* own : {kLogFileName, kSettingsFileName, kHelpFileName}) {
    if (platform::EqualsNoCase(name, own)) return true;
  }
  return false;
}

// Copies a package's icon file into the program's folder: only a regular file that is not a
// symbolic link, read through the very file that was checked.
void CopyPackageIcon(const std::string& packageFolder, const std::string& iconFile,
                     const std::string& programFolder) {
  const platform::HostFile icon = platform::OpenHostFile(
      platform::JoinHostPath(packageFolder, iconFile), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (!icon.Valid() || !platform::IsRegularFile(icon.Get())) return;
  platform::system().CopyFile(icon.SelfPath(), programFolder + iconFile, false);
}

// The queue names in the spooler's order. Throws std::bad_alloc when the enumeration's buffer
// cannot be had.
std::vector<std::string> EnumeratePrinterNames() {
  const std::vector<platform::PrinterInfo5> printers =
      platform::EnumerateAllPrinters<platform::PrinterInfo5>(
          {.firstBuffer = kFirstEnumBuffer, .reservedRecordSize = platform::kPrinterInfo5Size});
  std::vector<std::string> names;
  names.reserve(printers.size());
  for (const platform::PrinterInfo5& printer : printers) names.push_back(printer.printerName);
  return names;
}

}  // namespace

bool TfrmMain::SeedDriverTable() {
  if (!SettingsFile) OpenSettingsFile();
  std::optional<std::string> line = UpdaterStrings().Load(kStringFirstDriverLine, kStringBuffer);
  if (!line) {
    const std::string kInitFailed = UiText("初期化に失敗しました。");
    ShowMessageBox(0, kInitFailed, Application().Title, MB_OK);
    view_.Terminate();
    return false;
  }
  const std::string firstKey = line->substr(0, line->find('='));
  const std::string seeded = SettingsFile->ReadString(kDriverTableSection, firstKey, "?");
  if (!platform::EqualsNoCase(seeded, "?")) return true;
  for (int n = kStringFirstDriverLine; n <= kStringLastDriverLine; ++n) {
    line = UpdaterStrings().Load(n, kStringBuffer);
    if (!line) break;
    const size_t equals = line->find('=');
    const std::string key = line->substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : line->substr(equals + 1);
    SettingsFile->WriteString(kDriverTableSection, key, value);
  }
  return true;
}

void TfrmMain::LoadIcons() {
  imglstIcons.Clear();
  imglstIcons.AddSystemPrinterIcon(kGenericPrinterIcon);
  for (int n = 1; n <= kMaxModelIcons; ++n) {
    if (imglstIcons.AddResourceIcon(kGenericPrinterIcon + n) < 0) break;
  }
}

bool TfrmMain::ReadPrinterDetails(const std::string& printerName, platform::PrinterInfo2* info) {
  if (const auto known = snapshot_.find(platform::FoldCase(printerName));
      known != snapshot_.end()) {
    *info = known->second;
    return true;
  }
  platform::Spooler& spooler = platform::spooler();
  platform::PrinterHandle printer = 0;
  if (!spooler.OpenPrinter(printerName, &printer, nullptr)) return false;
  uint32_t needed = 0;
  spooler.GetPrinter(printer, 0, &needed, info);
  const bool read = needed > 0 && spooler.GetPrinter(printer, needed, &needed, info);
  spooler.ClosePrinter(printer);
  return read;
}

void TfrmMain::TakePrinterSnapshot() {
  snapshot_.clear();
  std::vector<platform::PrinterInfo2> printers =
      platform::EnumerateAllPrinters<platform::PrinterInfo2>();
  snapshot_.reserve(printers.size());
  for (platform::PrinterInfo2& printer : printers) {
    snapshot_.emplace(platform::FoldCase(printer.printerName), std::move(printer));
  }
}

std::string TfrmMain::DriverTableValue(const std::string& driver) {
  if (!refreshing_) return SettingsFile->ReadString(kDriverTableSection, driver, "?");
  const std::string folded = platform::FoldCase(driver);
  auto known = driverValues_.find(folded);
  if (known == driverValues_.end()) {
    known =
        driverValues_.emplace(folded, SettingsFile->ReadString(kDriverTableSection, driver, "?"))
            .first;
  }
  return known->second;
}

bool TfrmMain::ReadPrinterFacts(const std::string& printerName, TPrinterFacts* facts) {
  platform::PrinterInfo2 info;
  if (!ReadPrinterDetails(printerName, &info)) return false;
  TPrinterFacts read;
  read.Read = true;
  read.Driver = info.driverName;
  read.Port = info.portName;
  read.Location = info.location;
  read.Comment = OneLineComment(info.comment);

  std::string entry = DriverTableValue(info.driverName);
  if (!platform::EqualsNoCase(entry, "?")) {
    if (entry.size() > kRowValueBuffer - 1) entry.resize(kRowValueBuffer - 1);
    const std::vector<std::string> fields = CommaFields(entry);
    read.IconField = fields.empty() ? "" : fields[0];
    read.TakesCommand = fields.size() > 1 && LeadingInteger(fields[1]) == 1;
    read.KnownDriver = true;
  }
  *facts = std::move(read);
  return true;
}

bool TfrmMain::ReadPrinterFacts(const std::string& printerName, std::vector<std::string>& facts) {
  TListItem row;
  if (!ReadPrinterFacts(printerName, &row.Facts)) return false;
  const std::vector<std::string> texts = row.SubItems();
  facts.insert(facts.end(), texts.begin(), texts.end());
  return true;
}

int TfrmMain::PortKind(const TListItem& row) const {
  const std::string& port = row.Facts.Port;
  if (port.find(',') != std::string::npos) return PortSeveral;
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (platform::EqualsNoCase(port, std::string("LPT") + digit + ":")) return PortParallel;
  }
  return PortOther;
}

bool TfrmMain::IsPackageDriver(const TListItem& row) const {
  const TStringList& targets = Document->TargetDrivers;
  if (targets.Count() == 0) return true;
  for (const std::string& target : targets.Items()) {
    if (target == row.Facts.Driver) return true;
  }
  return false;
}

void TfrmMain::RegisterPackagePrinters(const std::string& packageFileName,
                                       const TStringList& entries) {
  if (!SettingsFile) OpenSettingsFile();
  const std::string packageFolder = platform::HostFolderOf(packageFileName);
  const std::string programFolder = ProgramFolder();
  bool accepting = true;
  for (int i = 0; i < entries.Count(); ++i) {
    const std::string name = entries.Names(i);
    if (!IsPlainAsciiName(name)) accepting = false;
    if (!accepting) continue;
    std::string value = entries.ValueFromIndex(i);
    if (value.size() > kPackageValueBuffer - 1) value.resize(kPackageValueBuffer - 1);
    SettingsFile->WriteString(kDriverTableSection, name, value);
    const std::string iconFile = value.substr(0, value.find(','));
    if (IsBareFileName(iconFile) && !IsProgramFile(iconFile)) {
      CopyPackageIcon(packageFolder, iconFile, programFolder);
    }
  }
}

void TfrmMain::lstvwPrintersChange(const TListItem& item) {
  pnlSelected = item.Caption;
  view_.TextsChanged();
}

void TfrmMain::lstvwPrintersPaint() {
  lstvwPrinters.OnChange = nullptr;
  if (!SeedDriverTable()) {
    lstvwPrinters.OnChange = [this](const TListItem& item) { lstvwPrintersChange(item); };
    return;
  }
  const int previousCursor = SetHourglass();
  lstvwPrinters.Visible = false;
  TPrinter printer;
  lstvwPrinters.Clear();
  LoadIcons();

  std::vector<std::string> names;
  try {
    names = EnumeratePrinterNames();
  } catch (const std::bad_alloc&) {
    const std::string kNoMemory = UiText(
        "メモリ不足のためプリンタを取得できません。\n"
        "その他のアプリケーションを終了して、メモリの空き容量を確保してください。");
    MessageBoxAlways(kNoMemory, MB_ICONERROR, 0);
    lstvwPrinters.OnChange = [this](const TListItem& item) { lstvwPrintersChange(item); };
    ShowRefreshedList(previousCursor);
    return;
  }
  TakePrinterSnapshot();
  refreshing_ = true;
  for (const std::string& name : names) AddPrinterRow(name);
  refreshing_ = false;
  snapshot_.clear();
  driverValues_.clear();

  lstvwPrinters.OnChange = [this](const TListItem& item) { lstvwPrintersChange(item); };
  ReselectAfterRefresh();
  if (lstvwPrinters.SelectedIndex() == TListView::kNone && lstvwPrinters.Count() > 0) {
    const int position = printer.PrinterIndex();
    const bool found = position >= 0 && position < lstvwPrinters.Count();
    lstvwPrinters.Select(found ? position : lstvwPrinters.Count() - 1);
  }
  ShowRefreshedList(previousCursor);
}

void TfrmMain::AddPrinterRow(const std::string& name) {
  TListItem& row = lstvwPrinters.Add(name);
  if (!ReadPrinterFacts(name, &row.Facts)) row.Facts = TPrinterFacts();
  LoadRowIcon(row);
  row.ImageIndex = DecimalOrZero(row.Facts.IconField);
  row.Cut = DimReasons(row).Any();
}

TDimReasons TfrmMain::DimReasons(const TListItem& row) const {
  TDimReasons reasons;
  reasons.UnknownDriver = !row.Facts.KnownDriver;
  reasons.NeedsParallelPort = PortKind(row) != PortParallel && !row.Facts.TakesCommand;
  reasons.NotPackageDriver = !IsPackageDriver(row);
  return reasons;
}

void TfrmMain::LoadRowIcon(TListItem& row) {
  std::string& iconField = row.Facts.IconField;
  if (!IsBareFileName(iconField)) return;
  const std::string path = ProgramFolder() + iconField;
  if (!platform::system().FileExists(path)) return;
  const int index = imglstIcons.AddIconFile(platform::HostPath(path));
  iconField = index < 0 ? "0" : std::to_string(index);
}

void TfrmMain::ReselectAfterRefresh() {
  for (int i = 0; i < lstvwPrinters.Count(); ++i) {
    if (platform::EqualsNoCase(lstvwPrinters.Item(i).Caption, pnlSelected)) {
      lstvwPrinters.Select(i);
      return;
    }
  }
}

void TfrmMain::ShowRefreshedList(int previousCursor) {
  lstvwPrinters.Visible = true;
  lstvwPrinters.SortByCaption();
  RestoreCursor(previousCursor);
}

}  // namespace updater
