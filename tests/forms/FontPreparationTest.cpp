// Fonts made ready on a thread of their own (PrepareFonts) are the fonts loaded where they are
// used: each case runs in a fresh process, since only a process's first fonts are prepared.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace corvane::test {
namespace {

struct ProbeRun {
    std::string printed;
    int status = -1;
};

ProbeRun RunFontProbe(const std::string& mode)
{
    ProbeRun run;
    FILE* pipe = ::popen((std::string(CORVANE_FONT_PROBE) + " " + mode).c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.printed.append(buffer, got);
    run.status = ::pclose(pipe);
    return run;
}

TEST(FontPreparation, MeasuresAndDrawsAsFontsLoadedWhereTheyAreUsed)
{
    const ProbeRun unprepared = RunFontProbe("unprepared");
    ASSERT_EQ(unprepared.status, 0);
    // Used at once, the fonts are waited for; the three of them are measured and drawn.
    const ProbeRun prepared = RunFontProbe("prepared");
    ASSERT_EQ(prepared.status, 0);
    EXPECT_EQ(std::count(unprepared.printed.begin(), unprepared.printed.end(), '\n'), 3) << unprepared.printed;
    EXPECT_EQ(prepared.printed, unprepared.printed);
}

TEST(FontPreparation, AProgramThatEndsBeforeUsingThemEndsCleanly)
{
    const ProbeRun unused = RunFontProbe("unused");
    EXPECT_TRUE(WIFEXITED(unused.status) && WEXITSTATUS(unused.status) == 0) << unused.status;
}

} // namespace
} // namespace corvane::test
