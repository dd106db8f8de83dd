/*
 * Converts text between UTF-8 and a PostgreSQL session's client encoding, and reads dates and
 * timestamps in whatever DateStyle the session uses. follow reads the DateStyle and
 * client_encoding values the connection reports. It re-parses the style, or reopens the pair of
 * iconv converters, only when the reported text differs from the one last seen. toSession and
 * toUtf8 then use those converters, skipping them for pure ASCII text, and parseDateTime uses the
 * stored style to choose ISO, numeric or Postgres-word parsing through the Cursor helpers. follow
 * must run before the others for each statement, because they only read what it stored.
 */
#include "data/postgres/pg_session_format.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "core/errors.h"

namespace nimbo::data {
namespace {

// The converter name of each client encoding of the server that is not UTF-8 (SQL_ASCII
// passes bytes as they are).
const char* iconvName(const std::string& encoding) {
    static const struct {
        const char* server;
        const char* iconv;
    } names[] = {
        {"LATIN1", "ISO-8859-1"},   {"LATIN2", "ISO-8859-2"},     {"LATIN3", "ISO-8859-3"},
        {"LATIN4", "ISO-8859-4"},   {"LATIN5", "ISO-8859-9"},     {"LATIN6", "ISO-8859-10"},
        {"LATIN7", "ISO-8859-13"},  {"LATIN8", "ISO-8859-14"},    {"LATIN9", "ISO-8859-15"},
        {"LATIN10", "ISO-8859-16"}, {"ISO_8859_5", "ISO-8859-5"}, {"ISO_8859_6", "ISO-8859-6"},
        {"ISO_8859_7", "ISO-8859-7"}, {"ISO_8859_8", "ISO-8859-8"}, {"WIN866", "CP866"},
        {"WIN874", "CP874"},        {"WIN1250", "CP1250"},        {"WIN1251", "CP1251"},
        {"WIN1252", "CP1252"},      {"WIN1253", "CP1253"},        {"WIN1254", "CP1254"},
        {"WIN1255", "CP1255"},      {"WIN1256", "CP1256"},        {"WIN1257", "CP1257"},
        {"WIN1258", "CP1258"},      {"KOI8R", "KOI8-R"},          {"KOI8U", "KOI8-U"},
        {"EUC_JP", "EUC-JP"},       {"EUC_CN", "EUC-CN"},         {"EUC_KR", "EUC-KR"},
        {"EUC_TW", "EUC-TW"},       {"EUC_JIS_2004", "EUC-JISX0213"}, {"SJIS", "SHIFT_JIS"},
        {"SHIFT_JIS_2004", "SHIFT_JISX0213"}, {"BIG5", "BIG5"},   {"GBK", "GBK"},
        {"GB18030", "GB18030"},     {"UHC", "CP949"},             {"JOHAB", "JOHAB"},
    };
    // A linear scan that compares whole names; an encoding not in the table, such as
    // MULE_INTERNAL, gives nullptr.
    for (const auto& n : names)
        if (encoding == n.server) return n.iconv;
    return nullptr;
}

// A single byte at or above 0x80 makes this false, so only such text is passed to a converter.
bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// Converts all of `in`; false when a character has no equivalent or the input is not
// valid in its encoding.
bool convert(iconv_t cd, std::string_view in, std::string& out) {
    // Resets the converter's shift state, because the same converter is reused from call to call.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Leaves room for four output bytes per input byte plus a few more; for example, the 6-byte
    // UTF-8 "ação" gets a 28-byte buffer and comes out as 4 LATIN1 bytes.
    out.assign(in.size() * 4 + 4, '\0');
    // iconv takes a non-const source pointer but only advances it; it does not write the input
    // bytes.
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
    // The call with a null source flushes any pending shift sequence, so stateful encodings end in
    // their initial state.
    if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
    // dstLeft is the unused tail of the buffer, so this keeps exactly the bytes written.
    out.resize(out.size() - dstLeft);
    return true;
}

// Reads the pieces of the date and time forms the server writes.
class Cursor {
  public:
    explicit Cursor(std::string_view s) : s_(s) {}
    // Past the end, peek yields '\0', which no reader accepts as a digit, letter or separator, so
    // each reader stops there.
    bool atEnd() const { return i_ >= s_.size(); }
    char peek() const { return atEnd() ? '\0' : s_[i_]; }
    bool literal(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }
    // From `least` to `most` digits.
    bool number(int least, int most, int& out) {
        int n = 0, v = 0;
        // Stops at the first non-digit or after `most` digits, so with least 4 and most 4 a year
        // must be exactly four digits; on failure `out` and the position have already moved.
        while (n < most && std::isdigit(static_cast<unsigned char>(peek()))) {
            v = v * 10 + (s_[i_++] - '0');
            ++n;
        }
        out = v;
        return n >= least;
    }
    // Three letters, as in "Nov".
    bool word(std::string& out) {
        out.clear();
        while (std::isalpha(static_cast<unsigned char>(peek()))) out += s_[i_++];
        return !out.empty();
    }
    // "HH:MM:SS" with an optional fraction, into `c`.
    bool time(CivilDate& c) {
        if (!number(1, 2, c.hour) || !literal(':') || !number(1, 2, c.minute) || !literal(':') ||
            !number(1, 2, c.second))
            return false;
        if (literal('.')) {
            // Only the first three fraction digits count, as hundreds, tens and units of
            // milliseconds: ".5" gives 500 and ".123456" gives 123, with the remaining digits read
            // and dropped.
            int scale = 100, digits = 0;
            c.millisecond = 0;
            while (std::isdigit(static_cast<unsigned char>(peek()))) {
                if (scale > 0) c.millisecond += (s_[i_] - '0') * scale;
                scale /= 10;
                ++i_;
                ++digits;
            }
            if (digits == 0) return false;
        }
        return true;
    }

