#pragma once

#include <cstdint>
#include <utility>

#include "platform/forms/Component.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

// A non-visual component that calls OnTimer every Interval milliseconds while Enabled. It
// ticks through the GUI thread's message queue, with a handle of its own, so the handler runs
// on the GUI thread between other messages; a slow handler never piles ticks up.
//
// A new timer is disabled (a layout or the program turns it on once its handler is set) and
// has an interval of 1000 ms. An interval of 0 keeps an enabled timer silent.
class TTimer : public TComponent, public MessageReceiver {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    // Turning an enabled timer on again changes nothing: it keeps its beat. Turning it on
    // when the window system has no timer left raises EOutOfResources "Not enough timers
    // available" and leaves it disabled.
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    // Changing the interval of an enabled timer restarts its beat from now (and, when the timer
    // had been silent at 0 and no timer is left, fails as SetEnabled does). A negative interval
    // raises EInvalidOperation; the same interval again changes nothing.
    void SetInterval(int interval);
    void SetOnTimer(TNotifyEvent handler) { onTimer_ = std::move(handler); }

    // The handle the timer's ticks are addressed to.
    WindowHandle Handle() const { return handle_; }

    // MessageReceiver: a tick calls OnTimer (nothing when no handler is set).
    void HandleMessage(const Message& message) override;

private:
    // Starts (or restarts) the queue's timer for the current interval, or stops it.
    void UpdateTimer();

    bool enabled_ = false;
    int interval_ = 1000;
    TNotifyEvent onTimer_;
    WindowHandle handle_;
};

} // namespace corvane
