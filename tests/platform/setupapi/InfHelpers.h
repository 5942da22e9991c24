// Helpers of the Setup API tests: INF files written into the test's root, and the lines of a
// section read back through the service as "key=value,value" texts.
#pragma once

#include <string>
#include <vector>

#include "platform/setupapi/SetupApi.h"

namespace setupapitest {

inline const std::string kVersionNt = "[Version]\r\nSignature=\"$Windows NT$\"\r\n";

// Writes `text` as C:\SRC\<name> and returns that Windows path.
std::string WriteInf(const std::string& name, const std::string& text);

// Every line of the section as field 0 "=" its values joined by ",", read with
// SetupFindFirstLine/NextLine and the field calls (and checked against the line text); a line
// whose field 0 cannot be read (it has no key) as its values alone.
std::vector<std::string> SectionLines(platform::InfHandle inf, const std::string& section);

// Opens the file in Windows 4 style; fails the test when it does not open.
platform::InfHandle OpenInf(const std::string& path);

}  // namespace setupapitest
