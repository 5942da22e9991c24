// The updater's settings (KESTRUP.INI, section "KESTRUP.INI") and its download log (DownLoad.log
// in the program's folder), both profile files written through the profile functions at once.
//
// "WindowPos" holds the outer frame's left, top, width and height. The log's section name is the
// local date and time in the Japanese regional formats ("2000/01/15 09:30:00") whatever the
// machine's locale.
#include <cstdio>
#include <ctime>

#include "platform/CodePage.h"
#include "updater/core/CommaFields.h"
#include "updater/core/MainWindow.h"
#include "updater/core/UpdaterStrings.h"

namespace updater {

namespace {

constexpr const char* kMainSection = "KESTRUP.INI";
constexpr int kDefaultColumnWidths[kColumnCount] = {200, 60, 50, 40, 120};
constexpr size_t kWindowPosLimit = 256;

std::string ColumnKey(int column) { return "Column" + std::to_string(column); }

int IntegerOrZero(const std::vector<std::string>& fields, size_t index) {
  int value = 0;
  if (index < fields.size() && TryStrToInt(fields[index], &value)) return value;
  return 0;
}

std::string DateTimeText(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace

void TfrmMain::OpenSettingsFile() { SettingsFile = std::make_unique<TIniFile>(kSettingsFileName); }

void TfrmMain::LoadSettings() {
  if (!SettingsFile) OpenSettingsFile();
  Appearance = SettingsFile->ReadBool(kMainSection, "Appearance", true) ? 1 : 0;
  MessagesEnabled = SettingsFile->ReadBool(kMainSection, "ShowMessage", true) ? 1 : 0;
  CommandEnabled = SettingsFile->ReadBool(kMainSection, "EnableCommand", true) ? 1 : 0;
  for (int n = 0; n < kColumnCount; ++n) {
    ColumnWidths[n] =
        SettingsFile->ReadInteger(kMainSection, ColumnKey(n), kDefaultColumnWidths[n]);
    view_.SetColumnWidth(n, ColumnWidths[n]);
  }
  const std::string position = SettingsFile->ReadString(kMainSection, "WindowPos", "?");
  if (platform::EqualsNoCase(position, "?") || position.size() >= kWindowPosLimit) return;
  const std::vector<std::string> fields = CommaFields(position);
  PosLeft = IntegerOrZero(fields, 0);
  PosTop = IntegerOrZero(fields, 1);
  PosWidth = IntegerOrZero(fields, 2);
  PosHeight = IntegerOrZero(fields, 3);
  view_.SetLeft(PosLeft);
  view_.SetTop(PosTop);
  view_.SetWidth(PosWidth);
  view_.SetHeight(PosHeight);
}

void TfrmMain::SaveSettings() {
  if (!SettingsFile) OpenSettingsFile();
  const TBounds bounds = view_.Bounds();
  SettingsFile->WriteString(kMainSection, "WindowPos",
                            std::to_string(bounds.Left) + "," + std::to_string(bounds.Top) + "," +
                                std::to_string(bounds.Width) + "," + std::to_string(bounds.Height));
  for (int n = 0; n < kColumnCount; ++n) {
    SettingsFile->WriteString(kMainSection, ColumnKey(n), std::to_string(view_.ColumnWidth(n)));
  }
}

void TfrmMain::WriteDownloadLog() {
  const std::string section = DateTimeText(Now());
  const std::string logPath = ProgramFolder() + kLogFileName;
  // The package's host path as text of the log, which is code page 932 throughout.
  const std::string key =
      (Document ? platform::HostToCp932(Document->FileName) : std::string()) + "," + pnlFileState;
  std::string value;
  if (const TListItem* row = lstvwPrinters.Selected()) {
    value = row->Caption + "," + row->Facts.Port;
  }
  // A log that cannot be written changes nothing about the download's outcome.
  TIniFile(logPath).WriteString(section, key, value);
}

}  // namespace updater
