// The texts the setup library shows, in the language of the process.
#pragma once

#include <string>

#include "platform/TextCatalogue.h"

namespace setuplib {

// The English forms of the setup library's texts (po/setuplib/en.po).
const platform::TextCatalogue& EnglishCatalogue();
// A text the setup library shows, written in Japanese (UTF-8), in `language` (code page 932).
std::string UiText(const char* utf8, platform::Language language = platform::CurrentLanguage());

}  // namespace setuplib
