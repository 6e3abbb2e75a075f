/*
 * Keeps posted messages and timers and hands them to registered receivers one at a time. Peek
 * takes from posted_ first and otherwise makes a tick from timers_; Dispatch then looks up the
 * receiver and calls it. A mutex covers posted_, live_ and waker_, which Post uses from other
 * threads; the timers and the receiver lookup stay on the GUI thread without a lock. live_ repeats
 * the keys of receivers_ so that Post can test a handle under that mutex.
 */
#include "platform/system/MessageQueue.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace corvane {

namespace {
std::uint64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

MessageQueue::MessageQueue()
    : clock_(SteadyMilliseconds)
{
}

void MessageQueue::CheckGuiThread([[maybe_unused]] const char* member) const
{
#ifdef CORVANE_THREAD_CHECKS
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id expected {};
    // A default thread id means no thread has been bound yet. When the exchange fails, it writes
    // the bound id into `expected`, so the second test lets the same thread through again.
    if (guiThread_.compare_exchange_strong(expected, self) || expected == self)
        return;
    std::fprintf(stderr, "MessageQueue::%s called off the GUI thread\n", member);
    std::abort();
#endif
}

WindowHandle MessageQueue::Register(MessageReceiver* receiver)
{
    CheckGuiThread("Register");
    std::lock_guard lock(mutex_);
    const WindowHandle handle = nextHandle_++;
    receivers_[handle] = receiver;
    live_[handle] = true;
    return handle;
}

void MessageQueue::Unregister(WindowHandle window)
{
    CheckGuiThread("Unregister");
    {
        // Both steps share one lock: a concurrent Post either queues before the purge and is
        // removed, or finds the handle gone and returns false.
        std::lock_guard lock(mutex_);
        live_.erase(window);
        std::erase_if(posted_, [window](const Message& m) { return m.window == window; });
    }
    receivers_.erase(window);
    std::erase_if(timers_, [window](const auto& entry) { return entry.first.window == window; });
}

MessageReceiver* MessageQueue::Find(WindowHandle window) const
{
    CheckGuiThread("Find");
    const auto it = receivers_.find(window);
    return it == receivers_.end() ? nullptr : it->second;
}

bool MessageQueue::SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t intervalMs)
{
    CheckGuiThread("SetTimer");
    const TimerKey key { window, id };
    if (!timers_.contains(key) && timers_.size() >= timerLimit_)
        return false;
    // With an interval of 0 the timer would be due again at the same clock reading, and a loop
    // that calls Peek until it returns false might not end.
    const std::uint32_t interval = intervalMs == 0 ? 1 : intervalMs;
    timers_[key] = TimerState { interval, clock_() + interval };
    return true;
}

void MessageQueue::KillTimer(WindowHandle window, std::uint32_t id)
{
    CheckGuiThread("KillTimer");
    timers_.erase(TimerKey { window, id });
}

bool MessageQueue::Peek(Message& out)
{
    CheckGuiThread("Peek");
    {
        std::lock_guard lock(mutex_);
        if (!posted_.empty()) {
            out = posted_.front();
            posted_.pop_front();
            return true;
        }
    }
    const std::uint64_t now = clock_();
    auto earliest = timers_.end();
    // Picks the timer longest overdue. On equal due times the strict comparison keeps the first in
    // map order: lower window, then lower id.
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due <= now && (earliest == timers_.end() || it->second.due < earliest->second.due))
            earliest = it;
    if (earliest == timers_.end())
        return false;
    // With due 1000 and interval 100, a Peek at 1030 sets the next due time to 1100; a Peek at
    // 1250 sets 1350, and the ticks missed between are not made up.
    TimerState& timer = earliest->second;
    // Keep the beat when on time; after a stall, start a fresh interval instead of catching up.
    timer.due = (timer.due + timer.interval > now) ? timer.due + timer.interval : now + timer.interval;
    out = Message { earliest->first.window, msg::Timer, earliest->first.id, 0 };
    return true;
}

std::optional<std::uint64_t> MessageQueue::NextTimerDue() const
{
    CheckGuiThread("NextTimerDue");
    std::optional<std::uint64_t> next;
    for (const auto& [key, timer] : timers_)
        if (!next || timer.due < *next)
            next = timer.due;
    return next;
}

void MessageQueue::Dispatch(const Message& message) const
{
    CheckGuiThread("Dispatch");
    if (observer_)
        observer_(message);
    // Looked up after the observer has run, so a receiver unregistered by it, or since Peek took
    // the message, is not called.
    if (MessageReceiver* receiver = Find(message.window))
        receiver->HandleMessage(message);
}

void MessageQueue::SetDispatchObserver(std::function<void(const Message&)> observer)
{
    CheckGuiThread("SetDispatchObserver");
    observer_ = std::move(observer);
}

bool MessageQueue::HasPosted() const
{
    std::lock_guard lock(mutex_);
    return !posted_.empty();
}

bool MessageQueue::Post(const Message& message)
{
    std::function<void()> waker;
    {
        std::lock_guard lock(mutex_);
        // Quit is addressed to kNoWindow, which Register never hands out, so it has to pass
        // without a live receiver.
        if (message.id != msg::Quit && !live_.contains(message.window))
            return false;
        posted_.push_back(message);
        waker = waker_;
    }
    // Called on a copy with the mutex released, so a waker may itself use Post or HasPosted
    // without deadlocking.
    if (waker)
        waker();
    return true;
}

void MessageQueue::PostQuit(int exitCode)
{
    Post(Message { kNoWindow, msg::Quit, static_cast<std::uintptr_t>(exitCode), 0 });
}

void MessageQueue::SetWaker(std::function<void()> waker)
{
    std::lock_guard lock(mutex_);
    waker_ = std::move(waker);
}

// An empty clock restores the steady one. Due times already stored are not converted to the new
// clock.
void MessageQueue::SetClock(Clock clock) { clock_ = clock ? std::move(clock) : Clock(SteadyMilliseconds); }

MessageQueue& TheMessageQueue()
{
    static MessageQueue queue;
    return queue;
}

bool PostMessage(WindowHandle window, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam)
{
    return TheMessageQueue().Post(Message { window, id, wParam, lParam });
}

} // namespace corvane
