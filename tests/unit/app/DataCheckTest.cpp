// The start-up's words about a script that was read with errors or that
// leaves nothing to play.
#include "app/DataCheck.h"

#include <gtest/gtest.h>

// A count of 0 gives an empty string, so a clean read reports nothing. With 6 errors the quoted
// one is marked as the first; a single error takes the singular and drops "the first".
TEST(DataCheck, ParseErrorSummaryIsOneLine) {
    EXPECT_EQ(parseErrorSummary("data/script.txt", 0, ""), "");
    EXPECT_EQ(parseErrorSummary("data/script.txt", 6, "line 7: syntax error"),
              "data/script.txt: 6 parse errors, the first on line 7: syntax error; see log.txt");
    EXPECT_EQ(parseErrorSummary("data/script.txt", 1, "line 13: cannot parse endtime number"),
              "data/script.txt: 1 parse error, on line 13: cannot parse endtime number; see log.txt");
}

TEST(DataCheck, NothingToPlay) {
    EXPECT_EQ(nothingToPlayProblem("s.txt", 1000), "");
    EXPECT_EQ(nothingToPlayProblem("s.txt", 0),
              "s.txt gives the production no length (endtime 0 in democonfig): nothing to play");
    // A negative endtime counts as no length just as 0 does, and the message quotes the number.
    EXPECT_EQ(nothingToPlayProblem("s.txt", -5),
              "s.txt gives the production no length (endtime -5 in democonfig): nothing to play");
    // Here the number is a count of timeline entries, not a length.
    EXPECT_EQ(emptyTimelineWarning("s.txt", 2), "");
    EXPECT_EQ(emptyTimelineWarning("s.txt", 0), "s.txt has no timeline entry: the production shows nothing but black");
}
