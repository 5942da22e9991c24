// Registrations as a person enters them on the offset pages, each with the registration job and
// the new current values that the wizard makes of them. The wizard's driver test runs them through
// scripted pages; qzutil's test through its register subcommand, so both must send the same
// bytes for the same values.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace testsupport {

struct RegistrationCase {
  const char* name;
  const char* driver;  // the queue's driver, which decides the model selector
  int modelSelector;
  // The fields' texts, cyan, magenta, yellow; the current values only where the wizard asks for
  // them (model selector 0).
  const char* currentX[3];
  const char* correctionX[3];
  const char* currentY[3];
  const char* correctionY[3];
  const char* line;  // the job's register line, without its line end
  int32_t newCurrentX[3];
  int32_t newCurrentY[3];
};

inline const RegistrationCase kRegistrationCases[] = {
    {"RelativeHalfUnits",
     "ORVELLA Color Lumetra QZ",
     1,
     {},
     {"1.5", "-0.5", "0"},
     {},
     {"-1", "2", ".5"},
     "@EJL SET ##EK = K907 ##RXC = 3 ##RXM = -1 ##RXY = 0 ##RYC = -8 ##RYM = 16 ##RYY = 4",
     {3, -1, 0},
     {-8, 16, 4}},
    {"RelativeLimits",
     "Color Lumetra QZ",
     1,
     {},
     {"8", "-8", "7.5"},
     {},
     {"-7.5", "0.5", "-0"},
     "@EJL SET ##EK = K907 ##RXC = 16 ##RXM = -16 ##RXY = 15 ##RYC = -60 ##RYM = 4 ##RYY = 0",
     {16, -16, 15},
     {-60, 4, 0}},
    // "-" passes the checks as 0 but reads as no number: the whole direction becomes 0.
    {"RelativeLoneSignZeroesItsDirection",
     "ORVELLA Color Lumetra QZ",
     1,
     {},
     {"1.5", "-", "0.5"},
     {},
     {"1", "0", "0"},
     "@EJL SET ##EK = K907 ##RXC = 0 ##RXM = 0 ##RXY = 0 ##RYC = 8 ##RYM = 0 ##RYY = 0",
     {0, 0, 0},
     {8, 0, 0}},
    {"AbsoluteCurrentPlusCorrection",
     "Some Driver",
     0,
     {"38", "-5", "0"},
     {"2", "0", "0"},
     {"10", "0", "-3"},
     {"0", "0", "-1"},
     "@EJL SET ##EK = K9 ##XC = 40 ##XM = -5 ##XY = 0 ##YC = 10 ##YM = 0 ##YY = -9",
     {40, -5, 0},
     {10, 0, -9}},
    // The Y register takes six times the correction: beyond the page's own range of -40 to 40.
    {"AbsoluteYBeyondThePageRange",
     "Some Driver",
     0,
     {"-40", "40", "0"},
     {"0", "0", "-8"},
     {"32", "-32", "-40"},
     {"8", "-8", "0"},
     "@EJL SET ##EK = K9 ##XC = -40 ##XM = 40 ##XY = -8 ##YC = 80 ##YM = -80 ##YY = -40",
     {-40, 40, -8},
     {80, -80, -40}},
};

// Test names carry the case's name; so do the failures.
inline void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.name; }

// The registration job around its register line.
inline std::string RegistrationJobOfLine(const std::string& line) {
  const std::string entry("\x1B\x01@EJL \r\n");
  return entry + "@EJL SE LA = ESC/P\r\n" + line + "\r\n@EJL EN LA = ESC/P\r\n" + entry + entry;
}

}  // namespace testsupport
