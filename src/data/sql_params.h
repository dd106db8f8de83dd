#pragma once
// Turns SQL with ":name" parameters into the backend's positional form. Quoted texts,
// quoted identifiers, comments and "::" casts are left alone. A name used twice maps to
// one position. Names are compared without regard to case.
#include <functional>
#include <string>
#include <vector>

namespace nimbo::data {

struct ParsedSql {
    std::string text;                // with positional placeholders
    std::vector<std::string> names;  // upper-cased, in position order
};

ParsedSql parseNamedParameters(const std::string& sql,
                               const std::function<std::string(int)>& placeholder);

}  // namespace nimbo::data
