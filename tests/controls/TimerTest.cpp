/*
 * Checks TTimer against the headless backend's virtual clock, so tick times can be compared
 * exactly. Ticks reach the window's handler, which counts them in form->ticks, while the queue's
 * TimerCount shows whether a timer is really registered. The two can differ from Enabled, as an
 * interval of 0 shows.
 */
#include "platform/controls/Timer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/system/Exceptions.h"
#include "tests/controls/PlayerWindow.h"

namespace corvane::test {
namespace {

class TimerTest : public PlayerWindowTest {
protected:
    // Runs the loop, with its virtual clock, until the window's timer has ticked `count` times.
    void RunTicks(int count)
    {
        // Gives up after ten seconds. A failed ASSERT returns only from this helper, so the
        // calling test still runs its remaining checks.
        ASSERT_TRUE(backend.RunUntil([&] { return form->ticks >= count; }, std::chrono::seconds(10)));
    }

    TTimer& timer = *form->Timer1;
};

TEST_F(TimerTest, TheLayoutsTimerIsOffWithATenthOfASecond)
{
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 100);
    TTimer fresh(nullptr);
    EXPECT_FALSE(fresh.Enabled());
    EXPECT_EQ(fresh.Interval(), 1000);
}

TEST_F(TimerTest, TicksEveryIntervalOnTheVirtualClock)
{
    const std::uint64_t start = backend.Now();
    timer.SetEnabled(true);
    RunTicks(3);
    EXPECT_EQ(backend.Now(), start + 300);
    EXPECT_EQ(form->ticks, 3);
    EXPECT_EQ(form->tickSender, &timer);
}

struct BeatCase {
    const char* what;
    void (*change)(TTimer&);
    std::uint64_t firstTick; // after the start, when the change comes 60 ms in
};

TEST_F(TimerTest, EnablingAgainKeepsTheBeatAndANewIntervalRestartsIt)
{
    // The first two rows set what is already set, so the tick stays due at 100. A new interval
    // counts from the change: 60 + 50 = 110.
    const BeatCase cases[] = {
        { "enabled again", [](TTimer& t) { t.SetEnabled(true); }, 100 },
        { "same interval", [](TTimer& t) { t.SetInterval(100); }, 100 },
        { "new interval", [](TTimer& t) { t.SetInterval(50); }, 110 },
    };
    for (const BeatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Switching off first ends the previous row's beat. Otherwise enabling would keep that
        // beat, and the tick would not be timed from start.
        timer.SetEnabled(false);
        timer.SetInterval(100);
        form->ticks = 0;
        const std::uint64_t start = backend.Now();
        timer.SetEnabled(true);
        backend.Advance(60);
        c.change(timer);
        RunTicks(1);
        EXPECT_EQ(backend.Now(), start + c.firstTick);
    }
}

TEST_F(TimerTest, ADisabledOrSilentTimerDoesNotTick)
{
    const std::size_t before = Application->Queue().TimerCount();
    timer.SetEnabled(true);
    EXPECT_EQ(Application->Queue().TimerCount(), before + 1);
    timer.SetEnabled(false);
    EXPECT_EQ(Application->Queue().TimerCount(), before);
    // An interval of 0 leaves Enabled true but registers no timer, so the count must not rise.
    timer.SetInterval(0);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(Application->Queue().TimerCount(), before);
    backend.Advance(1000);
    Drain();
    EXPECT_EQ(form->ticks, 0);
    EXPECT_THROW(timer.SetInterval(-1), EInvalidOperation);
    EXPECT_EQ(timer.Interval(), 0);
}

TEST_F(TimerTest, WithNoTimerLeftEnablingFailsAndLeavesItOff)
{
    Application->Queue().SetTimerLimit(0);
    try {
        timer.SetEnabled(true);
        ADD_FAILURE() << "no error";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "Not enough timers available");
    }
    // Restored before the checks below, which need a free timer; the queue belongs to Application,
    // not to this test's window.
    Application->Queue().SetTimerLimit(backend.TimerLimit());
    EXPECT_FALSE(timer.Enabled());
    // Once a timer is free again, enabling works.
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    RunTicks(1);
}

TEST_F(TimerTest, DestroyingATimerStopsItAndForgetsItsHandle)
{
    const std::size_t before = Application->Queue().TimerCount();
    auto* own = new TTimer(form);
    own->SetInterval(10);
    own->SetEnabled(true);
    // Read while the timer still exists, as the last check needs the handle after the delete.
    const WindowHandle handle = own->Handle();
    EXPECT_EQ(Application->Queue().TimerCount(), before + 1);
    delete own;
    EXPECT_EQ(Application->Queue().TimerCount(), before);
    EXPECT_FALSE(PostMessage(handle, msg::Timer, 1));
}

} // namespace
} // namespace corvane::test