  private:
    std::string_view s_;
    size_t i_ = 0;
};

// Matches the abbreviation with exact case and returns 1 to 12; anything else gives 0, which
// checked rejects.
int monthOf(const std::string& name) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m)
        if (name == months[m]) return m + 1;
    return 0;
}

std::optional<DateTime> checked(const CivilDate& c) {
    // The day is bounded only by 31 here; the month's real length is tested after fromCivil.
    if (c.year < 1 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.hour > 23 ||
        c.minute > 59 || c.second > 59)
        return std::nullopt;
    const DateTime d = DateTime::fromCivil(c);
    // A day the month does not have comes back as another month.
    if (d.month() != c.month) return std::nullopt;
    return d;
}

// "a<sep>b<sep>yyyy" and an optional " HH:MM:SS[.fff]" (the SQL, German and Postgres date
// forms); the zone that may follow is left.
std::optional<DateTime> numericDate(std::string_view text, char separator, bool dayFirst) {
    // With '/' and dayFirst false, "12/17/1997 07:37:16.00 PST" reads a=12, b=17, year 1997 and
    // then the time, so the date is 17 December; the zone and any other trailing text are ignored.
    Cursor in(text);
    CivilDate c;
    int a = 0, b = 0;
    if (!in.number(1, 2, a) || !in.literal(separator) || !in.number(1, 2, b) ||
        !in.literal(separator) || !in.number(4, 4, c.year))
        return std::nullopt;
    c.day = dayFirst ? a : b;
    c.month = dayFirst ? b : a;
    // A space after the year means a valid time must follow; a date alone ends here.
    if (in.literal(' ') && !in.time(c)) return std::nullopt;
    return checked(c);
}

// "Wed Dec 17 07:37:16[.fff] 1997" or, day first, "Wed 17 Dec 07:37:16 1997".
std::optional<DateTime> postgresTimestamp(std::string_view text, bool dayFirst) {
    // The weekday word is read and discarded, and is never compared with the date.
    Cursor in(text);
    CivilDate c;
    std::string weekday, month;
    if (!in.word(weekday) || !in.literal(' ')) return std::nullopt;
    if (dayFirst) {
        if (!in.number(1, 2, c.day) || !in.literal(' ') || !in.word(month)) return std::nullopt;
    } else {
        if (!in.word(month) || !in.literal(' ') || !in.number(1, 2, c.day)) return std::nullopt;
    }
    // An unknown month name gives 0, which checked then rejects.
    c.month = monthOf(month);
    if (!in.literal(' ') || !in.time(c) || !in.literal(' ') || !in.number(4, 4, c.year))
        return std::nullopt;
    return checked(c);
}

}  // namespace

PgSessionFormat::~PgSessionFormat() {
    if (toClient_) iconv_close(toClient_);
    if (fromClient_) iconv_close(fromClient_);
}

