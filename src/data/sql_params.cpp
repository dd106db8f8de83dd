/*
 * Scans the SQL once, copying each character to the output except a named parameter, which becomes
 * the text the caller's placeholder function gives for its one-based position. Quoted runs and
 * comments are copied whole, so a colon inside them is never read as a parameter. The names found
 * are kept, upper-cased, in first-use order so the caller can bind values by position.
 */
#include "data/sql_params.h"

#include <algorithm>
#include <cctype>

namespace nimbo::data {
namespace {
bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
}  // namespace

ParsedSql parseNamedParameters(const std::string& sql,
                               const std::function<std::string(int)>& placeholder) {
    ParsedSql out;
    out.text.reserve(sql.size() + 16);
    const size_t n = sql.size();
    size_t i = 0;
    while (i < n) {
        char c = sql[i];
        if (c == '\'' || c == '"') {  // quoted text or identifier, '' doubles the quote
            size_t j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unterminated quote runs to the end of the text; min keeps `end` inside the string
            // when j stopped at n.
            size_t end = std::min(j + 1, n);
            out.text.append(sql, i, end - i);
            i = end;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t j = sql.find('\n', i);
            if (j == std::string::npos) j = n;
            out.text.append(sql, i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t j = sql.find("*/", i + 2);
            j = j == std::string::npos ? n : j + 2;
            out.text.append(sql, i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            out.text += "::";
            i += 2;
        } else if (c == ':' && i + 1 < n &&
                   (isNameStart(sql[i + 1]) ||
                    std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            // A digit may start the name, so ":1" is parameter "1"; the name runs to the first
            // character that is not a letter, digit or underscore.
            size_t j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            std::string name = sql.substr(i + 1, j - i - 1);
            for (char& ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // A repeated name reuses its first position: ":a, :b, :A" gives placeholder(1),
            // placeholder(2), placeholder(1), and names ends as [A, B].
            auto it = std::find(out.names.begin(), out.names.end(), name);
            int position;
            if (it == out.names.end()) {
                out.names.push_back(name);
                position = static_cast<int>(out.names.size());
            } else {
                position = static_cast<int>(it - out.names.begin()) + 1;
            }
            out.text += placeholder(position);
            i = j;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

}  // namespace nimbo::data
