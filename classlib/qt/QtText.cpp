/*
 * Converts between the programs' code page 932 strings and QString through UTF-8, and looks up a
 * form's Japanese text in the language of the process.
 */
#include "classlib/qt/QtText.h"

#include "platform/CodePage.h"

QString FromCp932(const std::string& cp932) {
  return QString::fromStdString(platform::Cp932ToUtf8(cp932));
}

std::string ToCp932(const QString& text) { return platform::Utf8ToCp932(text.toStdString()); }

QString FormText(const platform::TextCatalogue& english, const char* utf8) {
  return QString::fromUtf8(english.Utf8(utf8, platform::CurrentLanguage()));
}
