/*
 * Runs query strings through web::ParsePageQuery and checks both outcomes: a refusal that leaves
 * its reason in the error string, and options that hold the parsed values. The first test walks
 * through refusals just outside the ranges, the second through values exactly on their edges, so
 * together they pin where each limit lies.
 */
#include "app/web/PageQuery.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The page reads its numbers with the command line's reader: the same ranges,
// the same words.
TEST(PageQueryTest, NumbersAreRefusedOutsideTheRangesTheCommandLineHas) {
    struct Case {
        const char* query;
        const char* message;
    };
    const Case cases[] = {
        {"?seconds=1e9",
         "page parameter seconds=1e9: seconds must be a number above 0 and at most 86400"},
        {"?seconds=0", "page parameter seconds=0: seconds must be a number above 0"},
        {"?seconds=nan", "page parameter seconds=nan: seconds must be"},
        {"?seconds=4&fps=1e-9", "page parameter fps=1e-9: fps must be a number from 1 to 10000"},
        {"?seconds=4&fps=0.5", "page parameter fps=0.5: fps must be a number from 1 to 10000"},
        {"?seconds=4&fps=10001", "page parameter fps=10001: fps must be"},
        {"?seconds=4&runs=2.5",
         "page parameter runs=2.5: runs must be a whole number from 1 to 100"},
        {"?seconds=4&runs=101", "page parameter runs=101: runs must be"},
        {"?runs=2", "page parameter runs=2: only with seconds"},
        {"?color=red", "unknown page parameter \"color\""},
    };
    // The error string is new for each case, so no message can carry over. rfind with position 0
    // matches only at the start, which lets a case give just the beginning of a long message.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(web::ParsePageQuery(c.query, error)) << c.query;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "want: " << c.message << "\ngot:  " << error;
    }
}

TEST(PageQueryTest, ATimedRunAtTheEdgesOfItsRanges) {
    std::string error;
    auto options = web::ParsePageQuery("?scene=Menu&seconds=86400&fps=10000&runs=100", error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->command, web::PageOptions::Command::Run);
    EXPECT_EQ(options->run.scene, "Menu");
    EXPECT_EQ(options->run.seconds, 86400);
    EXPECT_EQ(options->run.fps, 10000);
    EXPECT_EQ(options->runs, 100);
    // The leading question mark may be missing. Without seconds the command is Play and not Run,
    // and fps is still allowed there, while runs is refused, as the case "?runs=2" above shows.
    options = web::ParsePageQuery("fps=1", error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->command, web::PageOptions::Command::Play);
    EXPECT_EQ(options->run.fps, 1);
}

}  // namespace
