#pragma once
// The ";"-separated lines of the Roadnet files. The format has no quoting, so a ";" inside a
// value (a representative's name, a product code or description) would split it into two
// fields: it is written as a blank.
#include <algorithm>
#include <initializer_list>
#include <string>

namespace nimbo::remittance {

inline std::string roadnetLine(std::initializer_list<std::string> values) {
    std::string line;
    bool first = true;
    for (std::string v : values) {
        std::replace(v.begin(), v.end(), ';', ' ');
        if (!first) line += ';';
        line += v;
        first = false;
    }
    return line;
}

}  // namespace nimbo::remittance
