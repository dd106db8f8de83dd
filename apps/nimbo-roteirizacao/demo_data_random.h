#pragma once
// A small pseudo-random source with its own arithmetic, so that the demo database comes out
// the same on every machine and every standard library, and the Brazilian documents and
// plates built from it.
#include <cstdint>
#include <string>
#include <vector>

namespace nimbo::demo {

class DemoRandom {
  public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next();
    // A whole number between `low` and `high`, both included.
    int between(int low, int high);
    // A number in [0, 1).
    double unit();
    // A number between `low` and `high` with `decimals` decimal places.
    double amount(double low, double high, int decimals);
    bool chance(double probability) { return unit() < probability; }
    // An index drawn with the given weights (not all zero).
    size_t weighted(const std::vector<double>& weights);
    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(between(0, static_cast<int>(items.size()) - 1))];
    }
    std::string digits(int count);

  private:
    std::uint64_t state_;
};

// Rounds to `decimals` places, halves away from zero.
double roundTo(double value, int decimals);

// "12.345.678/0001-95": the eight digits of the root, branch 0001 and the check digits.
std::string formatCnpj(const std::string& root8, const std::string& branch4 = "0001");
// "123.456.789-09" from nine digits and the check digits.
std::string formatCpf(const std::string& digits9);

// Plates: the old pattern "ABC-1234" and the Mercosul one "ABC1D23".
std::string oldPlate(DemoRandom& random);
std::string mercosulPlate(DemoRandom& random);

// Upper case of a UTF-8 text, accented Latin letters included ("Conceição" -> "CONCEIÇÃO").
std::string upperPt(const std::string& text);

}  // namespace nimbo::demo
