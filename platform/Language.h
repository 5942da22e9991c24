// The language of the texts a person reads: Japanese, as the programs were designed, or English.
//
// It comes from the locale as gettext orders the variables: the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty. A locale that starts with "ja" is Japanese; any other, "C" and
// "POSIX" and no locale at all included, is English. QZ_LANGUAGE ("ja" or "en") forces either
// one whatever the locale says.
//
// The language changes only texts shown to a person. Bytes sent to printers, the job's document
// name, file names, the keys and values of profile files and logs, exit statuses and JSON keys
// are the same in both.
#pragma once

namespace platform {

enum class Language { kJapanese, kEnglish };

// The language that an environment asks for; `variable` reads one of its variables (nullptr
// when it is not set).
Language LanguageFromEnvironment(const char* (*variable)(const char* name));

// The language of this process: read once from its environment, unless set.
Language CurrentLanguage();
// Fixes the language of this process (a test runs one story in both languages).
void SetLanguage(Language language);

}  // namespace platform
