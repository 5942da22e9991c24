/*
 * Chooses the language of the process the first time it is asked. QZ_LANGUAGE decides when it is
 * exactly "ja" or "en"; otherwise the first set locale variable decides; failing both, the
 * language is English. The choice is cached in an atomic that SetLanguage also writes.
 */
#include "platform/Language.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr int kUnset = -1;
std::atomic<int> chosen{kUnset};

bool StartsWithJa(const char* value) { return std::strncmp(value, "ja", 2) == 0; }

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

Language LanguageFromEnvironment(const char* (*variable)(const char* name)) {
  const char* forced = variable("QZ_LANGUAGE");
  if (IsSet(forced)) {
    // Any other QZ_LANGUAGE value is ignored, and the locale decides.
    if (std::strcmp(forced, "ja") == 0) return Language::kJapanese;
    if (std::strcmp(forced, "en") == 0) return Language::kEnglish;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = variable(name);
    if (IsSet(value)) return StartsWithJa(value) ? Language::kJapanese : Language::kEnglish;
  }
  return Language::kEnglish;
}

Language CurrentLanguage() {
  int language = chosen.load(std::memory_order_acquire);
  if (language == kUnset) {
    const Language read =
        LanguageFromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
    language = static_cast<int>(read);
    int expected = kUnset;
    // Two threads may read the environment at once, or SetLanguage may run meanwhile; the value
    // stored first wins, so every caller sees one language.
    if (!chosen.compare_exchange_strong(expected, language)) language = expected;
  }
  return static_cast<Language>(language);
}

void SetLanguage(Language language) {
  chosen.store(static_cast<int>(language), std::memory_order_release);
}

}  // namespace platform
