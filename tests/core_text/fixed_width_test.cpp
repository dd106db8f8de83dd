/*
 * Checks the fixed-width field helpers that build records, where widths count characters rather
 * than bytes. fieldA trims control characters and blanks and pads with blanks on the right, and
 * fieldN pads with zeros on the left. The aligners and firstChars cut or pad without trimming. A
 * table of named cases drives one parameterized test, and a separate test checks that the append
 * forms add to a record exactly what the plain forms return.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "core/text/fixed_width.h"

namespace nimbo::text {
namespace {

struct FieldCase {
    const char* name;
    // Holds the helper under test, so one table can mix fieldA, fieldN, alignLeft, firstChars and
    // the wrapper right.
    std::function<std::string(std::string_view, size_t)> fit;
    const char* value;
    size_t width;
    const char* expected;
};

class FixedWidth : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FixedWidth, FitsTheValue) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(c.fit(c.value, c.width), c.expected);
}

// Wraps alignRight so it can be stored in FieldCase::fit like the other helpers.
std::string right(std::string_view v, size_t n) {
    return alignRight(v, n);
}

// The last lambda turns each case's name into the test name, so names may hold only letters,
// digits and underscores. A value longer than the width keeps its leftmost characters, even inside
// the decimals: "1234567.89" at width 9 gives "1234567.8".
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedWidth,
    ::testing::Values(FieldCase{"A_pads_right", fieldA, "  ABC ", 6, "ABC   "},
                      FieldCase{"A_cuts", fieldA, "ABCDEFGH", 5, "ABCDE"},
                      FieldCase{"A_empty_is_blanks", fieldA, "", 4, "    "},
                      FieldCase{"A_counts_characters", fieldA, "AÇÃO", 6, "AÇÃO  "},
                      FieldCase{"A_cuts_characters", fieldA, "ÇÃÕÉ", 2, "ÇÃ"},
                      FieldCase{"A_trims_control_characters", fieldA, "\t AB\r\n", 3, "AB "},
                      FieldCase{"N_pads_zeros_left", fieldN, " 42 ", 6, "000042"},
                      FieldCase{"N_keeps_left_part", fieldN, "1234567.89", 9, "1234567.8"},
                      FieldCase{"N_empty_is_zeros", fieldN, "", 3, "000"},
                      FieldCase{"N_decimal_text", fieldN, "12.50", 15, "000000000012.50"},
                      FieldCase{"right_aligned", right, "12", 5, "   12"},
                      FieldCase{"right_aligned_cut_keeps_first", right, "1234567", 5, "12345"},
                      FieldCase{"left_aligned_no_trim", alignLeft, " S", 3, " S "},
                      FieldCase{"first_no_padding", firstChars, "ÁBC", 2, "ÁB"},
                      FieldCase{"first_short_kept", firstChars, "AB", 5, "AB"}),
    [](const auto& info) { return std::string(info.param.name); });

// The forms that append to a record write exactly the fields the plain forms give.
TEST(FixedWidth, AppendFormsWriteTheSameFields) {
    // Repeats the table's fieldA and fieldN inputs and adds a zero width on a two-byte character.
    const std::pair<const char*, size_t> cases[] = {
        {"  ABC ", 6}, {"ABCDEFGH", 5}, {"", 4},       {"AÇÃO", 6},  {"ÇÃÕÉ", 2},
        {"\t AB\r\n", 3}, {" 42 ", 6},   {"1234567.89", 9}, {"12.50", 15}, {"Ç", 0}};
    for (const auto& [value, width] : cases) {
        // Starting each record with "10" shows that the append forms keep what is already there
        // and write after it.
        std::string a = "10", n = "10";
        appendFieldA(a, value, width);
        appendFieldN(n, value, width);
        EXPECT_EQ(a, "10" + fieldA(value, width)) << value;
        EXPECT_EQ(n, "10" + fieldN(value, width)) << value;
    }
}

TEST(FixedWidth, TrimLeavesInnerBlanks) {
    EXPECT_EQ(trimText("  A  B \r\n"), "A  B");
}

}  // namespace
}  // namespace nimbo::text
