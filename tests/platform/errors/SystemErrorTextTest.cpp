/*
 * Checks that SystemErrorText gives each code in kPlatformErrorCodes its own message, and that
 * codes without text share one general message. The first two tests run in the default language,
 * where texts are code page 932, and the third runs under an English ScopedLanguage, where texts
 * are ASCII.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/errors/SystemErrorText.h"
#include "tests/support/ScopedLanguage.h"

namespace {

using platform::SystemErrorText;

TEST(SystemErrorText, EveryNumberThePlatformGivesHasJapaneseText) {
  // The next test confirms that 0x12345678 has no text of its own. Its message is therefore the
  // general one, and every known code must differ from it.
  const std::string general = SystemErrorText(0x12345678);
  for (uint32_t code : platform::kPlatformErrorCodes) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(platform::HasSystemErrorText(code));
    const std::string text = SystemErrorText(code);
    EXPECT_NE(text, general);
    // One line of code page 932 that converts back without loss, within the 259 bytes shown.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(platform::Cp932ToUtf8(text).find('?'), std::string::npos);
    EXPECT_LT(text.size(), 260u);
    // A Japanese message starts with a double-byte lead byte, so a text that begins with an ASCII
    // character fails here.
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
  // 99999 is another code without text, so it yields the same general message as 0x12345678.
  EXPECT_EQ(SystemErrorText(99999), SystemErrorText(0x12345678));
}

TEST(SystemErrorText, EveryNumberThePlatformGivesHasEnglishTextToo) {
  // English applies only inside this test. The loop then holds each message to plain ASCII rather
  // than code page 932.
  testsupport::ScopedLanguage english(platform::Language::kEnglish);
  const std::string general = SystemErrorText(0x12345678);
  EXPECT_EQ(general, "An unknown error occurred.");
  for (uint32_t code : platform::kPlatformErrorCodes) {
    SCOPED_TRACE(code);
    const std::string text = SystemErrorText(code);
    EXPECT_NE(text, general);
    // One line of plain ASCII, a sentence, within the 259 bytes shown.
    EXPECT_TRUE(
        std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; }));
    EXPECT_EQ(text.back(), '.');
    EXPECT_LT(text.size(), 260u);
  }
  EXPECT_EQ(SystemErrorText(2), "The file does not exist.");
  EXPECT_EQ(SystemErrorText(1722),
            "A service that is needed, such as the spooler, is not running.");
}

}  // namespace
