// The register command's values, taken as TALVREG's offset pages and driver take them: each
// text typed into its emptied field key by key through the key filter, the corrections given
// their "+" as their field is left, the checks of the X page on its Next and then those of the Y
// page, and the driver's reading of the fields into the two records.
//
// The current values are taken only where the wizard asks for them: for the absolute command
// variant (model selector 0). For the relative variant the pages hold "0" there and the driver
// reads nothing; the caller refuses current values given for it.
#pragma once

#include <optional>
#include <string>

#include "cli/Output.h"
#include "wizard/core/RegistrationJob.h"

namespace cli {

// The three texts of one option, in the colour order cyan, magenta, yellow.
struct ValueList {
  std::string texts[3];
};

// Splits "C,M,Y"; nothing unless it holds exactly three values (a value may be empty, as a field
// may be left empty).
std::optional<ValueList> SplitValueList(const std::string& value);

struct RegistrationInput {
  ValueList correctionX;
  ValueList correctionY;
  std::optional<ValueList> currentX;  // the fields stay empty when not given
  std::optional<ValueList> currentY;
};

// Fills the records from the input for the model selector. Returns the exit status; a refusal is
// printed with the wizard's own messages, or, for a key the field refuses (the wizard beeps), with
// the option, the colour and the character.
int EnterRegistrationValues(const RegistrationInput& input, int modelSelector, const Output& out,
                            wizard::AxisValues* ValuesX, wizard::AxisValues* ValuesY);

}  // namespace cli
