// A floating-point value as the wizard writes it into a field or a label: the shortest general
// decimal form with at most 15 significant digits, "." as the decimal point whatever the process
// locale, no "+" (0, 1.5, -2, -0.1, 1e-05). Chosen here: a negative zero reads "0".
#pragma once

#include <string>

std::string FormatGeneral(double value);
