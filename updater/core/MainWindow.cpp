/*
 * Holds the window's own handlers: mapping a download status to a message, reading the command
 * line, setting up the form's state, opening and releasing a package, and showing message boxes.
 * FormCreate works in a fixed order: open-dialog filter, icons, printer list, settings file,
 * settings, command line, then the automatic run when Appearance is 0. Opening a package replaces
 * Document, shows the package's name, description and version, registers its printers and repaints
 * the list. Optional message boxes stay silent while MessagesEnabled is 0.
 */
#include "updater/core/MainWindow.h"

#include <cctype>

#include "classlib/Cursor.h"
#include "classlib/MessageBox.h"
#include "classlib/TApplication.h"
#include "platform/CodePage.h"
#include "platform/System.h"
#include "updater/core/UpdaterStrings.h"

namespace updater {

namespace {

// The caption is cut to kCaptionBuffer - 1 characters, 255 here.
constexpr size_t kCaptionBuffer = 256;
constexpr size_t kStringBuffer = 255;

// The descriptor reads "?" as the default for a missing key, so "?" in any case counts as absent.
bool IsShown(const std::string& text) {
  return !text.empty() && !platform::EqualsNoCase(text, "?");
}

}  // namespace

TResultMessage ResultMessage(uint16_t status) {
  const std::string kFinished = UiText("ダウンロードが終了しました。");
  const std::string kOpenFailed = UiText("ファイルのオープンに失敗しました。");
  const std::string kTempFile = UiText("一時ファイルが作成できません。");
  const std::string kBadFile = UiText("ﾌｧｲﾙが開けないか、形式が正しくありません。");
  const std::string kPrinterOpen = UiText("プリンタのオープンに失敗しました。");
  const std::string kSendFailed = UiText("送信に失敗しました。");
  const std::string kNotFirmware = UiText(
      "指定されたファイルは本体制御ソフトウェアのファイル書式ではありません。\n"
      "ダウンロードを実行しても、プリンタが正しくバージョンアップされない可能性があります。");
  const std::string kAborted = UiText("ダウンロードが中断されました。");
  const std::string kFailed = UiText("ダウンロードに失敗しました。");
  // The three printer statuses share help context 2005; only status 32 gets the printer-open text,
  // while 33 and 34 get the send-failed text. A missing data file uses help context 0, and
  // not-firmware or any unknown status uses 9999.
  switch (status) {
    case kStatusSuccess:
      return {kFinished, MB_ICONINFORMATION, 2001};
    case kStatusOpenFailed:
      return {kOpenFailed, MB_ICONERROR, 2002};
    case kStatusTempFileFailed:
      return {kTempFile, MB_ICONERROR, 2004};
    case kStatusDataFileMissing:
      return {kBadFile, MB_ICONERROR, 0};
    case kStatusPrinterOpenFailed:
    case kStatusWriteFailed:
    case kStatusPrintedWithErrors:
      return {status == kStatusPrinterOpenFailed ? kPrinterOpen : kSendFailed, MB_ICONERROR, 2005};
    case kStatusNotFirmware:
      return {kNotFirmware, MB_ICONINFORMATION, 9999};
    case kStatusAborted:
      return {kAborted, MB_ICONERROR, 2008};
    default:
      return {kFailed, MB_ICONERROR, 9999};
  }
}

// "/NM" is a switch. "/" alone is not, and neither is "/tmp/fw.bin", because its later "/" is not
// a letter, so that argument names a package.
bool IsSwitch(const std::string& argument) {
  if (argument.size() < 2 || argument[0] != '/') return false;
  for (size_t i = 1; i < argument.size(); ++i) {
    if (!std::isalpha(static_cast<unsigned char>(argument[i]))) return false;
  }
  return true;
}

TCommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine commandLine;
  for (const std::string& argument : arguments) {
    if (IsSwitch(argument)) {
      // "/NM" matches in any case, but "/NC" only in upper case. Any other switch is ignored.
      if (platform::EqualsNoCase(argument, "/NM")) commandLine.NoMessages = true;
      if (argument == "/NC") commandLine.NoCommand = true;
    } else if (!commandLine.HasPackage) {
      commandLine.HasPackage = true;
      commandLine.Package = argument;
    }
  }
  return commandLine;
}

