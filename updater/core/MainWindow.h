// The updater's main window, TfrmMain, as logic: the state a download reads (the package, the
// chosen queue, the switches), the printer list and its driver table, the settings and the
// download log, the command line, the automatic mode and the two kinds of message box. The window
// itself is a Qt form (updater/qt/MainWindowForm.h) that shows this state through TMainWindowView
// and calls the handlers below on the person's actions; a test drives the same handlers with no
// window.
//
// The handlers take no sender: none of them uses it. The members are grouped by where they are
// defined: MainWindow.cpp (the window), MainWindowPrinters.cpp (the printer list),
// MainWindowSettings.cpp (the settings and the log), DownloadCommand.cpp (the download command).
//
// Chosen here: the icons of the list live in the image list object (TImageList) rather than in
// icon handles of the window; the queue name is a string of any length.
//
// Chosen here: the package's path stays the host's bytes (edtFileName, the package's FileName),
// so that it opens whatever its encoding; the file-name panel and the download log get it as
// code page 932 text, a character that code page 932 cannot carry spelled "%XX"
// (platform::HostToCp932), never the path's UTF-8 bytes read as code page 932.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "classlib/TIniFile.h"
#include "platform/spooler/Spooler.h"
#include "updater/core/FirmwarePackage.h"
#include "updater/core/ListView.h"
#include "updater/core/MainWindowView.h"

namespace updater {

class TMessageDialog;
class TProgressDialog;

// What a row's port text names.
inline constexpr int PortParallel = 1;  // LPT1: to LPT9:
inline constexpr int PortOther = 2;
inline constexpr int PortSeveral = 3;

// Help contexts.
inline constexpr uint32_t kHelpMain = 0;
inline constexpr uint32_t kHelpVersion = 1001;

// The section of the settings file that holds the driver table.
inline constexpr const char* kDriverTableSection = "Printers";

// Why a printer list row is dimmed (unfit for a download); none holds for a row drawn plainly.
struct TDimReasons {
  bool UnknownDriver = false;      // the driver is not in the driver table
  bool NeedsParallelPort = false;  // not on LPT1: to LPT9:, and the model lacks the command
  bool NotPackageDriver = false;   // not one of the opened package's target drivers
  bool Any() const { return UnknownDriver || NeedsParallelPort || NotPackageDriver; }
};

// The warning the download command gives before sending to a row that does not look fit.
struct TDownloadWarning {
  std::string Text;  // code page 932, the question to go on included
  uint16_t HelpContext = 0;
};

// The outcome of a download status code as a message box shows it.
struct TResultMessage {
  std::string Text;  // code page 932
  uint32_t IconFlag = 0;
  uint32_t HelpContext = 0;
};
TResultMessage ResultMessage(uint16_t status);

// The command line as the updater reads it: the first argument that is not a switch names a
// package; a switch is "/" followed by letters alone.
struct TCommandLine {
  bool HasPackage = false;
  std::string Package;
  bool NoMessages = false;  // "/NM", any case
  bool NoCommand = false;   // "/NC"
};
bool IsSwitch(const std::string& argument);
TCommandLine ReadCommandLine(const std::vector<std::string>& arguments);

class TfrmMain {
 public:
  // `arguments`: the command line without the program name, the host's bytes.
  TfrmMain(TMainWindowView& view, TImageList& imglstIcons, std::vector<std::string> arguments);
  virtual ~TfrmMain();
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  // --- the window (MainWindow.cpp) ---
  void FormCreate();
  // True: the window may close (it always may).
  bool FormCloseQuery();
  void FileOpen();
  void OpenPackage(const std::string& fileName);
  void ReleasePackage();
  void ParseCommandLine();
  void RunAutomatic();
  void DisplayVersion();
  void MA_HelpClick();
  void MF_ExitClick();
  void HelpRequest(uint32_t context);
  // The system's settings changed (printers added or removed, a new default printer).
  void WmWininiChange();
  void edtFileNameChange();
  // Sets the text of edtFileName; its change handler follows.
  void SetFileNameText(const std::string& text);

