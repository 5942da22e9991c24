/*
 * Moves an offset page's field texts into an AxisValues record and writes both axes' current
 * values into the settings file. The model index decides whether current values are read at all,
 * and corrections go in all-or-nothing.
 */
#include "wizard/core/DriverRecords.h"

#include "platform/Profile.h"
#include "wizard/core/ModelIndex.h"
#include "wizard/core/ValueText.h"

namespace wizard {

namespace {

constexpr int kColourCount = 3;
constexpr const char* kCurrentKeysX[kColourCount] = {"CyanX", "MagentaX", "YellowX"};
constexpr const char* kCurrentKeysY[kColourCount] = {"CyanY", "MagentaY", "YellowY"};

bool WriteAxisCurrentValues(const char* const keys[kColourCount], const AxisValues& record) {
  bool written = true;
  for (int c = 0; c < kColourCount; ++c) {
    // The write comes before && written, so every key is tried even after a failure.
    written = platform::profile().WriteString(kSettingsSection, std::string(keys[c]),
                                              CurrentText(record.Current[c]), kSettingsFile) &&
              written;
  }
  return written;
}

}  // namespace

void ReadOffsetTexts(const OffsetPageTexts& texts, int ModelIndex, AxisValues& record) {
  // Only the absolute variant reads current values; for other selectors the record keeps its
  // current values.
  if (ModelIndex == kModelAbsolute) {
    for (int c = 0; c < kColourCount; ++c) record.Current[c] = TextToCurrent(texts.current[c]);
  }
  double corrections[kColourCount] = {0.0, 0.0, 0.0};
  bool allNumbers = true;
  for (int c = 0; c < kColourCount; ++c) {
    // Same order as above, so all three texts are converted before the result is used.
    allNumbers = TextToCorrection(texts.correction[c], &corrections[c]) && allNumbers;
  }
  // One unreadable correction zeroes all three, so the record never mixes typed and defaulted
  // values.
  for (int c = 0; c < kColourCount; ++c) record.Correction[c] = allNumbers ? corrections[c] : 0.0;
}

bool WriteCurrentValues(const AxisValues& ValuesX, const AxisValues& ValuesY) {
  const bool x = WriteAxisCurrentValues(kCurrentKeysX, ValuesX);
  // X is written before Y, and Y is tried even when X failed.
  return WriteAxisCurrentValues(kCurrentKeysY, ValuesY) && x;
}

}  // namespace wizard