TfrmMain::TfrmMain(TMainWindowView& view, TImageList& icons, std::vector<std::string> arguments)
    : imglstIcons(icons), view_(view), arguments_(std::move(arguments)) {
  Application().HelpFile = platform::system().GetProgramDirectory(kUpdaterProgram) + kHelpFileName;
  InitializeMemory = 1;
  MessagesEnabled = 1;
  // Document starts as a package with an empty name. Its constructor skips Load for an empty name,
  // so Status stays kStatusOpenFailed and Document is never null.
  Document = std::make_unique<TMyDocumentFile>("");
  PrinterName.clear();
  PrinterTakesCommand = 0;
  CommandEnabled = 1;
  lblFileName = UiText("本体制御ソフトウェア");
  lblSelected = UiText("出力先");
  btnBrowse = UiText("参照(&B)");
  btnExec = UiText("実行(&E)");
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate() {
  OpenDialogFilter = UpdaterStrings().Load(kStringOpenFilter, kStringBuffer).value_or("");
  LoadIcons();
  lstvwPrintersPaint();
  SettingsFile = std::make_unique<TIniFile>(kSettingsFileName);
  // The command line is read after the settings, so /NM and /NC override what the settings loaded.
  LoadSettings();
  ParseCommandLine();
  // The automatic run is handed to the view to start later rather than run inside FormCreate.
  if (Appearance == 0) view_.PostRunAutomatic();
}

bool TfrmMain::FormCloseQuery() {
  view_.ShowNormal();
  // The package is released before the settings are saved. Its destructor deletes the temporary
  // file.
  ReleasePackage();
  SaveSettings();
  return true;
}

void TfrmMain::ParseCommandLine() {
  const TCommandLine commandLine = ReadCommandLine(arguments_);
  // The package is opened before the switches apply: /NM does not hide what the opening shows.
  if (commandLine.HasPackage) {
    OpenDialogFileName = commandLine.Package;
    SetFileNameText(commandLine.Package);
    OpenPackage(commandLine.Package);
  }
  if (commandLine.NoMessages) MessagesEnabled = 0;
  if (commandLine.NoCommand) CommandEnabled = 0;
}

void TfrmMain::RunAutomatic() {
  // Messages are switched off first, so no optional box stops the hidden download before the
  // program ends.
  MessagesEnabled = 0;
  view_.Hide();
  ExecDownload();
  view_.Terminate();
}

void TfrmMain::FileOpen() {
  const std::string remembered = edtFileName;
  // The dialog starts with an empty name. On cancel, the remembered name is restored and Document
  // is left as it was.
  OpenDialogFileName.clear();
  if (std::optional<std::string> chosen = view_.ChooseFile(OpenDialogFilter, OpenDialogFileName)) {
    OpenDialogFileName = *chosen;
    OpenPackage(*chosen);
  } else {
    OpenDialogFileName = remembered;
  }
}

void TfrmMain::OpenPackage(const std::string& fileName) {
  const int previousCursor = SetHourglass();
  // The old package goes first, so its temporary file is deleted before the new load makes
  // another.
  ReleasePackage();
  Document = std::make_unique<TMyDocumentFile>(fileName);
  // Only the not-firmware outcome is shown here. Other statuses stay in Document->Status and show
  // no box.
  if (Document->Status == kStatusNotFirmware) {
    const TResultMessage message = ResultMessage(kStatusNotFirmware);
    MessageBoxOptional(message.Text, static_cast<uint16_t>(message.IconFlag), 9999);
  }
  SetFileNameText(Document->FileName);
  std::string state;
  // For example, description "FW" and version "1.2" give "FW 1.2". A missing description gives
  // "1.2"; a missing version gives "FW " with a trailing blank.
  if (IsShown(Document->Description)) state = Document->Description + " ";
  if (IsShown(Document->Version)) state += Document->Version;
  pnlFileState = state;
  view_.TextsChanged();
  if (Document->PrinterEntries.Count() > 0) {
    RegisterPackagePrinters(Document->FileName, Document->PrinterEntries);
  }
  lstvwPrintersPaint();
  // There is no early return, so the cursor is always restored.
  RestoreCursor(previousCursor);
}

void TfrmMain::ReleasePackage() { Document.reset(); }

void TfrmMain::SetFileNameText(const std::string& text) {
  edtFileName = text;
  edtFileNameChange();
}

void TfrmMain::edtFileNameChange() {
  // edtFileName keeps the host path that opens the package; the panel shows it as text.
  pnlFileName = platform::HostToCp932(edtFileName);
  view_.TextsChanged();
}

void TfrmMain::DisplayVersion() { HelpRequest(kHelpVersion); }

void TfrmMain::MA_HelpClick() { HelpRequest(kHelpMain); }

void TfrmMain::MF_ExitClick() { view_.Terminate(); }

void TfrmMain::WmWininiChange() { lstvwPrintersPaint(); }

int TfrmMain::MessageBoxOptional(const std::string& text, uint16_t style, uint16_t helpContext) {
  // IDOK is returned while messages are off, so callers treat a suppressed box as an acknowledged
  // one.
  if (MessagesEnabled == 0) return IDOK;
  return MessageBoxAlways(text, style, helpContext);
}

int TfrmMain::MessageBoxAlways(const std::string& text, uint16_t style, uint16_t helpContext) {
  MessageBoxRequest request;
  request.owner = view_.WindowHandle();
  request.text = text;
  request.caption = Application().Title.substr(0, kCaptionBuffer - 1);
  request.style = style;
  request.helpContext = helpContext;
  return MessageBoxes().Show(request);
}

std::string TfrmMain::ProgramFolder() const {
  return platform::system().GetProgramDirectory(kUpdaterProgram);
}

int TfrmMain::SetHourglass() { return SetScreenCursor(crHourGlass); }

void TfrmMain::RestoreCursor(int previous) { SetScreenCursor(previous); }

void TfrmMain::HelpRequest(uint32_t context) {
  Application().HelpContext(context, view_.WindowHandle());
}

}  // namespace updater
