// The step page base TfrmOffset0, the part without Qt: the texts of a page by its step number
// (title, guidance, button captions, each with its built-in fallback), its geometry, the help
// topic of each step and CenterPageAt, which places a page and its buttons before each showing.
// The form itself is TfrmOffset0 in qt/StepPageForm.h.
#pragma once

#include <string>

#include "wizard/core/WizardPages.h"

namespace wizard {

// Geometry of the base form, in pixels.
inline constexpr int kPageWidth = 392;
inline constexpr int kPageHeight = 336;
inline constexpr int kPageFontPoints = 9;
inline constexpr int kTitleFontPoints = kPageFontPoints + 2;
inline constexpr int kButtonTop = 260;
inline constexpr int kButtonWidth = 66;
inline constexpr int kButtonHeight = 24;
inline constexpr ButtonLefts kButtonLeftsAsCreated{18, 118, 198, 286};

struct LabelRect {
  int left, top, width, height;
};
inline constexpr LabelRect kStepTitleRect{14, 7, 340, 16};
inline constexpr LabelRect kGuidanceRect{28, 28, 340, 100};

// The texts a page shows, in code page 932.
struct StepPageTexts {
  std::string title;
  std::string guidance;
  std::string exitCaption;
  std::string prevCaption;
  std::string nextCaption;
  std::string helpCaption;
};

// The texts of the page of `stepId`: string stepId for the title ("# Color calibration." when it
// cannot be loaded), string stepId + 16 for the guidance ("Failed loading resources."), the
// captions of every page (1025 to 1028, with English fallbacks) and the Next captions of steps 1,
// 3 and 6 (1029 to 1031).
StepPageTexts LoadStepPageTexts(int stepId);

// A string of the wizard's table, or `fallback` when it cannot be loaded.
std::string LoadText(int id, const char* fallback);

// The help topic of a step's page: 1000 + the step number.
int HelpContextOfStep(int stepId);

// The page's place centred on (x, y) and its buttons' lefts, both from the page's outer size
// with its halves truncated toward zero.
PagePoint CentredPageOrigin(const PageRect& page, int x, int y);
ButtonLefts CentredButtonLefts(int pageWidth);

// Places the page with its centre at (x, y) and its buttons centred under it.
void CenterPageAt(WizardPage& page, int x, int y);

// The centre of a frame, halves truncated toward zero.
PagePoint CentreOf(const PageRect& frame);

}  // namespace wizard
