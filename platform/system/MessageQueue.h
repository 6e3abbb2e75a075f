#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/system/Messages.h"

namespace corvane {

// Anything that can be sent messages: windows, and the non-visual parts that own a handle.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual void HandleMessage(const Message& message) = 0;
};

// The one GUI thread's message queue: posted messages, timers and the quit message.
//
// Everything but Post, PostQuit, HasPosted and the wake-up runs on the GUI thread: the first
// thread that uses one of those members becomes it. Builds with thread checks (Debug and the
// sanitizer builds, CORVANE_THREAD_CHECKS) end the process with a message when another thread
// calls one. Posting is safe from any thread and wakes the loop through the waker that the
// backend installs. Timer messages
// are made when a timer is due and no posted message is waiting; a timer has at most one
// pending tick, so a slow handler never piles ticks up.
class MessageQueue {
public:
    using Clock = std::function<std::uint64_t()>; // milliseconds, monotonic

    MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Registers a receiver and returns its handle; handles are never reused.
    WindowHandle Register(MessageReceiver* receiver);
    // Forgets the receiver, its timers and the messages still waiting for it.
    void Unregister(WindowHandle window);
    MessageReceiver* Find(WindowHandle window) const;

    // Starts (or restarts) timer `id` of `window`, due every `intervalMs` from now.
    // Returns false when the timer limit is reached; a running timer can always be restarted.
    bool SetTimer(WindowHandle window, std::uint32_t id, std::uint32_t intervalMs);
    // Stops a timer; stopping one that does not run does nothing.
    void KillTimer(WindowHandle window, std::uint32_t id);
    std::size_t TimerCount() const
    {
        CheckGuiThread("TimerCount");
        return timers_.size();
    }

    // Takes the next message: a posted one first, else a due timer's tick. False when none.
    bool Peek(Message& out);
    // The clock time at which the earliest timer falls due, if any runs.
    std::optional<std::uint64_t> NextTimerDue() const;
    // Hands a message to its receiver; a message for a receiver that has gone is dropped.
    void Dispatch(const Message& message) const;
    // Shows every message that Dispatch is given to `observer` first, before its receiver (if
    // any is left) handles it; an empty function removes the observer. One at a time: setting
    // one replaces the last. For watching the traffic without a dispatch loop of one's own.
    void SetDispatchObserver(std::function<void(const Message&)> observer);
    bool HasPosted() const;

    // Any thread. Returns false when the receiver is not (or no longer) registered.
    bool Post(const Message& message);
    void PostQuit(int exitCode);

    void SetWaker(std::function<void()> waker);
    void SetClock(Clock clock);
    std::uint64_t Now() const { return clock_(); }
    // How many timers the window system can give at once (the default is plenty).
    void SetTimerLimit(std::size_t limit) { timerLimit_ = limit; }

private:
    // With thread checks: binds the GUI thread at the first call, then aborts, naming `member`,
    // when another thread calls. Without them: nothing.
    void CheckGuiThread(const char* member) const;

    struct TimerKey {
        WindowHandle window;
        std::uint32_t id;
        bool operator<(const TimerKey& o) const { return window != o.window ? window < o.window : id < o.id; }
    };
    struct TimerState {
        std::uint32_t interval;
        std::uint64_t due;
    };

    mutable std::mutex mutex_; // guards posted_, live_ and waker_
    std::deque<Message> posted_;
    std::unordered_map<WindowHandle, bool> live_;
    std::function<void()> waker_;

    std::unordered_map<WindowHandle, MessageReceiver*> receivers_;
    std::function<void(const Message&)> observer_;
    std::map<TimerKey, TimerState> timers_;
    WindowHandle nextHandle_ = 1;
    std::size_t timerLimit_ = 1024;
    Clock clock_;
    mutable std::atomic<std::thread::id> guiThread_ {};
};

// The process's GUI queue. Created on first use; the application object drives it.
MessageQueue& TheMessageQueue();

// Posts to the GUI queue from any thread. False when the receiver has gone.
bool PostMessage(WindowHandle window, std::uint32_t id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

} // namespace corvane
