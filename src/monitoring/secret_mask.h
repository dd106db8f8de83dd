#pragma once
// Texts that leave the monitoring operations (rows of NIMBO_MAT.INTEGRACAO_LOG, lines shown
// to the person) carry no secret: the value of every JSON member and form field that holds a
// token or a password becomes "***" ("access_token":"***", password=***), so do the
// credentials after "Bearer" and "Basic", and so does every occurrence of a secret the
// operation knows (the registry's password, the token in use), wherever it stands.
#include <string>
#include <string_view>
#include <vector>

namespace nimbo::monitoring {

inline constexpr std::string_view kMasked = "***";

class SecretMask {
  public:
    // A value to hide wherever it appears. Values shorter than 4 characters are not taken:
    // they would mask ordinary text, and the member rules still hide them where they are
    // sent or answered.
    void addSecret(std::string value);
    std::string apply(std::string_view text) const;

  private:
    std::vector<std::string> secrets_;
};

// The member, field and header rules alone.
std::string maskSecrets(std::string_view text);

}  // namespace nimbo::monitoring
