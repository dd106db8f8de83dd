#pragma once
// Dates and times written the way the workstation's settings say.
#include <string>
#include <string_view>

#include "core/datetime.h"
#include "core/regional_settings.h"

namespace nimbo::text {

// A date-time pattern: "d", "dd", "m", "mm", "yy", "yyyy", "h", "hh", "n", "nn", "s",
// "ss" (letters in either case); "/" writes the date separator of `settings`; text in
// quotes and any other character as it stands.
std::string formatDateTime(std::string_view pattern, DateTime value,
                           const RegionalSettings& settings);
std::string formatDateTime(std::string_view pattern, DateTime value);

// The short date format of the workstation ("14/12/2026").
std::string shortDateText(DateTime value);
// The default date-and-time text: short date, then a blank and the long time format;
// at midnight the time is left out ("14/12/2026 09:05:03", "14/12/2026").
std::string dateTimeText(DateTime value);
// The time stamp of a dated file name: dateTimeText without its "/" and ":", blanks as "_"
// ("14122026_090503" under Brazilian settings).
std::string fileTimeStamp(DateTime value);

}  // namespace nimbo::text
