/*
 * Checks parseHostOptions against argument lists. Valid lists must fill HostOptions with the given
 * values or the defaults, and each unusable list must throw UsageError.
 */
#include "host_options.h"

#include <gtest/gtest.h>

namespace {

using nimbo::hostapp::HostOptions;
using nimbo::hostapp::parseHostOptions;
using nimbo::hostapp::UsageError;

TEST(HostOptions, AcceptsTheDocumentedForms) {
    // Option and value as separate arguments. Modeless is off and screenshots is empty when not
    // given.
    HostOptions o = parseHostOptions({"--db", "/tmp/x", "--company", "5", "--language", "3"});
    EXPECT_EQ(o.sqliteFolder, "/tmp/x");
    EXPECT_TRUE(o.pgConninfo.empty());
    EXPECT_EQ(o.company, 5);
    EXPECT_EQ(o.language, 3);
    EXPECT_FALSE(o.modeless);
    EXPECT_TRUE(o.screenshots.empty());

    // The "--name=value" form is also accepted, and the value may hold spaces and '='. Company and
    // language default to 1.
    o = parseHostOptions({"--pg=host=/run/pg dbname=erp", "--modeless", "--screenshots=docs/img"});
    EXPECT_EQ(o.pgConninfo, "host=/run/pg dbname=erp");
    EXPECT_EQ(o.company, 1);
    EXPECT_EQ(o.language, 1);
    EXPECT_TRUE(o.modeless);
    EXPECT_EQ(o.screenshots, "docs/img");

    EXPECT_TRUE(parseHostOptions({"--help"}).help);
}

TEST(HostOptions, RefusesWhatItCannotUse) {
    // Each list breaks exactly one rule, noted beside it, so each throw can be traced to that
    // rule.
    const std::vector<std::vector<std::string>> wrong = {
        {},                                  // no database
        {"--db", "a", "--pg", "b"},          // both
        {"--db"},                            // missing value
        {"--db", "a", "--company", "x"},     // not a number
        {"--db", "a", "--company", "0"},     // no such company
        {"--db", "a", "--language", "4"},    // no such language
        {"--db", "a", "--language", "2.5"},  // not an integer
        {"--db", "a", "--modeless=yes"},     // a flag takes no value
        {"--db", "a", "--screenshots", ""},  // no folder
        {"--db", "a", "--verbose"},          // unknown
    };
    for (const auto& args : wrong) {
        std::string shown;
        // Joins the arguments with spaces for the failure message, so the list that failed to
        // throw is shown.
        for (const auto& a : args) shown += a + " ";
        EXPECT_THROW(parseHostOptions(args), UsageError) << shown;
    }
}

}  // namespace
