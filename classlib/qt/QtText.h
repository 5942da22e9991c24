// Text as Qt shows it. The programs carry code page 932 bytes; the conversion happens only here,
// at the moment a text is shown or read back from a control.
#pragma once

#include <QString>
#include <string>

QString FromCp932(const std::string& cp932);
std::string ToCp932(const QString& text);
