/*
 * Checks UTF-8 to Windows-1252 conversion through a table of cases, each pairing UTF-8 input with
 * the exact bytes expected. A second test checks that converting back restores text made only of
 * characters the code page has.
 */
#include <gtest/gtest.h>

#include "core/text/cp1252.h"

namespace nimbo::text {
namespace {

struct Cp1252Case {
    const char* utf8;
    std::string expected;
};

class ToCp1252 : public ::testing::TestWithParam<Cp1252Case> {};

TEST_P(ToCp1252, ConvertsOneByteForEachCharacter) {
    EXPECT_EQ(toCp1252(GetParam().utf8), GetParam().expected);
}

// In "ŁÓDŹ", Ł and Ź have no byte in the code page and become "?", while Ó becomes 0xD3. The
// expected literal is split after "\xD3" so the following "D" is not read as another hex digit of
// the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToCp1252,
    ::testing::Values(Cp1252Case{"ABC 123", "ABC 123"}, Cp1252Case{"AÇÃO", "A\xC7\xC3O"},
                      Cp1252Case{"ê€", "\xEA\x80"},
                      // Characters the code page lacks become "?", one per character.
                      Cp1252Case{"日本", "??"}, Cp1252Case{"a😀b", "a?b"},
                      Cp1252Case{"ŁÓDŹ",
                                 "?\xD3"
                                 "D?"},
                      // Malformed UTF-8 keeps one "?" per damaged byte.
                      Cp1252Case{"a\xFF"
                                 "b",
                                 "a?b"},
                      Cp1252Case{"ab\xC3", "ab?"}, Cp1252Case{"", ""}));

// The round trip holds because the dash, the curly quotes and "€" all exist in Windows-1252; a
// character written as "?" would not read back.
TEST(FromCp1252, ReadsBackWhatWasWritten) {
    const std::string text = "Açougue São João – “Matriz” €";
    EXPECT_EQ(fromCp1252(toCp1252(text)), text);
}

}  // namespace
}  // namespace nimbo::text
