// qzutil printers --json as a test reads it: the list, and one printer of it by name.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/cli/QzutilProcess.h"

namespace testsupport {

// The document of "qzutil printers --json" with `more` arguments; the run must succeed.
inline nlohmann::json PrintersJson(const std::vector<std::string>& more = {},
                                   const std::vector<std::string>& environment = {}) {
  std::vector<std::string> arguments{"printers", "--json"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  const QzutilResult result = RunQzutil(arguments, environment);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  return nlohmann::json::parse(result.out);
}

// The printer of that name in the document; throws when there is none.
inline const nlohmann::json& PrinterNamed(const nlohmann::json& printers, const std::string& name) {
  for (const nlohmann::json& printer : printers["printers"]) {
    if (printer["name"] == name) return printer;
  }
  throw std::runtime_error("no printer " + name);
}

}  // namespace testsupport
