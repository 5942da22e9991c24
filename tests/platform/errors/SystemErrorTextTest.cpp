#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/errors/SystemErrorText.h"

namespace {

using platform::SystemErrorText;

TEST(SystemErrorText, EveryNumberThePlatformGivesHasJapaneseText) {
  const uint32_t produced[] = {platform::kErrorFileNotFound,
                               platform::kErrorPathNotFound,
                               platform::kErrorAccessDenied,
                               platform::kErrorInvalidHandle,
                               platform::kErrorNotEnoughMemory,
                               17,
                               platform::kErrorWriteFault,
                               platform::kErrorReadFault,
                               platform::kErrorSharingViolation,
                               platform::kErrorHandleEof,
                               platform::kErrorFileExists,
                               platform::kErrorInvalidParameter,
                               platform::kErrorDiskFull,
                               platform::kErrorCallNotImplemented,
                               platform::kErrorInsufficientBuffer,
                               platform::kErrorInvalidName,
                               platform::kErrorAlreadyExists,
                               234,
                               platform::kErrorNoMoreItems,
                               267,
                               platform::kErrorInvalidFlags,
                               1052,
                               platform::kErrorServiceRequestTimeout,
                               platform::kErrorServiceAlreadyRunning,
                               platform::kErrorServiceDoesNotExist,
                               platform::kErrorServiceCannotAcceptControl,
                               platform::kErrorServiceNotActive,
                               1065,
                               1223,
                               platform::kErrorTimeout,
                               platform::kRpcServerUnavailable,
                               platform::kErrorInvalidPrinterName,
                               platform::kErrorPrinterAlreadyExists,
                               platform::kErrorUnknownPort,
                               platform::kErrorUnknownPrinterDriver,
                               platform::kErrorUnknownPrintProcessor,
                               platform::kErrorPrinterDriverAlreadyInstalled,
                               platform::kErrorInvalidDatatype,
                               platform::kErrorPrintMonitorAlreadyInstalled,
                               platform::kErrorExpectedSectionName,
                               platform::kErrorBadSectionNameLine,
                               platform::kErrorSectionNameTooLong,
                               platform::kErrorGeneralSyntax,
                               platform::kErrorWrongInfStyle,
                               platform::kErrorSectionNotFound,
                               platform::kErrorLineNotFound};
  const std::string general = SystemErrorText(0x12345678);
  for (uint32_t code : produced) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(platform::HasSystemErrorText(code));
    const std::string text = SystemErrorText(code);
    EXPECT_NE(text, general);
    // One line of code page 932 that converts back without loss, within the 259 bytes shown.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(platform::Cp932ToUtf8(text).find('?'), std::string::npos);
    EXPECT_LT(text.size(), 260u);
    EXPECT_TRUE(platform::IsDbcsLeadByte(static_cast<unsigned char>(text[0])));
  }
}

TEST(SystemErrorText, KnownTextsAndTheGeneralOne) {
  EXPECT_EQ(platform::Cp932ToUtf8(SystemErrorText(2)), "ファイルが存在しません。");
  EXPECT_EQ(platform::Cp932ToUtf8(SystemErrorText(1722)),
            "スプーラなど必要なサービスが動作していません。");
  EXPECT_FALSE(platform::HasSystemErrorText(0x12345678));
  EXPECT_EQ(platform::Cp932ToUtf8(SystemErrorText(0x12345678)),
            "原因の分からないエラーが起きました。");
  EXPECT_EQ(SystemErrorText(99999), SystemErrorText(0x12345678));
}

}  // namespace
