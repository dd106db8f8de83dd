#pragma once
// Numbers as the planner files carry them: formatted by the workstation's patterns, or as
// the database's number masks would have given them.
#include <string>
#include <string_view>
#include <vector>

#include "core/regional_settings.h"

namespace nimbo::text {

// A value rounded half away from zero to a number of decimals, read from its 15
// significant digits so that 1234.565 rounds up as the decimal text says.
struct RoundedDecimal {
    bool negative = false;       // only when some digit is not zero
    std::string integerDigits;   // without leading zeros; empty for a zero integer part
    std::string fractionDigits;  // exactly the decimals asked for
};
RoundedDecimal roundDecimal(double value, int decimals);

// A workstation pattern: "0" a digit always written, "#" a digit written only when it
// counts, "." the decimal point, "," anywhere in the integer part for thousands grouping;
// text before the first and after the last digit is written as it stands; up to three
// sections "positive;negative;zero". The separators written come from `settings`.
//   formatFloat("000000000.000000", 1234.5) → "000001234,500000"
//   formatFloat(",0.000", 1234.5)           → "1.234,500"
std::string formatFloat(std::string_view pattern, double value, const RegionalSettings& settings);
std::string formatFloat(std::string_view pattern, double value);

// The same pattern read once, for a writer that formats thousands of values with it.
class FloatPattern {
  public:
    explicit FloatPattern(std::string_view pattern);
    std::string format(double value, const RegionalSettings& settings) const;
    std::string format(double value) const;

    struct Section {
        std::string prefix, suffix;
        int minInteger = 0;
        int minDecimals = 0, maxDecimals = 0;
        bool grouping = false;
    };

  private:
    std::vector<Section> sections_;  // positive; negative; zero (a missing one is empty)
    std::vector<bool> present_;
};

// The database mask "FM9999999999999D" followed by `decimals` zeros: no leading zeros, no
// grouping, exactly `decimals` decimals after `decimalCharacter` (0.5 → ".50").
std::string formatDatabaseMask(double value, int decimals, char decimalCharacter);

// The remittance queries' number texts: the mask with "." as decimal character (the
// database's comma replaced by ".").
std::string remittanceDecimalText(double value, int decimals);

// Decimal character of the database connection; it follows the workstation's settings.
char databaseDecimalCharacter();

}  // namespace nimbo::text
