/*
 * Turns a 64-bit seed into a repeatable stream of numbers, and builds Brazilian tax numbers,
 * vehicle plates and upper-case text on top of it. Each draw comes from next(), which advances one
 * shared state, so every helper that draws (between, unit, weighted, digits, the plates) consumes
 * it in call order. The same seed and the same order of calls therefore give the same demo data.
 * The tax-number formatters and upperPt draw nothing.
 */
#include "demo_data_random.h"

#include <cmath>

namespace nimbo::demo {

std::uint64_t DemoRandom::next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int DemoRandom::between(int low, int high) {
    // An empty or reversed range returns without drawing, so the state does not advance.
    if (high <= low) return low;
    auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<int>(next() % span);
}

double DemoRandom::unit() {
    // Keeps the top 53 bits and scales them below 1, so the result is never 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double DemoRandom::amount(double low, double high, int decimals) {
    return roundTo(low + (high - low) * unit(), decimals);
}

size_t DemoRandom::weighted(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    // x falls in [0, total) and is walked down the weights; with {1, 3} and x = 2.5, index 0 fails
    // (2.5 ≥ 1), x becomes 1.5 < 3, giving index 1.
    double x = unit() * total;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (x < weights[i]) return i;
        x -= weights[i];
    }
    // Reached only when rounding leaves x at or past the last weight.
    return weights.size() - 1;
}

std::string DemoRandom::digits(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + between(0, 9));
    return out;
}

double roundTo(double value, int decimals) {
    double f = std::pow(10.0, decimals);
    // For example, 1.25 with 1 decimal gives 12.5, which rounds to 13 and comes back as 1.3.
    return std::round(value * f) / f;
}

namespace {

// Check digit of the tax numbers: weighted sum modulo 11.
int checkDigit(const std::string& digits, const std::vector<int>& weights) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) sum += (digits[i] - '0') * weights[i];
    int r = sum % 11;
    // Remainders 0 and 1 give digit 0, and any other remainder gives 11 − r, so the check digit is
    // always a single digit 0–9.
    return r < 2 ? 0 : 11 - r;
}

}  // namespace

std::string formatCnpj(const std::string& root8, const std::string& branch4) {
    std::string d = root8 + branch4;
    d += static_cast<char>('0' + checkDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    // The second check digit covers the first one too, hence 13 weights.
    d += static_cast<char>('0' + checkDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    // The 14 digits are grouped as 2.3.3/4-2.
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) +
           "-" + d.substr(12, 2);
}

std::string formatCpf(const std::string& digits9) {
    std::string d = digits9;
    d += static_cast<char>('0' + checkDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    d += static_cast<char>('0' + checkDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

namespace {
char letter(DemoRandom& random) {
    return static_cast<char>('A' + random.between(0, 25));
}
}  // namespace

std::string oldPlate(DemoRandom& random) {
    std::string p;
    for (int i = 0; i < 3; ++i) p += letter(random);
    return p + "-" + random.digits(4);
}

std::string mercosulPlate(DemoRandom& random) {
    std::string p;
    for (int i = 0; i < 3; ++i) p += letter(random);
    p += random.digits(1);
    p += letter(random);
    return p + random.digits(2);
}

std::string upperPt(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00E0..U+00FE (but not U+00F7, the division sign) map to U+00C0..U+00DE.
            auto n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0xA0 && n <= 0xBE && n != 0xB7) out[i + 1] = static_cast<char>(n - 0x20);
            // Skips the continuation byte so it is not read as a lead byte; other multi-byte
            // sequences pass through unchanged.
            ++i;
        }
    }
    return out;
}

}  // namespace nimbo::demo
