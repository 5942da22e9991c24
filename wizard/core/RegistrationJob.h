// The wizard's two printer jobs: the pattern job, which prints the registration check sheets,
// and the registration job, which sends the six new register values as job-language settings.
// Both go to the current printer as one raw job each.
//
// Chosen here: a registration that did not reach the printer (the printer could not be opened,
// the write failed, or the spooler refused the end of the job, when the last bytes pass to the
// port) shows the send failure message and leaves the records untouched, and
// SendRawJob/SendRegistrationJob report it: the records never take values, and the corrections
// are never lost, as if the printer had taken them.
#pragma once

#include <cstdint>
#include <string>

namespace wizard {

// The values of one direction, in the colour order cyan, magenta, yellow.
struct AxisValues {
  int32_t Current[3] = {0, 0, 0};
  double Correction[3] = {0.0, 0.0, 0.0};
};

inline constexpr int kRegisterCount = 6;  // X cyan, magenta, yellow, then Y in the same order

// The bytes of the pattern job for a model selector (1: the relative variant).
std::string BuildPatternJob(int ModelIndex);

// Computes the six register values (clamped, before truncation) into RegisterValues and returns
// the bytes of the registration job. The records are only read.
std::string BuildRegistrationJob(double* RegisterValues, const AxisValues& ValuesX,
                                 const AxisValues& ValuesY, int ModelIndex);

// After a registration reached the printer: Current takes the unclamped sum, corrections become 0.
void UpdateAxisValues(AxisValues& ValuesX, AxisValues& ValuesY, int ModelIndex);

bool SendPatternJob(int ModelIndex);
// True when the job reached the printer; only then are the records updated.
bool SendRegistrationJob(double* RegisterValues, AxisValues& ValuesX, AxisValues& ValuesY,
                         int ModelIndex);
// Sends the bytes as one raw job to the current printer. True when the printer was opened and
// the one write and the end of the job succeeded; otherwise the send failure message has been
// shown, once.
bool SendRawJob(const std::string& bytes, const std::string& documentName);

}  // namespace wizard
