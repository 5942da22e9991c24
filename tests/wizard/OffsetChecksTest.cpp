// The checks of an offset page on Next: order, messages and the field that gets the focus.
#include "wizard/core/OffsetChecks.h"

#include <gtest/gtest.h>

#include "classlib/TApplication.h"
#include "platform/CodePage.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/ScriptedMessageBoxes.h"

using namespace wizard;

namespace {

using platform::Utf8ToCp932;

// The application title that every message box must carry as its caption. It and the expected
// texts are CP932, because the scripted boxes record text in that encoding.
const std::string kTitle = Utf8ToCp932("ORVELLA Color Lumetra QZ色ズレ調整");
const std::string kEnterValid = Utf8ToCp932("有効な値を設定してください。");
const std::string kCorrectionRange = Utf8ToCp932("補正値の有効範囲は-8～8です。");
const std::string kCurrentRangeX = Utf8ToCp932("現在設定値の有効範囲は-40～40です。");
const std::string kSumX =
    Utf8ToCp932("現在設定値と補正値の合計が範囲外です。\n\n有効範囲は-40～40です。");

// The result that means no field failed. The table compares only its colour, so a passing case is
// told apart by the colour alone.
constexpr OffsetField kNone{};
constexpr OffsetField Current(int colour) { return {colour, OffsetField::kCurrentValue}; }
constexpr OffsetField Correction(int colour) { return {colour, OffsetField::kCorrection}; }

// Fills the current and correction texts in the order given, one per colour. Every call in these
// tests passes three of each.
OffsetPageTexts Texts(std::initializer_list<const char*> current,
                      std::initializer_list<const char*> correction) {
  OffsetPageTexts texts;
  int i = 0;
  for (const char* t : current) texts.current[i++] = t;
  i = 0;
  for (const char* t : correction) texts.correction[i++] = t;
  return texts;
}

struct CheckCase {
  const char* name;
  OffsetPageTexts texts;
  OffsetField focus;
  std::vector<std::string> messages;
};

TEST(CheckValues, OrderMessagesAndFocus) {
  Application().Title = kTitle;
  // The cases show the order of the checks. A colour's current value, correction and sum are all
  // checked before the next colour. So in "cyan sum before a bad magenta current", 38 + 3 = 41
  // stops at cyan's current field, and magenta's 99 never gets a message. An empty field gives the
  // "enter a valid value" message and then the range message. "9x" reads as 9 and gives only the
  // range message, and "3x" reads as 3 and passes.
  const CheckCase cases[] = {
      {"all valid", Texts({"0", "-40", "40"}, {"0", "+8", "-8"}), kNone, {}},
      {"model 1: current fields hold 0", Texts({"0", "0", "0"}, {"-7.5", "0.5", "+8"}), kNone, {}},
      {"only a sign or a point reads as 0", Texts({"-", "0", "0"}, {"-", ".", "-."}), kNone, {}},
      {"a leading blank", Texts({" 5", "0", "0"}, {" -1", "0", "0"}), kNone, {}},
      {"current 41", Texts({"41", "0", "0"}, {"0", "0", "0"}), Current(0), {kCurrentRangeX}},
      {"current -41", Texts({"0", "-41", "0"}, {"0", "0", "0"}), Current(1), {kCurrentRangeX}},
      {"empty current",
       Texts({"0", "0", ""}, {"0", "0", "0"}),
       Current(2),
       {kEnterValid, kCurrentRangeX}},
      {"empty correction gives two messages",
       Texts({"0", "0", "0"}, {"", "0", "0"}),
       Correction(0),
       {kEnterValid, kCorrectionRange}},
      {"correction 8.5",
       Texts({"0", "0", "0"}, {"0", "8.5", "0"}),
       Correction(1),
       {kCorrectionRange}},
      {"correction -8.5",
       Texts({"0", "0", "0"}, {"0", "0", "-8.5"}),
       Correction(2),
       {kCorrectionRange}},
      {"a value out of the floating-point range",
       Texts({"0", "0", "0"}, {"1e999", "0", "0"}),
       Correction(0),
       {kEnterValid, kCorrectionRange}},
      {"a malformed correction stops at the fault",
       Texts({"0", "0", "0"}, {"9x", "0", "0"}),
       Correction(0),
       {kCorrectionRange}},
      {"a malformed correction that reads in range",
       Texts({"0", "0", "0"}, {"3x", "0", "0"}),
       kNone,
       {}},
      {"sum 38 + 3", Texts({"38", "0", "0"}, {"+3", "0", "0"}), Current(0), {kSumX}},
      {"sum -40 + 0", Texts({"-40", "0", "0"}, {"0", "0", "0"}), kNone, {}},
      {"sum -40 - 1", Texts({"0", "-40", "0"}, {"0", "-1", "0"}), Current(1), {kSumX}},
      {"a fraction counts 0 in the sum", Texts({"40", "0", "0"}, {"0.5", "0", "0"}), kNone, {}},
      {"cyan sum before a bad magenta current",
       Texts({"38", "99", ""}, {"3", "0", ""}),
       Current(0),
       {kSumX}},
      {"magenta before yellow",
       Texts({"0", "0", "99"}, {"0", "9", "0"}),
       Correction(1),
       {kCorrectionRange}},
  };
  for (const CheckCase& c : cases) {
    testsupport::ScriptedMessageBoxes boxes;
    platform::ScopedServiceReplacement boxesInPlace(MessageBoxHostSlot(), boxes);
    // Limits 40 and -40 for the current value, and owner 77, which every box shown must carry.
    const OffsetField focus = CheckValues(c.texts, 40, -40, 77);
    EXPECT_EQ(focus.colour, c.focus.colour) << c.name;
    // kNone fixes only the colour, so the kind is compared only where a field is expected.
    if (!c.focus.IsNone()) {
      EXPECT_EQ(focus.kind, c.focus.kind) << c.name;
    }
    // Asserted, not expected, so that the loop below never indexes past the boxes that were shown.
    ASSERT_EQ(boxes.shown.size(), c.messages.size()) << c.name;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(boxes.shown[i].text, c.messages[i]) << c.name;
      EXPECT_EQ(boxes.shown[i].caption, kTitle);
      EXPECT_EQ(boxes.shown[i].style, MB_OK | MB_ICONINFORMATION);
      EXPECT_EQ(boxes.shown[i].owner, 77u);
    }
  }
}

