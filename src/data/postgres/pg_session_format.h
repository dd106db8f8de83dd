#pragma once
// How the session the library works in writes dates and encodes text. A host hands over
// its own session as it set it up (DateStyle "SQL, MDY" or "German", client_encoding
// LATIN1, ...), and the library must read and write correctly inside it without changing
// it. The server reports both settings to the client whenever they change, so every
// statement follows the settings of the moment at no cost of a round trip.
#include <iconv.h>
#include <libpq-fe.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/datetime.h"

namespace nimbo::data {

class PgSessionFormat {
  public:
    enum class DateStyle { ISO, SQL, Postgres, German };

    PgSessionFormat() = default;
    ~PgSessionFormat();
    PgSessionFormat(const PgSessionFormat&) = delete;
    PgSessionFormat& operator=(const PgSessionFormat&) = delete;

    // Takes the session's current DateStyle and client_encoding. Throws DatabaseError for
    // an encoding without a converter.
    void follow(PGconn* conn);

    // True when texts cross as they are (the session speaks UTF-8, or SQL_ASCII, where the
    // server keeps bytes as given).
    bool passesTextAsIs() const { return !toClient_; }
    // UTF-8 text into the session's encoding; throws DatabaseError naming the encoding for
    // a character it cannot hold.
    std::string toSession(std::string_view utf8) const;
    // Text of the session's encoding as UTF-8.
    std::string toUtf8(std::string_view text) const;

    // A date, timestamp or timestamp with time zone as the session writes it (the zone,
    // when there is one, is left out: the clock time is the one the session shows).
    std::optional<DateTime> parseDateTime(std::string_view text) const;

    DateStyle dateStyle() const { return style_; }
    bool dayFirst() const { return dayFirst_; }

  private:
    std::string dateStyleSeen_, encodingSeen_;
    DateStyle style_ = DateStyle::ISO;
    bool dayFirst_ = false;
    iconv_t toClient_ = nullptr;
    iconv_t fromClient_ = nullptr;
};

}  // namespace nimbo::data
