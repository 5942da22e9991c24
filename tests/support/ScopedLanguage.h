// The language of the test process for one scope: a story told in English, then as before.
#pragma once

#include "platform/Language.h"

namespace testsupport {

class ScopedLanguage {
 public:
  explicit ScopedLanguage(platform::Language language) { platform::SetLanguage(language); }
  ~ScopedLanguage() { platform::SetLanguage(before_); }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  const platform::Language before_ = platform::CurrentLanguage();
};

}  // namespace testsupport
