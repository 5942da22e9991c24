#include "setuplib/core/SystemErrorBox.h"

#include <cstdio>
#include <string>

#include "classlib/MessageBox.h"
#include "platform/CodePage.h"
#include "platform/errors/SystemErrorText.h"

namespace setuplib {

namespace {

constexpr size_t kSystemTextMax = 259;

const std::string& ProblemTitle() {
  static const std::string title = platform::Utf8ToCp932("問題");
  return title;
}

}  // namespace

void ShowSystemError(intptr_t ownerWindow, uint32_t errorCode) {
  const std::string text = platform::SystemErrorText(errorCode).substr(0, kSystemTextMax);
  char message[512];
  std::snprintf(message, sizeof message, "%s(%d)", text.c_str(), static_cast<int>(errorCode));
  ShowMessageBox(static_cast<uintptr_t>(ownerWindow), message, ProblemTitle(), MB_ICONERROR);
}

void ShowInfErrorLine(intptr_t ownerWindow, uint32_t line) {
  static const std::string format =
      platform::Utf8ToCp932("ｾｯﾄｱｯﾌﾟ情報が正しくありません。：%d行目");
  char message[256];
  std::snprintf(message, sizeof message, format.c_str(), static_cast<int>(line));
  ShowMessageBox(static_cast<uintptr_t>(ownerWindow), message, ProblemTitle(), MB_OK);
}

}  // namespace setuplib
