/*
 * Pins down the text helpers with tables of inputs and expected results, including empty strings
 * and names that end in a slash. The table loops print the input when a case fails.
 */
#include "platform/system/Strings.h"

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

struct TitleCase {
    const char* path;
    const char* title;
};

TEST(TitleFromExecutable, FollowsTheTitleRule)
{
    // The title is the file name up to its first dot, with the first character kept as it is and
    // the rest lowered: CorVane.bin gives Corvane, but corvane stays small. The É keeps both its
    // UTF-8 bytes. Its literal is split because the c after \x89 would be read as another hex
    // digit.
    const TitleCase cases[] = {
        { "MYPLAYER.EXE", "Myplayer" },
        { "/usr/local/bin/MYPLAYER.EXE", "Myplayer" },
        { "/opt/corvane/corvane", "corvane" },
        { "Corvane", "Corvane" },
        { "CorVane.bin", "Corvane" },
        { "Media.Player.v2", "Media" },
        { "/home/u/.hidden", "" },
        { "", "" },
        { "/usr/bin/", "" },
        { "x", "x" },
        { "ÉCOLE",
            "\xC3\x89"
            "cole" },
    };
    for (const TitleCase& c : cases)
        EXPECT_EQ(TitleFromExecutable(c.path), c.title) << c.path;
}

TEST(WithFinalPeriod, AddsAPeriodOnlyAfterCharactersThatSortAboveIt)
{
    // The period is 0x2E. A slash (0x2F), digits and letters sort above it and gain one; a space,
    // "!", ")" and the period itself do not. Empty text stays empty.
    const std::pair<const char*, const char*> cases[] = {
        { "The file is damaged", "The file is damaged." },
        { "Error 42", "Error 42." },
        { "Done.", "Done." },
        { "Stop!", "Stop!" },
        { "Trailing space ", "Trailing space " },
        { "(closed)", "(closed)" },
        { "path/", "path/." },
        { "", "" },
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(WithFinalPeriod(message), shown) << message;
}

TEST(ExtractFileName, TakesTheTextAfterTheLastSlash)
{
    EXPECT_EQ(ExtractFileName("/home/ann/Sounds/bell.wav"), "bell.wav");
    EXPECT_EQ(ExtractFileName("bell.wav"), "bell.wav");
    // A colon is an ordinary character here, not a separator.
    EXPECT_EQ(ExtractFileName("/music/a:b.wav"), "a:b.wav");
    EXPECT_EQ(ExtractFileName("/music/"), "");
}

TEST(FormatText, FillsPrintfSlots)
{
    // The upper bound is the largest 32-bit int, so all ten digits must come through.
    EXPECT_EQ(FormatText("Value must be between %d and %d", 1, 2147483647), "Value must be between 1 and 2147483647");
    EXPECT_EQ(FormatText("%s", ""), "");
}

} // namespace
} // namespace corvane::test
