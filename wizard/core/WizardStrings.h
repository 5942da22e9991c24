// The wizard's string table.
#pragma once

#include <string>

#include "classlib/TStringTable.h"
#include "platform/TextCatalogue.h"

namespace wizard {

// Step pages: the title of step n is string n, its guidance string n + 16 (0 is the base form's).
inline constexpr int kStringStepTitle = 0;
inline constexpr int kStringStepGuidance = 16;
// Guidance of the offset pages for the relative command variant (steps 4 and 5).
inline constexpr int kStringRelativeGuidanceX = 36;
inline constexpr int kStringRelativeGuidanceY = 37;

// Accepted driver names: a first group of eight ids and a second one that also selects the
// relative command variant.
inline constexpr int kStringFirstDriverGroup = 257;
inline constexpr int kStringSecondDriverGroup = 513;
inline constexpr int kDriverGroupSize = 8;

inline constexpr int kStringConfirmPatternPrint = 769;
inline constexpr int kStringConfirmRegistration = 770;
inline constexpr int kStringNoPrinterDriver = 771;
inline constexpr int kStringSelectPrinter = 772;
inline constexpr int kStringCurValueRange = 774;
inline constexpr int kStringOffsetRange = 775;
inline constexpr int kStringSumOutOfRange = 776;
inline constexpr int kStringRangeEnd = 777;
inline constexpr int kStringInvalidValue = 778;
inline constexpr int kStringSendFailed = 779;
inline constexpr int kStringRegistrationDocument = 780;
inline constexpr int kStringPatternDocument = 781;

// Button captions of the step pages.
inline constexpr int kStringExitCaption = 1025;
inline constexpr int kStringBackCaption = 1026;
inline constexpr int kStringNextCaption = 1027;
inline constexpr int kStringHelpCaption = 1028;
inline constexpr int kStringStartCaption = 1029;      // Next of step 1
inline constexpr int kStringConfirmCaption = 1030;    // Next of step 3
inline constexpr int kStringCalibrateCaption = 1031;  // Next of step 6

TStringTable& WizardStrings();

// The English forms of the wizard's texts (po/wizard/en.po).
const platform::TextCatalogue& EnglishCatalogue();
// A text the wizard shows, written in Japanese (UTF-8), in `language` (code page 932).
std::string UiText(const char* utf8, platform::Language language = platform::CurrentLanguage());
// The application title, the caption of every page and message box, in the language of the
// process (code page 932).
std::string WizardTitle();

}  // namespace wizard
