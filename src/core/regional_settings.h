#pragma once
// The workstation's regional settings. Brazilian defaults; tests and installations may
// change them through the installation settings.
#include <string>

namespace nimbo {

struct RegionalSettings {
    char decimalSeparator = ',';
    char thousandSeparator = '.';
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string longTimeFormat = "hh:nn:ss";
    char dateSeparator = '/';
    std::string codePage = "CP1252";  // iconv name of the ANSI code page

    // The process-wide settings.
    static RegionalSettings& current();
};

}  // namespace nimbo
