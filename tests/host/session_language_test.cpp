/*
 * Each case gives sessionLanguage a parameter list. The LANGUAGE entry's name is matched without
 * regard to case, and its value is read with the surrounding spaces trimmed. A value that is a
 * whole number gives that number. No entry, an empty value, a non-integer value or one too large
 * for an int gives 1.
 */
#include "host/session_language.h"

#include <gtest/gtest.h>

namespace {

using nimbo::data::ParameterList;
using nimbo::host::sessionLanguage;

TEST(SessionLanguage, ReadsLanguageOrFallsBackToPortuguese) {
    struct Case {
        ParameterList parameters;
        int expected;
    };
    const Case cases[] = {
        {{{"LANGUAGE", "3"}, {"DEFAULT COMPANY", "5"}}, 3},
        {{{"DEFAULT COMPANY", "5"}, {"language", "2"}}, 2},  // name without regard to case
        {{{"LANGUAGE", " 2 "}}, 2},
        {{}, 1},
        {{{"DEFAULT COMPANY", "5"}}, 1},
        {{{"LANGUAGE", ""}}, 1},
        {{{"LANGUAGE", "abc"}}, 1},
        {{{"LANGUAGE", "3.5"}}, 1},
        {{{"LANGUAGE", "2x"}}, 1},
        {{{"LANGUAGE", "99999999999999999999"}}, 1},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The parameters are joined as "NAME=value;" so a failing case names its own input in the
        // message.
        for (const auto& [k, v] : c.parameters) shown += k + "=" + v + ";";
        EXPECT_EQ(sessionLanguage(c.parameters), c.expected) << shown;
    }
}

}  // namespace