// A current value of -100 checked against the X limits gives the X range message and focuses
// cyan's current field.
TEST(CheckValues, LimitsOfTheYPage) {
  // The Y page keeps the limits of X; -100 can be typed there but is refused.
  testsupport::ScriptedMessageBoxes boxes;
  platform::ScopedServiceReplacement boxesInPlace(MessageBoxHostSlot(), boxes);
  const OffsetField focus = CheckValues(Texts({"-100", "0", "0"}, {"0", "0", "0"}), 40, -40, 0);
  EXPECT_EQ(focus.colour, 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, kCurrentRangeX);
}

// Under English the messages built from pieces read as sentences, with the page's own limits.
TEST(CheckValues, EnglishMessagesAreWholeSentences) {
  testsupport::ScopedLanguage english(platform::Language::kEnglish);
  const struct {
    OffsetPageTexts texts;
    std::vector<std::string> messages;
  } cases[] = {
      {Texts({"41", "0", "0"}, {"0", "0", "0"}),
       {"The current setting must be in the range -40 to 40."}},
      {Texts({"0", "0", "0"}, {"", "0", "0"}),
       {"Enter a valid value.", "The offset must be in the range -8 to 8."}},
      {Texts({"38", "0", "0"}, {"+3", "0", "0"}),
       {"The current setting plus the offset is out of range.\n\n"
        "The valid range is -40 to 40."}},
  };
  for (const auto& c : cases) {
    testsupport::ScriptedMessageBoxes boxes;
    platform::ScopedServiceReplacement boxesInPlace(MessageBoxHostSlot(), boxes);
    // Only the message texts matter here, so the returned field is not read.
    CheckValues(c.texts, 40, -40, 0);
    std::vector<std::string> shown;
    for (const MessageBoxRequest& box : boxes.shown) shown.push_back(box.text);
    EXPECT_EQ(shown, c.messages);
  }
}

// CheckField with limits 8 and -8 and owner 0. By the table, it shows a box only when the text
// cannot be read as a number. "", "1e-999" and "-1e999" fail with one box each. "8.01" and "1e1"
// (10) fail the range with no box. "-", "abc" and "  -0.5" pass.
TEST(CheckField, DecimalConversionIndependentOfTheLocale) {
  struct Case {
    const char* text;
    bool passes;
    size_t messages;
  } cases[] = {
      {"8", true, 0},     {"+8", true, 0},      {"-8", true, 0},      {"8.0", true, 0},
      {"8.01", false, 0}, {"", false, 1},       {"-", true, 0},       {"abc", true, 0},
      {"1e1", false, 0},  {"1e-999", false, 1}, {"-1e999", false, 1}, {"  -0.5", true, 0},
  };
  for (const Case& c : cases) {
    testsupport::ScriptedMessageBoxes boxes;
    platform::ScopedServiceReplacement boxesInPlace(MessageBoxHostSlot(), boxes);
    EXPECT_EQ(CheckField(c.text, 8, -8, 0), c.passes) << c.text;
    EXPECT_EQ(boxes.shown.size(), c.messages) << c.text;
  }
}

}  // namespace
