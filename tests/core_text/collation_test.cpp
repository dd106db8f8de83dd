#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text/collation.h"

namespace nimbo::text {
namespace {

TEST(FoldedText, DropsCaseAndAccentsOfLatinLettersOnly) {
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        {"São João", "sao joao"},
        {"JOSÉ", "jose"},
        {"AÇÚCAR União", "acucar uniao"},
        {"ÀÁÂÃÄÅ àáâãäå ÈÉÊË ÌÍÎÏ ÒÓÔÕÖØ ÙÚÛÜ ÝŸÿ Ññ",
         "aaaaaa aaaaaa eeee iiii oooooo uuuu yyy nn"},
        {"Straße Æther Œuvre", "strasse aether oeuvre"},
        {"Łódź Šťastný", "lodz stastny"},
        {"Nº 5, 1ª", "no 5, 1a"},
        // Not letters, or outside the Latin tables: as they are.
        {"2×3÷1 € 100% ΑΒΓ", "2×3÷1 € 100% ΑΒΓ"},
        // A damaged sequence is copied, never dropped or read past.
        {"A\xC3", "a\xC3"},
        {"\xC3(B", "\xC3(b"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(foldedText(c.text), c.folded) << c.text;
}

TEST(CompareText, OrdersAsAPortugueseReaderExpects) {
    // Accents and case do not split the alphabet; unaccented before accented, lower case
    // before upper case, and only equal texts compare equal.
    const std::vector<std::string> expected = {
        "",  "10", "9A",   "abacaxi", "Ábaco", "ação", "Acre", "e",         "é",    "è",
        "ê", "ë",  "Élan", "sao",     "Sao",   "São",  "SÃO",  "são paulo", "Sapé", "Zélia",
    };
    std::vector<std::string> shuffled(expected.rbegin(), expected.rend());
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    std::sort(shuffled.begin(), shuffled.end(),
              [](const std::string& a, const std::string& b) { return compareText(a, b) < 0; });
    EXPECT_EQ(shuffled, expected);

    EXPECT_EQ(compareText("São", "São"), 0);
    EXPECT_GT(compareText("Ábaco", "abacaxi"), 0);  // the letters decide before the accent
    EXPECT_GT(compareText("b", "Á"), 0);
    // A damaged byte still gives a strict order.
    EXPECT_NE(compareText("a\xC3", "a"), 0);
    EXPECT_EQ(compareText("a\xC3", "a\xC3"), 0);
}

}  // namespace
}  // namespace nimbo::text
