/*
 * Takes each field from the first non-comma character to the next comma. For example, ",a,,b,"
 * gives "a" and "b", while "" and ",," give no fields.
 */
#include "updater/core/CommaFields.h"

namespace updater {

std::vector<std::string> CommaFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = text.find_first_not_of(',');
  while (start != std::string::npos) {
    const size_t end = text.find(',', start);
    fields.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    start = end == std::string::npos ? end : text.find_first_not_of(',', end);
  }
  return fields;
}

}  // namespace updater
