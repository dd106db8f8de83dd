/*
 * Checks three cleaners with different reach. normalizedText folds a fixed set of 38 accented
 * letters and deletes a fixed set of 46 characters. cleanedText replaces only capital Ç, Ã and Õ.
 * withoutControlCharacters turns each control character into one blank.
 */
#include <gtest/gtest.h>

#include "core/text/text_cleaning.h"

namespace nimbo::text {
namespace {

TEST(NormalizedText, FoldsAccentsAndDropsSpecialCharacters) {
    // "&" is removed but the blanks around it stay, hence the two blanks in "ACOUGUE  CIA".
    EXPECT_EQ(normalizedText("AÇOUGUE & CIA (MATRIZ)"), "ACOUGUE  CIA MATRIZ");
    EXPECT_EQ(normalizedText("RUA DAS FLORES,123"), "RUA DAS FLORES123");
    EXPECT_EQ(normalizedText("Nº 5 1ª"), "N 5 1");
    EXPECT_EQ(normalizedText("SÃO JOSÉ - SC"), "SAO JOSE - SC");
}

TEST(NormalizedText, ReplacesExactlyTheThirtyEightLetters) {
    EXPECT_EQ(normalizedText("áàãâäÁÀÃÂÄéèÉÈíìÍÌóòöõôÓÒÖÕÔúùüÚÙÜçÇñÑ"),
              "aaaaaAAAAAeeEEiiIIoooooOOOOOuuuUUUcCnN");
    // Letters outside the set stay as they are.
    EXPECT_EQ(normalizedText("êÊîûÿ"), "êÊîûÿ");
}

TEST(NormalizedText, RemovesExactlyTheFortySixCharacters) {
    EXPECT_EQ(normalizedText("<>!@#$%¨&*()_+={}[]?;:,|\"~^´`æÆø£Øƒªº¿®½¼ßµþýÝ"), "");
    // Neighbours of the removed ones survive.
    EXPECT_EQ(normalizedText("-./'\\é0aZ"), "-./'\\e0aZ");
}

TEST(CleanedText, ReplacesOnlyTheThreeCapitals) {
    // Lower-case "ção" stays as it is; only the three capitals change.
    EXPECT_EQ(cleanedText("AÇÃO DAS NAÇÕES ção"), "ACAO DAS NACOES ção");
}

TEST(WithoutControlCharacters, TurnsEachIntoABlank) {
    // "\r\n" becomes two blanks, one per character, and DEL (0x7F) counts as a control.
    EXPECT_EQ(withoutControlCharacters("A\r\nB\tC\x7F"
                                       "D"),
              "A  B C D");
    // U+0085 takes two bytes in UTF-8 yet gives a single blank, so replacement is per character,
    // not per byte.
    EXPECT_EQ(withoutControlCharacters("É\xC2\x85Z"), "É Z");  // U+0085, a C1 control
    EXPECT_EQ(withoutControlCharacters("sem controle"), "sem controle");
}

}  // namespace
}  // namespace nimbo::text
