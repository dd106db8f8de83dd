/*
 * Hides secrets in text with three rule passes applied in order: JSON members whose name is a
 * secret name, form or query fields with such a name, then the credentials after "Bearer " or
 * "Basic ". SecretMask runs a first pass of its own that replaces every literal value it was
 * given, longest first, before those rules. Each pass scans the text by hand and builds a copy,
 * leaving anything that does not match as it was and writing kMasked in place of each hidden
 * value.
 */
#include "monitoring/secret_mask.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace nimbo::monitoring {
namespace {

// Names of members and form fields whose value is a secret (compared without regard to case).
constexpr std::array<std::string_view, 10> kSecretNames = {
    "access_token", "refresh_token", "id_token",      "token",         "password",
    "senha",        "uuid",          "client_secret", "authorization", "secret"};

bool equalsNoCase(std::string_view a, std::string_view b) {
    // Lengths must match first; the unsigned char cast keeps tolower defined for bytes above 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Whole-name match only: "TOKEN" matches, "tokenType" does not.
bool secretName(std::string_view name) {
    return std::any_of(kSecretNames.begin(), kSecretNames.end(),
                       [&](std::string_view s) { return equalsNoCase(s, name); });
}

bool space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// End of the JSON string whose opening quote is at `open`: the index of the closing quote,
// or npos when the text ends first.
size_t stringEnd(std::string_view text, size_t open) {
    for (size_t i = open + 1; i < text.size(); ++i) {
        // A backslash skips the character after it, so an escaped quote does not end the string.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i;
    }
    return std::string_view::npos;
}

// "name": "value" with a secret name: the value's characters become ***.
std::string maskJsonMembers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        const size_t close = stringEnd(text, i);
        // An unterminated string is copied as it stands and the scan stops.
        if (close == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        const std::string_view name = text.substr(i + 1, close - i - 1);
        out.append(text.substr(i, close - i + 1));
        i = close + 1;
        // Every quoted text is tried as a name; only a string value is masked, so a number, array
        // or null after a secret name stays visible.
        if (!secretName(name)) continue;
        size_t j = i;
        while (j < text.size() && space(text[j])) ++j;
        if (j >= text.size() || text[j] != ':') continue;
        ++j;
        while (j < text.size() && space(text[j])) ++j;
        if (j >= text.size() || text[j] != '"') continue;
        const size_t valueEnd = stringEnd(text, j);
        // Copies the colon and blanks up to and including the value's opening quote, then the mask
        // replaces the value's characters.
        out.append(text.substr(i, j - i + 1));
        out.append(kMasked);
        // A value with no closing quote ends the output at the mask, dropping the rest of the
        // text.
        if (valueEnd == std::string_view::npos) return out;  // cut short: hide the rest
        out += '"';
        i = valueEnd + 1;
    }
    return out;
}

// name=value in a form or query with a secret name: value becomes ***.
std::string maskFormFields(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // A field name can begin only at the start of the text or right after '&' or '?'.
        const bool fieldStart = i == 0 || text[i - 1] == '&' || text[i - 1] == '?';
        const size_t eq = fieldStart ? text.find('=', i) : std::string::npos;
        if (eq != std::string::npos) {
            const std::string_view name(text.data() + i, eq - i);
            // A name containing a separator, quote, space or line break is not a field; "a b=c" is
            // left alone.
            if (name.find_first_of("&?\" \r\n") == std::string_view::npos && secretName(name)) {
                out.append(name);
                out += '=';
                out.append(kMasked);
                // The value runs to the next '&'; with none, the rest of the text is replaced and
                // the scan ends. "?x=1&password=abc" becomes "?x=1&password=***".
                i = text.find('&', eq);
                if (i == std::string::npos) break;
                continue;
            }
        }
        // Otherwise one character is copied and the next position is tested again as a field
        // start.
        out += text[i++];
    }
    return out;
}

// "Bearer xyz", "Basic xyz": the credentials become ***.
std::string maskAuthorizationSchemes(const std::string& text) {
    std::string out = text;
    for (std::string_view scheme : {std::string_view("Bearer "), std::string_view("Basic ")}) {
        size_t at = 0;
        for (;;) {
            // The scheme is found without regard to case, so "bearer " is masked too.
            auto it = std::search(out.begin() + static_cast<long>(at), out.end(), scheme.begin(),
                                  scheme.end(), [](char x, char y) {
                                      return std::tolower(static_cast<unsigned char>(x)) ==
                                             std::tolower(static_cast<unsigned char>(y));
                                  });
            if (it == out.end()) break;
            const size_t start = static_cast<size_t>(it - out.begin()) + scheme.size();
            size_t end = start;
            // The credential ends at a blank, a quote, a comma or the end of the text.
            while (end < out.size() && !space(out[end]) && out[end] != '"' && out[end] != ',')
                ++end;
            // An empty credential or one already masked is stepped over, so the loop moves on
            // instead of replacing the same spot again.
            if (end == start || out.compare(start, end - start, kMasked) == 0) {
                at = end;
                continue;
            }
            out.replace(start, end - start, kMasked);
            at = start + kMasked.size();
        }
    }
    return out;
}

}  // namespace

void SecretMask::addSecret(std::string value) {
    // Duplicates are ignored, as are values under 4 characters.
    if (value.size() < 4) return;
    if (std::find(secrets_.begin(), secrets_.end(), value) != secrets_.end()) return;
    secrets_.push_back(std::move(value));
    // Longer secrets first, so one that contains another is hidden whole.
    std::sort(secrets_.begin(), secrets_.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string SecretMask::apply(std::string_view text) const {
    std::string out(text);
    for (const std::string& secret : secrets_) {
        // The search resumes after the inserted mask, so replaced text is not scanned again.
        for (size_t at = out.find(secret); at != std::string::npos;
             at = out.find(secret, at + kMasked.size()))
            out.replace(at, secret.size(), kMasked);
    }
    // The rule passes run after the literal values, on the already replaced text.
    return maskSecrets(out);
}

std::string maskSecrets(std::string_view text) {
    return maskAuthorizationSchemes(maskFormFields(maskJsonMembers(text)));
}

}  // namespace nimbo::monitoring
