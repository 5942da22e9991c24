/*
 * Shows the setup library's error boxes under one translated title: the system's text with the
 * error number, or the line where an INF file failed to parse.
 */
#include "setuplib/core/SystemErrorBox.h"

#include <cstdio>
#include <string>

#include "classlib/MessageBox.h"
#include "platform/errors/SystemErrorText.h"
#include "setuplib/core/SetupStrings.h"

namespace setuplib {

namespace {

constexpr size_t kSystemTextMax = 259;

std::string ProblemTitle() { return UiText("問題"); }

}  // namespace

void ShowSystemError(intptr_t ownerWindow, uint32_t errorCode) {
  // Cutting the text to 259 characters keeps the text plus "(number)" within the 512-byte buffer.
  const std::string text = platform::SystemErrorText(errorCode).substr(0, kSystemTextMax);
  char message[512];
  std::snprintf(message, sizeof message, "%s(%d)", text.c_str(), static_cast<int>(errorCode));
  ShowMessageBox(static_cast<uintptr_t>(ownerWindow), message, ProblemTitle(), MB_ICONERROR);
}

void ShowInfErrorLine(intptr_t ownerWindow, uint32_t line) {
  const std::string format = UiText("ｾｯﾄｱｯﾌﾟ情報が正しくありません。：%d行目");
  char message[256];
  // The translated format must keep exactly one %d, because the line number is its only argument.
  std::snprintf(message, sizeof message, format.c_str(), static_cast<int>(line));
  ShowMessageBox(static_cast<uintptr_t>(ownerWindow), message, ProblemTitle(), MB_OK);
}

}  // namespace setuplib
