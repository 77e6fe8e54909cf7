/*
 * Covers the log's line prefix, its redirection to a stream and its failure to open, and the debug
 * printer's handling of repeated lines.
 */
#include "base/DebugPrinter.h"
#include "base/Logger.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

// Month, day and time fields are padded to two digits, so 9:05:07 becomes 09:05:07.
TEST(Logger, PrefixIsUtcDateTimeAndFiveSpaces) {
    EXPECT_EQ(Logger::prefix(2014, 4, 16, 9, 5, 7), "2014-04-16 09:05:07     ");
    EXPECT_EQ(Logger::prefix(2014, 12, 1, 23, 59, 59), "2014-12-01 23:59:59     ");

    std::ostringstream out;
    Logger::instance().setStream(&out);
    logLine() << "value " << 1.5f << " of " << 1234567.0f << std::endl;
    // Written through stream() directly, this line gets no prefix; the pattern below expects it to
    // start with 41000.
    Logger::instance().stream() << "41000 2300" << std::endl;
    EXPECT_TRUE(std::regex_match(out.str(), std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d     "
                                                       "value 1.5 of 1.23457e\\+06\n41000 2300\n")))
        << out.str();
    Logger::instance().setStream(nullptr);
}

// Only text is dropped as a duplicate: two "fps" leave one, two empty lines stay two.
TEST(DebugPrinter, DuplicatesAreDroppedButBlankLinesKept) {
    DebugPrinter& p = DebugPrinter::instance();
    p.addLine("fps");
    p.addLine("fps");
    p.addLine("");
    p.addLine("");
    p.addLine("time");
    EXPECT_EQ(p.lines(), (std::vector<std::string>{"fps", "", "", "time"}));
    p.clear();
    EXPECT_TRUE(p.lines().empty());
}

// A log that cannot be written says why; writes are then ignored.
TEST(Logger, UnwritableLogGivesTheReason) {
    std::string error;
    // The folder does not exist, so opening fails and the system's own error text is handed back.
    EXPECT_FALSE(Logger::instance().openFile("/nonexistent-folder/log.txt", &error));
    EXPECT_EQ(error, "No such file or directory");
    logLine() << "ignored" << std::endl;
    Logger::instance().setStream(nullptr);
}
