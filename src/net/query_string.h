#pragma once
// Query strings, built in one place: every value is percent-encoded, so a value holding "&",
// "=", "#", "%" or a blank can never change which parameters a request carries.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nimbo::net {

// Percent-encodes every byte except the unreserved characters (letters, digits, "-", ".",
// "_", "~"), which go out unchanged. UTF-8 text is encoded byte by byte.
std::string percentEncode(std::string_view value);

// Decodes "%XX" escapes; "+" stays "+". Malformed escapes are kept as they stand.
std::string percentDecode(std::string_view text);

// Parameters in the order they were added: "a=1&b=2".
class QueryString {
  public:
    QueryString() = default;
    QueryString(std::initializer_list<std::pair<std::string, std::string>> parameters);

    QueryString& add(std::string name, std::string value);
    bool empty() const { return parameters_.empty(); }
    std::string text() const;

  private:
    std::vector<std::pair<std::string, std::string>> parameters_;
};

// `base` followed by "?" and the query (nothing added for an empty query).
std::string withQuery(const std::string& base, const QueryString& query);

}  // namespace nimbo::net
