/*
 * Checks the message queue against a clock moved by hand. The fixture registers one receiver that
 * records what reaches it; tests post messages, set timers and advance `now`, then drain the queue
 * and compare the record. Nothing sleeps, so timer results depend only on the amounts added to
 * `now`. Where other threads post, they are joined before the test's own thread dispatches, so the
 * record needs no lock.
 */
#include "platform/system/MessageQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test {
namespace {

struct Recorder : MessageReceiver {
    std::vector<Message> seen;
    void HandleMessage(const Message& message) override { seen.push_back(message); }
};

class MessageQueueTest : public ::testing::Test {
protected:
    MessageQueueTest()
    {
        // The lambda reads the member itself, so adding to `now` is enough to move the queue's
        // time.
        queue.SetClock([this] { return now; });
        window = queue.Register(&recorder);
    }

    void DispatchAll()
    {
        Message m;
        // Peek takes the message out as it hands it over. The loop ends when nothing posted is
        // left and no timer is due.
        while (queue.Peek(m))
            queue.Dispatch(m);
    }

    std::uint64_t now = 1000;
    MessageQueue queue;
    Recorder recorder;
    WindowHandle window;
};

TEST_F(MessageQueueTest, PostedMessagesComeInOrderBeforeTimers)
{
    // Due at 1100, the moment the two messages are posted, and set before either of them, yet its
    // tick must come third.
    ASSERT_TRUE(queue.SetTimer(window, 7, 100));
    now += 100;
    queue.Post({ window, msg::User, 1, 0 });
    queue.Post({ window, msg::User, 2, 0 });
    DispatchAll();
    ASSERT_EQ(recorder.seen.size(), 3u);
    EXPECT_EQ(recorder.seen[0].wParam, 1u);
    EXPECT_EQ(recorder.seen[1].wParam, 2u);
    EXPECT_EQ(recorder.seen[2].id, msg::Timer);
    EXPECT_EQ(recorder.seen[2].wParam, 7u);
}

TEST_F(MessageQueueTest, ATimerTicksOncePerDueTimeAndNeverPilesUp)
{
    // Started at 1000, the timer is silent at 1099 and ticks at 1100. At 2100 it gives one tick
    // rather than ten, and is next due at 2200.
    ASSERT_TRUE(queue.SetTimer(window, 1, 100));
    now += 99;
    DispatchAll();
    EXPECT_TRUE(recorder.seen.empty());
    now += 1;
    DispatchAll();
    EXPECT_EQ(recorder.seen.size(), 1u);
    now += 1000; // a long stall gives one tick, then a fresh interval
    DispatchAll();
    EXPECT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(queue.NextTimerDue(), now + 100);
    queue.KillTimer(window, 1);
    // Killing a timer that is already gone must do no harm.
    queue.KillTimer(window, 1);
    EXPECT_FALSE(queue.NextTimerDue());
}

TEST_F(MessageQueueTest, TheTimerLimitRefusesNewTimersButNotRestarts)
{
    queue.SetTimerLimit(1);
    EXPECT_TRUE(queue.SetTimer(window, 1, 100));
    EXPECT_FALSE(queue.SetTimer(window, 2, 100));
    // Timer 1 already holds the only place, so setting it again with a new interval adds nothing
    // to the count.
    EXPECT_TRUE(queue.SetTimer(window, 1, 50));
}

TEST_F(MessageQueueTest, MessagesForAReceiverThatWentAwayAreDropped)
{
    // One message is waiting and one timer is set before the receiver goes, so both kinds of
    // delivery are checked, as well as the refusal of a later post.
    queue.Post({ window, msg::User, 0, 0 });
    ASSERT_TRUE(queue.SetTimer(window, 1, 10));
    queue.Unregister(window);
    now += 10;
    EXPECT_FALSE(queue.Post({ window, msg::User, 0, 0 }));
    DispatchAll();
    EXPECT_TRUE(recorder.seen.empty());
    // A new receiver never gets the old handle.
    Recorder other;
    EXPECT_NE(queue.Register(&other), window);
}

TEST_F(MessageQueueTest, PostingFromOtherThreadsWakesTheLoopAndLosesNothing)
{
    // Atomic because several posting threads may run the waker at once.
    std::atomic<int> wakes = 0;
    queue.SetWaker([&] { ++wakes; });
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                queue.Post({ window, msg::User, static_cast<std::uintptr_t>(t), i });
        });
    for (auto& thread : threads)
        thread.join();
    DispatchAll();
    // 4 threads of 500 posts make 2000 messages, and each post must wake the loop once, with no
    // merging.
    EXPECT_EQ(recorder.seen.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(wakes.load(), kThreads * kEach);
    // Each thread's messages keep their order.
    std::vector<std::intptr_t> last(kThreads, -1);
    for (const Message& m : recorder.seen) {
        // wParam names the thread and lParam is its running number. Starting from -1 lets number 0
        // pass; how the threads interleave is left open.
        EXPECT_GT(m.lParam, last[m.wParam]);
        last[m.wParam] = m.lParam;
    }
}

