/*
 * Turns the register subcommand's comma-separated values into the two axis records by replaying
 * the wizard's X and Y offset pages. For each axis, TypePage passes every text through the key
 * filter. CheckPage then runs the wizard's checks with a WizardMessages catching their messages.
 * Only after both does ReadOffsetTexts fill that axis's record. Each refusal prints its option,
 * colour and text, and returns the value-refused status.
 */
#include "cli/WizardValues.h"

#include "cli/ExitStatus.h"
#include "cli/TerminalText.h"
#include "cli/WizardPrinter.h"
#include "wizard/core/CorrectionStepping.h"
#include "wizard/core/DriverRecords.h"
#include "wizard/core/ModelIndex.h"
#include "wizard/core/OffsetChecks.h"
#include "wizard/core/OffsetKeyFilter.h"

using namespace wizard;

namespace cli {
namespace {

// Indexed by colour 0 to 2, in the same order as ValueList and the page's fields.
const char* const kColourNames[3] = {"cyan", "magenta", "yellow"};

// One offset page: its step's options, its current-value field length and its record.
struct PageInput {
  const char* correctionOption;
  const char* currentOption;
  int curValueLength;
  const ValueList* corrections;
  const ValueList* currents;  // null when not given
};

// For option "current-x", colour 1 and text "12", this gives "--current-x magenta '12'".
std::string FieldName(const char* option, int colour, const std::string& text) {
  return std::string("--") + option + " " + kColourNames[colour] + " '" + TerminalHostText(text) +
         "'";
}

// Types one text into its field; false (and the refused key named) when the field refuses a key.
bool TypeField(const std::string& text, int maxLength, int modelSelector, const char* option,
               int colour, const Output& out) {
  // The position of the first character the field would refuse, or npos when every key is taken;
  // only that character is quoted in the error.
  const size_t refused = FirstRefusedKey(text, maxLength, modelSelector);
  if (refused == std::string::npos) return true;
  out.Error(FieldName(option, colour, text) + ": the wizard's field does not accept '" +
            TerminalHostText(text.substr(refused, 1)) + "' here");
  return false;
}

// The page's fields as the person leaves them, or nothing when a key was refused.
std::optional<OffsetPageTexts> TypePage(const PageInput& page, int modelSelector,
                                        const Output& out) {
  OffsetPageTexts texts;
  for (int colour = 0; colour < 3; ++colour) {
    if (modelSelector == kModelRelative) {
      texts.current[colour] = "0";  // the hidden fields of the relative variant
    } else if (page.currents != nullptr) {
      texts.current[colour] = page.currents->texts[colour];
      if (!TypeField(texts.current[colour], page.curValueLength, modelSelector, page.currentOption,
                     colour, out)) {
        return std::nullopt;
      }
    }
    const std::string& correction = page.corrections->texts[colour];
    if (!TypeField(correction, kOffsetLength, modelSelector, page.correctionOption, colour, out)) {
      return std::nullopt;
    }
    // The plus sign goes only into the page texts; the person's own text stays in the input, for
    // use in messages.
    texts.correction[colour] = WithPlusSign(correction);
  }
  return texts;
}

// Next on the page: the wizard's checks, their messages printed after the field they name.
bool CheckPage(const PageInput& page, const OffsetPageTexts& texts, const Output& out) {
  WizardMessages messages;
  // With the messages caught, IsNone means every field passed; otherwise `failed` names the
  // refused field's kind and colour.
  const OffsetField failed = CheckValues(texts, kCurValueHigh, kCurValueLow, 0);
  if (failed.IsNone()) return true;
  const bool current = failed.kind == OffsetField::kCurrentValue;
  const char* option = current ? page.currentOption : page.correctionOption;
  // A correction is quoted as given, without the added plus sign, so that the message matches the
  // option the person typed.
  const std::string& text =
      current ? texts.current[failed.colour] : page.corrections->texts[failed.colour];
  out.Error(FieldName(option, failed.colour, text) + " refused by the wizard:");
  messages.PrintAsErrors(out);
  return false;
}

}  // namespace

std::optional<ValueList> SplitValueList(const std::string& value) {
  ValueList list;
  size_t start = 0;
  for (int colour = 0; colour < 3; ++colour) {
    const size_t comma = value.find(',', start);
    // Each value runs to the next comma, and the third must find none. For example, "1,,-2" gives
    // "1", "" and "-2"; "1,2" fails at its second value, and "1,2,3,4" fails at its third.
    if ((comma == std::string::npos) != (colour == 2)) return std::nullopt;
    list.texts[colour] = value.substr(start, comma == std::string::npos ? comma : comma - start);
    start = comma + 1;
  }
  return list;
}

int EnterRegistrationValues(const RegistrationInput& input, int modelSelector, const Output& out,
                            AxisValues* ValuesX, AxisValues* ValuesY) {
  // X comes first, then Y; a current list that was not given becomes a null pointer, so TypePage
  // leaves those fields empty.
  const PageInput pages[2] = {
      {"x", "current-x", kCurValueLengthX, &input.correctionX,
       input.currentX ? &*input.currentX : nullptr},
      {"y", "current-y", kCurValueLengthY, &input.correctionY,
       input.currentY ? &*input.currentY : nullptr},
  };
  AxisValues* records[2] = {ValuesX, ValuesY};
  for (int axis = 0; axis < 2; ++axis) {
    const std::optional<OffsetPageTexts> texts = TypePage(pages[axis], modelSelector, out);
    if (!texts) return kExitValueRefused;
    if (!CheckPage(pages[axis], *texts, out)) {
      // When the absolute variant's current fields were left empty, a note names the option that
      // fills them.
      if (modelSelector != kModelRelative && pages[axis].currents == nullptr) {
        out.Note(std::string("(this printer's driver takes absolute values: use --") +
                 pages[axis].currentOption +
                 " to give the current settings the registration sheet prints)");
      }
      return kExitValueRefused;
    }
    // Only a page that passed its checks reaches its record, and Y is not typed when X fails.
    ReadOffsetTexts(*texts, modelSelector, *records[axis]);
  }
  return kExitSuccess;
}

}  // namespace cli
