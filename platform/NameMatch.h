// Finding a named item the way a person types a name: the item named exactly so, else the one
// item whose name matches without regard to case. Two items that differ only in case make the
// folded match ambiguous, and then nothing is found.
#pragma once

#include <iterator>
#include <string_view>

#include "platform/CodePage.h"

namespace platform {

// The first item whose name (nameOf(item)) is `name`, else the only one equal to it without
// regard to case; std::end(items) when there is neither.
template <typename Items, typename NameOf>
auto FindByName(const Items& items, std::string_view name, NameOf nameOf) {
  auto folded = std::end(items);
  int foldedCount = 0;
  for (auto it = std::begin(items); it != std::end(items); ++it) {
    const std::string_view itemName = nameOf(*it);
    if (itemName == name) return it;
    if (EqualsNoCase(itemName, name)) {
      folded = it;
      ++foldedCount;
    }
  }
  return foldedCount == 1 ? folded : std::end(items);
}

}  // namespace platform