TEST_F(MessageQueueTest, QuitIsAMessageLikeAnyOther)
{
    queue.Post({ window, msg::User, 0, 0 });
    // The exit code travels in wParam, and the quit waits its turn behind the message posted
    // earlier.
    queue.PostQuit(3);
    Message m;
    ASSERT_TRUE(queue.Peek(m));
    EXPECT_EQ(m.id, msg::User);
    ASSERT_TRUE(queue.Peek(m));
    EXPECT_EQ(m.id, msg::Quit);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageQueueTest, TheDispatchObserverSeesEachMessageBeforeItsReceiverUntilRemoved)
{
    std::vector<std::string> order;
    queue.SetDispatchObserver([&](const Message& m) {
        // The size of the record shows the order: "observed 1 after 0" means that the receiver had
        // not yet been given message 1.
        order.push_back("observed " + std::to_string(m.wParam) + " after " + std::to_string(recorder.seen.size()));
    });
    queue.Post({ window, msg::User, 1, 0 });
    ASSERT_TRUE(queue.SetTimer(window, 7, 10));
    now += 10;
    DispatchAll();
    // A message for no receiver is still shown.
    queue.Dispatch({ window + 100, msg::User, 3, 0 });
    queue.SetDispatchObserver(nullptr);
    queue.Post({ window, msg::User, 4, 0 });
    DispatchAll();
    EXPECT_EQ(order, (std::vector<std::string> { "observed 1 after 0", "observed 7 after 1", "observed 3 after 2" }));
    // Messages 1, 7 and 4 arrived. Number 3 was observed but had no receiver, and 4 was delivered
    // after the observer was gone.
    EXPECT_EQ(recorder.seen.size(), 3u);
}

// The members that only the GUI thread may use end the process when another thread calls them,
// in the builds with thread checks; posting stays open to every thread.
TEST_F(MessageQueueTest, GuiThreadMembersEndTheProcessWhenAnotherThreadCallsThem)
{
#ifndef CORVANE_THREAD_CHECKS
    GTEST_SKIP() << "built without thread checks";
#else
    // This style runs the test binary afresh for each death check instead of just forking, which
    // suits code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* member;
        std::function<void()> call;
    };
    Recorder other;
    const Case cases[] = {
        { "Register", [&] { queue.Register(&other); } },
        { "SetTimer", [&] { queue.SetTimer(window, 1, 100); } },
        { "Peek",
            [&] {
                Message m;
                queue.Peek(m);
            } },
        { "Dispatch",
            [&] {
                queue.Dispatch(Message { window, msg::User, 0, 0 });
            } },
        { "SetDispatchObserver", [&] { queue.SetDispatchObserver(nullptr); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // The call and the death happen in a child process, so this process's queue stays as it
        // was for the posting check below. The expected text includes the member's name, so a
        // failure of another check does not pass.
        EXPECT_DEATH(
            std::thread(c.call).join(), std::string("MessageQueue::") + c.member + " called off the GUI thread");
    }
    std::thread([&] { EXPECT_TRUE(queue.Post({ window, msg::User, 0, 0 })); }).join();
    DispatchAll();
    EXPECT_EQ(recorder.seen.size(), 1u);
#endif
}

} // namespace
} // namespace corvane::test
