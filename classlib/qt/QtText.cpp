#include "classlib/qt/QtText.h"

#include "platform/CodePage.h"

QString FromCp932(const std::string& cp932) {
  return QString::fromStdString(platform::Cp932ToUtf8(cp932));
}

std::string ToCp932(const QString& text) { return platform::Utf8ToCp932(text.toStdString()); }
