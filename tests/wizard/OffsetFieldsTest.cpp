// The offset pages' field rules: the key filter, the stepping of a correction, the "+" on leaving
// a correction field, and the number form the wizard writes.
#include <gtest/gtest.h>

#include "wizard/core/CorrectionStepping.h"
#include "wizard/core/OffsetKeyFilter.h"
#include "wizard/core/ValueText.h"

using namespace wizard;

namespace {

// 4 fits a correction such as "-7.5". The cases show that 5 allows a current value of two digits
// with its sign ("-40"), and 6 allows three digits ("-100").
constexpr int kCorrectionLength = 4;
constexpr int kCurrentLengthX = 5;
constexpr int kCurrentLengthY = 6;

// One key press: the character, the field's text and selection before it, the field's length, the
// model, and whether the filter lets the key in.
struct KeyCase {
  const char* rule;
  char c;
  const char* text;
  int selStart;
  int selLength;
  int maxLength;
  int model;
  bool accepted;
};

// Model 1 allows one point, and only a 5 may follow it; models 0 and -1 allow no point. A minus is
// allowed only at the start and only once, unless the existing sign is selected and so replaced. A
// digit cannot go in front of a minus or a point unless the selection covers that character.
TEST(OffsetKeyFilter, EveryRule) {
  const KeyCase cases[] = {
      {"Backspace passes anywhere", '\b', "-7.5", 0, 0, kCorrectionLength, 0, true},
      {"a control character passes a full field", '\x03', "-40", 3, 0, kCurrentLengthX, 0, true},
      {"a digit", '3', "", 0, 0, kCorrectionLength, 0, true},
      {"a letter", 'a', "", 0, 0, kCorrectionLength, 1, false},
      {"a plus sign is never typed", '+', "", 0, 0, kCorrectionLength, 1, false},
      {"a blank", ' ', "", 0, 0, kCorrectionLength, 1, false},
      {"a point with model 1", '.', "7", 1, 0, kCorrectionLength, 1, true},
      {"a point with model 0", '.', "7", 1, 0, kCorrectionLength, 0, false},
      {"a point with model -1", '.', "7", 1, 0, kCorrectionLength, -1, false},
      {"minus at the start", '-', "7", 0, 0, kCorrectionLength, 0, true},
      {"minus behind a digit", '-', "7", 1, 0, kCorrectionLength, 0, false},
      {"a second minus", '-', "-7", 0, 0, kCorrectionLength, 0, false},
      {"a second minus over the selected sign", '-', "-7", 0, 1, kCorrectionLength, 0, true},
      {"a digit in front of the minus", '5', "-7", 0, 0, kCorrectionLength, 0, false},
      {"a digit over the selected minus", '5', "-7", 0, 1, kCorrectionLength, 0, true},
      {"a digit behind the minus", '7', "-", 1, 0, kCorrectionLength, 0, true},
      {"a second point", '.', "7.", 2, 0, kCorrectionLength, 1, false},
      {"after 7. only 5", '5', "7.", 2, 0, kCorrectionLength, 1, true},
      {"after 7. not 3", '3', "7.", 2, 0, kCorrectionLength, 1, false},
      {"after -7. only 5", '5', "-7.", 3, 0, kCorrectionLength, 1, true},
      {"after -7. not 0", '0', "-7.", 3, 0, kCorrectionLength, 1, false},
      {"nothing behind the fraction", '5', "7.5", 3, 0, kCorrectionLength, 1, false},
      {"a digit in front of the point", '1', "7.5", 0, 0, kCorrectionLength, 1, false},
      {"a digit in place of the selected whole", '1', "7.5", 0, 1, kCorrectionLength, 1, true},
      {"one digit in a correction", '1', "7", 1, 0, kCorrectionLength, 0, false},
      {"one digit behind a minus", '1', "-7", 2, 0, kCorrectionLength, 0, false},
      {"a digit over the selected text", '1', "7", 0, 1, kCorrectionLength, 0, true},
      {"a point may follow the digit", '.', "-7", 2, 0, kCorrectionLength, 1, true},
      {"a minus passes the budget", '-', "77", 0, 2, kCorrectionLength, 0, true},
      {"two digits on X", '0', "4", 1, 0, kCurrentLengthX, 0, true},
      {"no third digit on X", '0', "40", 2, 0, kCurrentLengthX, 0, false},
      {"-40 on X", '0', "-4", 2, 0, kCurrentLengthX, 0, true},
      {"no -400 on X", '0', "-40", 3, 0, kCurrentLengthX, 0, false},
      {"three digits on Y", '0', "10", 2, 0, kCurrentLengthY, 0, true},
      {"-100 on Y", '0', "-10", 3, 0, kCurrentLengthY, 0, true},
      {"no -1000 on Y", '0', "-100", 4, 0, kCurrentLengthY, 0, false},
      {"a text with a + counts the sign", '0', "+4", 2, 0, kCurrentLengthX, 0, true},
  };
  for (const KeyCase& k : cases) {
    const OffsetFieldState field{k.text, k.selStart, k.selLength, k.maxLength};
    EXPECT_EQ(AcceptOffsetKey(k.c, field, k.model), k.accepted) << k.rule;
  }
}

// Types the characters one by one at the caret's end, as a person does, and returns what stays.
std::string Type(const std::string& keys, int maxLength, int model) {
  std::string text;
  for (char c : keys) {
    const OffsetFieldState field{text, static_cast<int>(text.size()), 0, maxLength};
    // The length is checked here as well as by the filter, as a field with a maximum length does.
    // For "--5" the second minus is refused and the 5 follows, giving "-5".
    if (AcceptOffsetKey(c, field, model) && static_cast<int>(text.size()) < maxLength) text += c;
  }
  return text;
}

TEST(OffsetKeyFilter, LongestTexts) {
  // The last 5 is refused because nothing may follow the fraction.
  EXPECT_EQ(Type("-7.55", kCorrectionLength, 1), "-7.5");
  EXPECT_EQ(Type("-7.5", kCorrectionLength, 0), "-7");
  // A correction holds one whole digit, so the 2 of "12" is refused.
  EXPECT_EQ(Type("12", kCorrectionLength, 0), "1");
  EXPECT_EQ(Type("0.5", kCorrectionLength, 1), "0.5");
  EXPECT_EQ(Type("-405", kCurrentLengthX, 0), "-40");
  EXPECT_EQ(Type("-1005", kCurrentLengthY, 0), "-100");
  EXPECT_EQ(Type("--5", kCurrentLengthX, 0), "-5");
}

// A whole value typed into an emptied field: where the first refused key is.
TEST(OffsetKeyFilter, FirstRefusedKeyOfATypedText) {
  // npos stands for a text whose every key is accepted. Otherwise the expected value is the index
  // of the first refused key, as with "-400" on X, refused at index 3.
  constexpr size_t kAll = std::string::npos;
  const struct {
    const char* keys;
    int maxLength;
    int model;
    size_t refused;
  } cases[] = {
      {"-7.5", kOffsetLength, 1, kAll},
      {"-7.5", kOffsetLength, 0, 2},  // no point for the absolute variant
      {"0.25", kOffsetLength, 1, 2},  // only 5 behind the point
      {"12", kOffsetLength, 0, 1},
      {"+3", kOffsetLength, 0, 0},  // the "+" is never typed
      {"3-", kOffsetLength, 0, 1},
      {"1\t", kOffsetLength, 0, 1},  // a control character never enters a field
      {"1\xE2", kOffsetLength, 0, 1},
      {"", kOffsetLength, 0, kAll},
      {"-40", kCurValueLengthX, 0, kAll},
      {"-400", kCurValueLengthX, 0, 3},
      {"-100", kCurValueLengthY, 0, kAll},
      {"1000", kCurValueLengthY, 0, 3},
      {"--5", kCurValueLengthX, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstRefusedKey(c.keys, c.maxLength, c.model), c.refused) << c.keys;
  }
}

struct StepCase {
  const char* text;
  bool up;
  int step;
  const char* result;
};

// The step is in tenths: 5 moves by 0.5 and 10 moves by 1. Results above zero carry a "+" and zero
// carries none, so "-0.5" stepped up by 5 gives "0". The value is held within -8..8: "+7.5" up by
// 10 and "12" up by 10 both give "+8". Texts that read as nothing, such as "", "-", "." and "abc",
// step from 0.
TEST(StepCorrection, AcrossZeroAndTheLimits) {
  const StepCase cases[] = {
      {"0", false, 5, "-0.5"},  {"-0.5", false, 5, "-1"}, {"0", true, 5, "+0.5"},
      {"-0.5", true, 5, "0"},   {"+1.5", true, 5, "+2"},  {"1.5", false, 10, "+0.5"},
      {"+7.5", true, 10, "+8"}, {"+8", true, 10, "+8"},   {"-8", false, 10, "-8"},
      {"+8", true, 5, "+8"},    {"-7.5", false, 5, "-8"}, {"-8", true, 5, "-7.5"},
      {"2", true, 10, "+3"},    {"1.", true, 10, "+2"},   {"", true, 10, "+1"},
      {"", false, 5, "-0.5"},   {"-", true, 10, "+1"},    {".", false, 10, "-1"},
      {"abc", true, 5, "+0.5"}, {"1.3", true, 0, "+1.5"}, {"03", false, 10, "+2"},
      {"-05", true, 10, "-4"},  {"12", true, 10, "+8"},   {"-0", false, 10, "-1"},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(StepCorrection(c.text, c.up, c.step), c.result)
        << '"' << c.text << '"' << (c.up ? " up " : " down ") << c.step;
  }
}

// Thirty steps of 1 up from 0 stop at +8. The typed "-3" then steps from its own value, by one
// each way.
TEST(StepCorrection, StepsBothWaysAfterManyStepsAndATypedValue) {
  std::string text = "0";
  for (int i = 0; i < 30; ++i) text = StepCorrection(text, true, 10);
  EXPECT_EQ(text, "+8");
  text = "-3";  // typed
  EXPECT_EQ(StepCorrection(text, true, 10), "-2");
  EXPECT_EQ(StepCorrection(text, false, 10), "-4");
}

// A "+" is added only to text made of digits that reads above zero. "3" and "03" gain it, while
// "00", "1.5", "-2" and "3a" stay as they are.
TEST(WithPlusSign, OnlyWholeNumbersAboveZeroWithoutSign) {
  const std::pair<const char*, const char*> cases[] = {
      {"3", "+3"}, {"03", "+03"}, {"+3", "+3"}, {"1.5", "1.5"}, {"0", "0"},  {"-2", "-2"},
      {"", ""},    {"-", "-"},    {"00", "00"}, {"8", "+8"},    {"3a", "3a"}};
  for (const auto& [text, result] : cases) EXPECT_EQ(WithPlusSign(text), result) << text;
}

// Beyond the common cases of the value texts: where the general form turns to an exponent, and
// the rounding to 15 significant digits.
TEST(CorrectionText, ExponentsAndFifteenDigits) {
  // The expected texts are the general form with 15 significant digits. 0.00001 turns to an
  // exponent while 0.0001 does not, 1234567890123456 rounds to 1.23456789012346e+15, and 0.1 + 0.2
  // prints as 0.3.
  const std::pair<double, const char*> cases[] = {
      {-0.1, "-0.1"},
      {12.0, "12"},
      {0.00001, "1e-05"},
      {0.0001, "0.0001"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346e+15"},
      {0.1 + 0.2, "0.3"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(CorrectionText(value), text) << value;
}

}  // namespace