void PgSessionFormat::follow(PGconn* conn) {
    const char* style = PQparameterStatus(conn, "DateStyle");
    const char* encoding = PQparameterStatus(conn, "client_encoding");
    // When the connection reports no value, ISO, MDY and UTF8 are assumed.
    const std::string_view styleNow = style ? style : "ISO, MDY";
    const std::string_view encodingNow = encoding ? encoding : "UTF8";

    // The style is re-parsed only when its text changes, so most statements cost one string
    // comparison.
    if (styleNow != dateStyleSeen_) {
        dateStyleSeen_ = styleNow;
        // "ISO, MDY", "SQL, DMY", "German, DMY", "Postgres, YMD": the form, then the order
        // of day and month in the forms that use numbers for both.
        style_ = DateStyle::ISO;
        // These are independent prefix tests, and text that matches none of them stays ISO. Only
        // DMY sets day first, so MDY and YMD both read the month first.
        if (styleNow.starts_with("SQL")) style_ = DateStyle::SQL;
        if (styleNow.starts_with("Postgres")) style_ = DateStyle::Postgres;
        if (styleNow.starts_with("German")) style_ = DateStyle::German;
        dayFirst_ = styleNow.find("DMY") != std::string_view::npos;
    }

    if (encodingNow != encodingSeen_) {
        // The old converters are closed before anything else, so whatever happens in this block,
        // the previous encoding's converters are gone.
        if (toClient_) iconv_close(toClient_);
        if (fromClient_) iconv_close(fromClient_);
        toClient_ = fromClient_ = nullptr;
        encodingSeen_ = encodingNow;
        // For UTF8 and SQL_ASCII both converters stay null, and passesTextAsIs and the conversions
        // test exactly that.
        if (encodingSeen_ == "UTF8" || encodingSeen_ == "SQL_ASCII") return;
        const char* name = iconvName(encodingSeen_);
        // A name missing from the table is treated like a failed iconv_open, so both take the
        // error path below.
        iconv_t to = name ? iconv_open(name, "UTF-8") : reinterpret_cast<iconv_t>(-1);
        iconv_t from = name ? iconv_open("UTF-8", name) : reinterpret_cast<iconv_t>(-1);
        if (to == reinterpret_cast<iconv_t>(-1) || from == reinterpret_cast<iconv_t>(-1)) {
            // Whichever converter did open is closed, so nothing leaks when only the other one
            // failed.
            if (to != reinterpret_cast<iconv_t>(-1)) iconv_close(to);
            if (from != reinterpret_cast<iconv_t>(-1)) iconv_close(from);
            encodingSeen_.clear();  // asked again at the next statement
            throw DatabaseError("A codificação da sessão do banco de dados (" +
                                std::string(encodingNow) + ") não é suportada.");
        }
        toClient_ = to;
        fromClient_ = from;
    }
}

std::string PgSessionFormat::toSession(std::string_view utf8) const {
    // Without a converter, or for pure ASCII input, the text is copied unchanged.
    if (!toClient_ || isAscii(utf8)) return std::string(utf8);
    std::string out;
    if (!convert(toClient_, utf8, out))
        throw DatabaseError("O texto \"" + std::string(utf8) +
                            "\" tem caracteres que a codificação da sessão do banco de dados (" +
                            encodingSeen_ + ") não representa.");
    return out;
}

std::string PgSessionFormat::toUtf8(std::string_view text) const {
    if (!fromClient_ || isAscii(text)) return std::string(text);
    std::string out;
    // The server sends only what its encoding holds; should a byte still not convert,
    // the text is kept as it came rather than lost.
    if (!convert(fromClient_, text, out)) return std::string(text);
    return out;
}

std::optional<DateTime> PgSessionFormat::parseDateTime(std::string_view text) const {
    switch (style_) {
        case DateStyle::ISO:
            return DateTime::fromIso(text);
        case DateStyle::SQL:
            return numericDate(text, '/', dayFirst_);
        case DateStyle::German:
            return numericDate(text, '.', true);
        case DateStyle::Postgres:
            // In this style, text that starts with a digit is read as a bare date separated by
            // '-'; otherwise it must start with the weekday word.
            if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
                return numericDate(text, '-', dayFirst_);  // a date alone
            return postgresTimestamp(text, dayFirst_);
    }
    // Reached only if style_ holds a value outside the four named ones.
    return std::nullopt;
}

}  // namespace nimbo::data
