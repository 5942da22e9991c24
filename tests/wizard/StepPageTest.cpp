/*
 * Checks the parts of the wizard's step pages that need no window: the texts each step loads and
 * their fallbacks when strings are missing, where a page and its four buttons land when centred,
 * each step's help topic, and how correction values are written and read as text. Expected strings
 * are written in UTF-8 and converted by Cp932 before comparing, because the loaded texts are
 * compared in code page 932.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "wizard/core/StepPage.h"
#include "wizard/core/ValueText.h"
#include "wizard/core/WizardStrings.h"

using namespace wizard;

namespace {

// Converts a UTF-8 literal to code page 932 so it can be compared directly with the texts
// LoadStepPageTexts returns.
std::string Cp932(const char* utf8) { return platform::Utf8ToCp932(utf8); }

TEST(StepPageTexts, TitleGuidanceAndCaptionsOfEachStep) {
  struct Case {
    int step;
    const char* title;
    const char* guidanceStart;
    const char* next;
  } cases[] = {
      {0, "■色ズレ調整", "色ズレ調整ガイダンス", "次へ >"},
      {1, "■色ズレ調整", "色ズレ調整は、ORVELLA Color Lumetra QZのシアン", "調整開始"},
      {2, "■色ズレ調整印刷・現在の調整状態の確認", "色ズレ調整印刷を行って", "次へ >"},
      {3, "■現在の設定状態の確認", "印刷されたＸ・Ｙ座標用の２枚", "確認"},
      {4, "■Ｘ座標の調整", "印刷されたＸ座標色ズレ調整", "次へ >"},
      {5, "■Ｙ座標の調整", "印刷されたＹ座標色ズレ調整", "次へ >"},
      {6, "■調整の実行", "以下の設定でプリンタを調整します。", "調整実行"},
  };
  for (const Case& c : cases) {
    const StepPageTexts texts = LoadStepPageTexts(c.step);
    EXPECT_EQ(texts.title, Cp932(c.title)) << c.step;
    // guidanceStart is only a prefix: rfind from position 0 can match only at the start, so a
    // result of 0 means the guidance begins with it.
    EXPECT_EQ(texts.guidance.rfind(Cp932(c.guidanceStart), 0), 0u) << c.step;
    EXPECT_EQ(texts.nextCaption, Cp932(c.next)) << c.step;
    // Exit, Back and Help captions are the same on every step; only the title, the guidance and
    // the Next caption vary.
    EXPECT_EQ(texts.exitCaption, Cp932("終了"));
    EXPECT_EQ(texts.prevCaption, Cp932("< 戻る "));
    EXPECT_EQ(texts.helpCaption, Cp932("ヘルプ(&H)"));
  }
  // Step 1's guidance is checked in full, including the newline between its two sentences.
  EXPECT_EQ(LoadStepPageTexts(1).guidance,
            Cp932("色ズレ調整は、ORVELLA Color Lumetra "
                  "QZのシアン、マゼンタ、イエローのそれぞれの定着位置を調整します。\n"
                  "以下のようなときに実行します。"));
  // Step 3's guidance ends with a newline.
  EXPECT_EQ(LoadStepPageTexts(3).guidance.back(), '\n');
}

// Every string of the page removed: the built-in English texts, spelled as they always were.
TEST(StepPageTexts, MissingStringsLeaveTheFallbacks) {
  // Step 2's strings are not in this list, which is why it keeps its own title below while the
  // other steps fall back.
  const int ids[] = {1,
                     3,
                     6,
                     17,
                     19,
                     22,
                     kStringExitCaption,
                     kStringBackCaption,
                     kStringNextCaption,
                     kStringHelpCaption,
                     kStringStartCaption,
                     kStringConfirmCaption,
                     kStringCalibrateCaption};
  // Each original text is saved before removal and put back at the end, so later tests see the
  // full string table; Load must still find every id here, because its result is dereferenced.
  std::vector<std::pair<int, std::string>> saved;
  for (int id : ids) {
    saved.emplace_back(id, *WizardStrings().Load(id));
    WizardStrings().Remove(id);
  }
  struct Case {
    int step;
    const char* next;
  } cases[] = {{1, "&Start"}, {3, "E&xit"}, {6, "Calibrate"}};
  for (const Case& c : cases) {
    const StepPageTexts texts = LoadStepPageTexts(c.step);
    EXPECT_EQ(texts.title, "# Color calibration.");
    EXPECT_EQ(texts.guidance, "Failed loading resources.");
    EXPECT_EQ(texts.exitCaption, "E&xit");
    EXPECT_EQ(texts.prevCaption, "&< Back");
    EXPECT_EQ(texts.helpCaption, "&Help");
    EXPECT_EQ(texts.nextCaption, c.next) << c.step;
  }
  // Step 2 keeps its own title and guidance; only its Next caption falls back.
  EXPECT_EQ(LoadStepPageTexts(2).nextCaption, "Next &>");
  EXPECT_EQ(LoadStepPageTexts(2).title, Cp932("■色ズレ調整印刷・現在の調整状態の確認"));
  for (const auto& [id, text] : saved) WizardStrings().Replace(id, text);
}

TEST(StepPageGeometry, CenterPageAtPlacesPageAndButtons) {
  struct Case {
    int width;
    int left;
    ButtonLefts buttons;
  } cases[] = {
      {392, 304, {29, 129, 209, 297}},
      {448, 276, {57, 157, 237, 325}},
      {393, 304, {29, 129, 209, 297}},  // halves truncated
  };
  for (const Case& c : cases) {
    // On a 500,400 centre, width 392 gives left = 500 - 392/2 = 304 and top = 400 - 336/2 = 232;
    // width 393 also gives 304, because 393/2 truncates to 196.
    const PageRect page{0, 0, c.width, 336};
    const PagePoint origin = CentredPageOrigin(page, 500, 400);
    EXPECT_EQ(origin.x, c.left) << c.width;
    EXPECT_EQ(origin.y, 232) << c.width;
    // The buttons follow half the extra width: 448 is 56 wider than 392, so every left moves by
    // 28; 393 is 1 wider, and 1/2 truncates to 0.
    const ButtonLefts lefts = CentredButtonLefts(c.width);
    EXPECT_EQ(lefts.exit, c.buttons.exit) << c.width;
    EXPECT_EQ(lefts.prev, c.buttons.prev) << c.width;
    EXPECT_EQ(lefts.next, c.buttons.next) << c.width;
    EXPECT_EQ(lefts.help, c.buttons.help) << c.width;
  }
  // The centre is left or top plus half of the third or fourth field: 304 + 392/2 = 500, and -11 +
  // 5/2 = -11 + 2 = -9, with the half truncated toward zero.
  EXPECT_EQ(CentreOf({304, 232, 392, 336}).x, 500);
  EXPECT_EQ(CentreOf({-11, -11, 5, 5}).y, -9);
}

TEST(StepPageHelp, TopicOfEachStep) {
  // The help topic of step n is 1000 + n for steps 1 to 6.
  for (int step = 1; step <= 6; ++step) EXPECT_EQ(HelpContextOfStep(step), 1000 + step);
}

TEST(ValueText, CorrectionsInTheirShortestForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0.0, "0"},     {-0.0, "0"},    {1.5, "1.5"},
               {-2.0, "-2"},   {0.1, "0.1"},   {1.0 / 3.0, "0.333333333333333"},
               {-7.5, "-7.5"}, {1e20, "1e+20"}};
  // In the shortest form, negative zero prints as 0, 1/3 keeps 15 significant digits, and 1e20
  // switches to exponent form.
  for (const Case& c : cases) EXPECT_EQ(CorrectionText(c.value), c.text) << c.text;
  EXPECT_EQ(CurrentText(-12), "-12");
}

TEST(ValueText, ReadingCorrections) {
  struct Case {
    const char* text;
    bool number;
    double value;
  } cases[] = {
      {"1.50", true, 1.5}, {" -0.5 ", true, -0.5}, {"+2", true, 2},       {"3.", true, 3},
      {".5", true, 0.5},   {"1e1", true, 10},      {"-1E-1", true, -0.1}, {"", false, 0},
      {"  ", false, 0},    {"-", false, 0},        {".", false, 0},       {"-.", false, 0},
      {"1.5x", false, 0},  {"1,5", false, 0},      {"1e", false, 0},      {"inf", false, 0},
      {"nan", false, 0},   {"1e999", false, 0},    {"--1", false, 0},     {"0x10", false, 0},
  };
  // Accepted: surrounding blanks, a leading plus, a point with digits on only one side, and
  // exponents in either case. Rejected: empty or blank text, a lone sign or point, trailing
  // characters, a comma, an exponent without digits, inf, nan, 1e999, a doubled sign and hex.
  for (const Case& c : cases) {
    // value starts at -99, so a successful parse is seen to overwrite it; it is compared only when
    // the text is expected to be a number.
    double value = -99;
    EXPECT_EQ(TextToCorrection(c.text, &value), c.number) << c.text;
    if (c.number) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
