// Text as Qt shows it. The programs carry code page 932 bytes; the conversion happens only here,
// at the moment a text is shown or read back from a control.
#pragma once

#include <QString>
#include <string>

#include "platform/TextCatalogue.h"

QString FromCp932(const std::string& cp932);
std::string ToCp932(const QString& text);

// A form's own text, written in Japanese (UTF-8), in the language of the process: under English
// its form in `english`, the program's catalogue.
QString FormText(const platform::TextCatalogue& english, const char* utf8);

namespace classlib {
// The English forms of the class library's own texts (po/classlib/en.po).
const platform::TextCatalogue& EnglishCatalogue();
}  // namespace classlib
