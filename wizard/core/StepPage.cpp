/*
 * Loads a step page's texts from the wizard's string table, each with an English fallback, and
 * computes where a page and its four buttons go when centred. CenterPageAt reads the page's
 * bounds, moves the page and places the buttons from the same width.
 */
#include "wizard/core/StepPage.h"

#include "wizard/core/WizardStrings.h"

namespace wizard {

namespace {

// LoadString into the page's 512-byte buffer.
constexpr size_t kTextBufferSize = 512;

constexpr int kFirstHelpContext = 1000;

// The Next captions that differ from "次へ >" on their step.
int NextCaptionOf(int stepId, const char** fallback) {
  // Only steps 1, 3 and 6 have their own Next caption; every other step, including unknown ones,
  // gets the plain one.
  switch (stepId) {
    case 1:
      *fallback = "&Start";
      return kStringStartCaption;
    case 3:
      *fallback = "E&xit";
      return kStringConfirmCaption;
    case 6:
      *fallback = "Calibrate";
      return kStringCalibrateCaption;
    default:
      *fallback = "Next &>";
      return kStringNextCaption;
  }
}

}  // namespace

std::string LoadText(int id, const char* fallback) {
  return WizardStrings().Load(id, kTextBufferSize).value_or(fallback);
}

StepPageTexts LoadStepPageTexts(int stepId) {
  StepPageTexts texts;
  // Title and guidance ids are offset by the step number, so each step needs its own pair of
  // strings.
  texts.title = LoadText(kStringStepTitle + stepId, "# Color calibration.");
  texts.guidance = LoadText(kStringStepGuidance + stepId, "Failed loading resources.");
  texts.exitCaption = LoadText(kStringExitCaption, "E&xit");
  texts.prevCaption = LoadText(kStringBackCaption, "&< Back");
  texts.helpCaption = LoadText(kStringHelpCaption, "&Help");
  const char* nextFallback = nullptr;
  const int nextId = NextCaptionOf(stepId, &nextFallback);
  texts.nextCaption = LoadText(nextId, nextFallback);
  return texts;
}

int HelpContextOfStep(int stepId) { return kFirstHelpContext + stepId; }

PagePoint CentredPageOrigin(const PageRect& page, int x, int y) {
  // A 392 × 336 page centred on (500, 400) starts at (304, 232).
  return {x - page.width / 2, y - page.height / 2};
}

ButtonLefts CentredButtonLefts(int pageWidth) {
  const int half = pageWidth / 2;
  // For the 392-pixel page these are 29, 129, 209 and 297.
  return {half - 167, half - 67, half + 13, half + 101};
}

void CenterPageAt(WizardPage& page, int x, int y) {
  const PageRect bounds = page.Bounds();
  const PagePoint origin = CentredPageOrigin(bounds, x, y);
  page.MoveTo(origin.x, origin.y);
  page.PlaceButtons(CentredButtonLefts(bounds.width));
}

PagePoint CentreOf(const PageRect& frame) {
  return {frame.left + frame.width / 2, frame.top + frame.height / 2};
}

}  // namespace wizard
