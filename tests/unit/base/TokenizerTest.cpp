// The one tokeniser the script, font, mesh and spline readers share.
#include "base/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

TEST(Tokenizer, SplitsAtRunsOfTheCWhitespace) {
    struct Case {
        std::string line;
        Tokens tokens;
    };
    const Case cases[] = {
        {"", {}},
        {" \t\r\n\v\f", {}},
        {"a", {"a"}},
        {"  float speed = 1.5  ", {"float", "speed", "=", "1.5"}},
        {"a\tb\rc\vd\fe\nf", {"a", "b", "c", "d", "e", "f"}},
        // Only the six "C" blanks separate: a no-break space (UTF-8) stays inside its token.
        {"x\xc2\xa0y z", {"x\xc2\xa0y", "z"}},
        {"char id=32 x=0", {"char", "id=32", "x=0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(base::tokenize(c.line), c.tokens) << '"' << c.line << '"';
}

} // namespace
