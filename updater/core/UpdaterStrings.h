// The updater's string table and the texts it shows, held in code page 932.
#pragma once

#include <string>

#include "classlib/TStringTable.h"
#include "platform/TextCatalogue.h"

namespace updater {

// Lines of the driver table that the program seeds: string 1, 2, ... up to the first missing one.
inline constexpr int kStringFirstDriverLine = 1;
inline constexpr int kStringLastDriverLine = 255;
inline constexpr int kStringOpenFilter = 50;
inline constexpr int kStringInitializeMemory = 1031;
inline constexpr int kStringKeepMemory = 1032;

TStringTable& UpdaterStrings();

// The English forms of the updater's texts (po/updater/en.po).
const platform::TextCatalogue& EnglishCatalogue();
// A text the updater shows, written in Japanese (UTF-8), in `language` (code page 932).
std::string UiText(const char* utf8, platform::Language language = platform::CurrentLanguage());

// "ORVELLA Color Lumetra QZﾊﾞｰｼﾞｮﾝｱｯﾌﾟ": the caption of every window and message box.
const std::string& UpdaterTitle();

// The program's folder name below PROGRAMS in the system root.
inline constexpr const char* kUpdaterProgram = "KESTRUP";
// The settings file, in the Windows directory.
inline constexpr const char* kSettingsFileName = "KESTRUP.INI";
// The help file in the program's folder.
inline constexpr const char* kHelpFileName = "KESTRUP.HLP";
// The download log in the program's folder.
inline constexpr const char* kLogFileName = "DownLoad.log";

}  // namespace updater
