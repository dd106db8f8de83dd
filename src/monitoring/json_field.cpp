/*
 * Finds a member's text in a JSON answer by first building a small tree through the library's SAX
 * interface, so numbers keep the digits they were written with, and then walking that tree. The
 * answer is folded by asciiFolded, checked against the depth guard, and then fed to TreeBuilder,
 * which fills root as events arrive. search then walks root's members in order. A ShapeError
 * thrown deep in the walk unwinds to getCamposJsonString, which turns it into the empty string.
 */
#include "monitoring/json_field.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/text/utf8.h"
#include "net/json.h"

namespace nimbo::monitoring {
namespace {

// A JSON value as the lookup needs it: numbers keep the text they were written with, which
// the library's JSON type does not.
struct Member;
struct Node {
    enum class Kind { Null, Scalar, Object, Array } kind = Kind::Null;
    std::string text;             // Scalar
    std::vector<Member> members;  // Object, in order
    std::vector<Node> elements;   // Array
};
// A named member (not a std::pair, which would need Node complete inside Node).
struct Member {
    std::string name;
    Node value;
};

// Builds a Node tree from parse events. Open containers live on the heap in open_, with stack_
// pointing at them and keys_ holding the last member name read for each one. put attaches each
// finished value to the innermost open container, or to root when none is open.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
  public:
    Node root;

    bool null() override { return put(Node{}); }
    bool boolean(bool v) override { return scalar(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return scalar(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(std::to_string(v)); }
    // Keeps the number's written text, so 1.50 stays "1.50" rather than becoming "1.5".
    bool number_float(number_float_t, const string_t& written) override { return scalar(written); }
    bool string(string_t& v) override { return scalar(v); }
    // Returning false here, as in parse_error, stops the parse, so sax_parse reports failure and
    // the lookup gives the empty string.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Node::Kind::Object); }
    // Only the innermost container's slot changes, and the value that follows reads it in put.
    bool key(string_t& k) override {
        keys_.back() = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Node::Kind::Array); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    bool scalar(std::string text) {
        Node n;
        n.kind = Node::Kind::Scalar;
        n.text = std::move(text);
        return put(std::move(n));
    }
    // Places a finished value in the container being read, or as the root.
    bool put(Node n) {
        if (stack_.empty()) {
            root = std::move(n);
        } else if (stack_.back()->kind == Node::Kind::Object) {
            stack_.back()->members.push_back({keys_.back(), std::move(n)});
        } else {
            stack_.back()->elements.push_back(std::move(n));
        }
        return true;
    }
    bool open(Node::Kind kind) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        open_.push_back(std::move(n));
        stack_.push_back(open_.back().get());
        keys_.emplace_back();
        return true;
    }
    bool close() {
        // The finished container is moved out before its owner in open_ is dropped, then placed in
        // its parent like any scalar.
        Node done = std::move(*stack_.back());
        stack_.pop_back();
        open_.pop_back();
        keys_.pop_back();
        return put(std::move(done));
    }

    std::vector<std::unique_ptr<Node>> open_;
    std::vector<Node*> stack_;
    std::vector<std::string> keys_;
};

// Trims spaces, tabs and line breaks at both ends: "  id\n" gives "id", and all-blank text gives
// the empty string.
std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool sameName(const std::string& a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct ShapeError {};

// Depth-first over the members of an object; empty text when nothing matched.
std::string search(const Node& object, std::string_view wanted) {
    for (const auto& [name, value] : object.members) {
        std::string found;
        switch (value.kind) {
            case Node::Kind::Object:
                found = search(value, wanted);
                break;
            case Node::Kind::Array:
                // Only the first element is searched. An empty array, or one led by a scalar, ends
                // the whole lookup with no result, not just this member.
                if (value.elements.empty() || value.elements.front().kind != Node::Kind::Object)
                    throw ShapeError{};
                found = search(value.elements.front(), wanted);
                break;
            case Node::Kind::Scalar:
            case Node::Kind::Null:
                // A null leaves text empty, so a null match counts as no match and the search goes
                // on to later members.
                if (sameName(trimmed(name), wanted)) found = value.text;
                break;
        }
        // For {"a":{"data":""},"data":"7"} the nested empty match is passed over and "7" is
        // returned.
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

std::string asciiFolded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text::decodeUtf8(text)) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::string getCamposJsonString(std::string_view json, std::string_view value) {
    const std::string ascii = asciiFolded(json);
    // The tree is built, walked and freed recursively: an answer nested too deep is no
    // answer to look into.
    if (net::nestedTooDeep(ascii)) return {};
    TreeBuilder builder;
    if (!nlohmann::json::sax_parse(ascii, &builder)) return {};
    if (builder.root.kind != Node::Kind::Object) return {};
    try {
        return search(builder.root, value);
    } catch (const ShapeError&) {
        return {};
    }
}

}  // namespace nimbo::monitoring
