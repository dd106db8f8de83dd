#pragma once
// Date and time as a day count since 1899-12-30 with the time of day as the fraction
// (0.125 = 03:00). This is how dates travel through the whole library.
#include <optional>
#include <string>
#include <string_view>

namespace nimbo {

struct CivilDate {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class DateTime {
  public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double serial) : serial_(serial) {}

    static DateTime fromCivil(const CivilDate& c);
    static DateTime fromYmd(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);
    // Local time of this machine.
    static DateTime now();

    double serial() const { return serial_; }
    CivilDate civil() const;
    int year() const { return civil().year; }
    int month() const { return civil().month; }
    int day() const { return civil().day; }
    // The same day at midnight.
    DateTime date() const;
    bool hasTime() const { return date().serial_ != serial_; }
    // The same moment without its fraction of a second (cut, never rounded up).
    DateTime wholeSeconds() const;

    // "yyyy-mm-dd hh:nn:ss" (the storage form of the embedded database).
    std::string toIso() const;
    // Accepts "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.fff]]" and the "T" separator; what
    // follows the time (a zone) is left.
    static std::optional<DateTime> fromIso(std::string_view text);

    // Short date "dd/mm/yyyy" of the regional settings; with time when not midnight
    // ("dd/mm/yyyy hh:nn:ss").
    std::string toShortDate() const;
    std::string toShortDateTime() const;
    // Parses the short date form ("dd/mm/yyyy", optionally followed by a time).
    static std::optional<DateTime> fromShortDate(const std::string& text);

    DateTime operator+(double days) const { return DateTime(serial_ + days); }
    DateTime operator-(double days) const { return DateTime(serial_ - days); }
    double operator-(const DateTime& other) const { return serial_ - other.serial_; }
    auto operator<=>(const DateTime&) const = default;

  private:
    double serial_ = 0.0;
};

}  // namespace nimbo