  int MessageBoxOptional(const std::string& text, uint16_t style, uint16_t helpContext);
  int MessageBoxAlways(const std::string& text, uint16_t style, uint16_t helpContext);

  // --- the download command (DownloadCommand.cpp) ---
  // The dialogs the download command shows; the program makes them after the window, since the
  // progress dialog reads the window's download state. Without them ExecDownload does nothing.
  void SetDownloadDialogs(TMessageDialog& dialog, TProgressDialog& progress);
  void ExecDownload();
  // The first fitness warning that holds for the row, if any.
  std::optional<TDownloadWarning> DownloadWarning(const TListItem& row) const;

  // --- the printer list (MainWindowPrinters.cpp) ---
  void lstvwPrintersPaint();
  void lstvwPrintersChange(const TListItem& item);
  // False when the driver table cannot be seeded (the application is then ending).
  bool SeedDriverTable();
  void LoadIcons();
  // The queue's facts; false when its details cannot be read (`facts` is then unchanged).
  bool ReadPrinterFacts(const std::string& printerName, TPrinterFacts* facts);
  // The same facts appended as the row's sub-item texts.
  bool ReadPrinterFacts(const std::string& printerName, std::vector<std::string>& facts);
  int PortKind(const TListItem& row) const;
  bool IsPackageDriver(const TListItem& row) const;
  TDimReasons DimReasons(const TListItem& row) const;
  void RegisterPackagePrinters(const std::string& packageFileName, const TStringList& entries);

  // --- settings and log (MainWindowSettings.cpp) ---
  void OpenSettingsFile();
  void LoadSettings();
  void SaveSettings();
  void WriteDownloadLog();

  // --- components ---
  TListView lstvwPrinters;
  TImageList& imglstIcons;
  std::string lblFileName;
  std::string lblSelected;
  std::string btnBrowse;
  std::string btnExec;
  std::string edtFileName;  // the package's file name, a host path; hidden
  std::string pnlFileName;  // that name as code page 932 text (platform::HostToCp932)
  std::string pnlFileState;
  std::string pnlSelected;
  std::string OpenDialogFilter;
  std::string OpenDialogFileName;

  // --- state ---
  std::unique_ptr<TIniFile> SettingsFile;
  int32_t PosLeft = 0;
  int32_t PosTop = 0;
  int32_t PosWidth = 0;
  int32_t PosHeight = 0;
  int32_t ColumnWidths[kColumnCount] = {};
  int32_t CommandEnabled = 1;
  int32_t Appearance = 1;
  int32_t PrinterTakesCommand = 0;
  int32_t InitializeMemory = 1;
  // The optional message boxes are shown while this is 1 (setting "ShowMessage", switch /NM).
  int32_t MessagesEnabled = 1;
  std::string PrinterName;
  uint16_t DownloadStatus = kStatusSuccess;
  std::unique_ptr<TMyDocumentFile> Document;

  // The clock of the download log's entries.
  std::function<std::time_t()> Now = [] { return std::time(nullptr); };

  TMainWindowView& View() { return view_; }

  // The hourglass over the whole screen; returns the cursor it replaced.
  int SetHourglass();
  void RestoreCursor(int previous);

 private:
  bool ReadPrinterDetails(const std::string& printerName, platform::PrinterInfo2* info);
  std::string DriverTableValue(const std::string& driver);
  void TakePrinterSnapshot();
  void AddPrinterRow(const std::string& name);
  void LoadRowIcon(TListItem& row);
  void ReselectAfterRefresh();
  void ShowRefreshedList(int previousCursor);
  std::string ProgramFolder() const;

  TMainWindowView& view_;
  TMessageDialog* DlgMsgBox = nullptr;
  TProgressDialog* frmPrntView = nullptr;
  std::vector<std::string> arguments_;
  // The level-2 records of every queue, by folded name, while a refresh runs.
  std::unordered_map<std::string, platform::PrinterInfo2> snapshot_;
  // The driver table's values read so far, by folded driver name, while a refresh runs.
  std::unordered_map<std::string, std::string> driverValues_;
  bool refreshing_ = false;
};

}  // namespace updater
