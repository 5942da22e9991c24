/*
 * Helpers for the INF tests. WriteInf stores a file under the test root and returns its C:\SRC
 * path, and OpenInf opens it in Windows 4 style and expects success. SectionLines walks a
 * section's lines and rebuilds each one as its key and values.
 */
#include "tests/platform/setupapi/InfHelpers.h"

#include <gtest/gtest.h>

#include "platform/SystemRoot.h"
#include "tests/support/TempRoot.h"

namespace setupapitest {

using platform::setupApi;

std::string WriteInf(const std::string& name, const std::string& text) {
  testsupport::WriteFile(platform::RootPath("SRC") + "/" + name, text);
  return "C:\\SRC\\" + name;
}

std::vector<std::string> SectionLines(platform::InfHandle inf, const std::string& section) {
  std::vector<std::string> lines;
  platform::InfContext context;
  bool more = setupApi().SetupFindFirstLine(inf, section, std::nullopt, &context);
  while (more) {
    std::string key;
    // Fails for a line without a key, which is then rendered as its values alone. All fields are
    // read into 4096-character buffers.
    const bool hasKey = setupApi().SetupGetStringField(context, 0, 4096, &key, nullptr);
    std::string values;
    const uint32_t count = setupApi().SetupGetFieldCount(context);
    for (uint32_t i = 1; i <= count; ++i) {
      std::string value;
      EXPECT_TRUE(setupApi().SetupGetStringField(context, i, 4096, &value, nullptr));
      values += (i == 1 ? "" : ",") + value;
    }
    std::string text;
    EXPECT_TRUE(setupApi().SetupGetLineText(context, 4096, &text, nullptr));
    EXPECT_EQ(text, values);  // the line text is the values joined
    lines.push_back(hasKey ? key + "=" + values : values);
    more = setupApi().SetupFindNextLine(context, &context);
  }
  return lines;
}

platform::InfHandle OpenInf(const std::string& path) {
  // 99 must be overwritten with 0 when the open succeeds.
  uint32_t errorLine = 99;
  const platform::InfHandle inf =
      setupApi().SetupOpenInfFile(path, platform::kInfStyleWin4, &errorLine);
  EXPECT_NE(inf, platform::kInvalidInfHandle) << path;
  EXPECT_EQ(errorLine, 0u);
  return inf;
}

}  // namespace setupapitest
