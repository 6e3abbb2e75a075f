/*
 * Keeps one message-queue timer in step with the Enabled and Interval properties. The setters
 * store a changed value and call UpdateTimer, which starts, restarts or stops the timer; its ticks
 * come back to HandleMessage through the handle registered in the constructor.
 */
#include "platform/controls/Timer.h"

#include "platform/forms/ClassRegistry.h"
#include "platform/system/Exceptions.h"

namespace corvane {

namespace {
// The one timer a TTimer runs on its own handle.
constexpr std::uint32_t kTimerId = 1;

const bool kRegistered = [] {
    RegisterClass<TTimer>("TTimer", "")
        .Boolean("Enabled", &TTimer::SetEnabled)
        .Integer("Interval", &TTimer::SetInterval)
        .Event("OnTimer", &TTimer::SetOnTimer);
    return true;
}();
} // namespace

TTimer::TTimer(TComponent* owner)
    : TComponent(owner)
    , handle_(TheMessageQueue().Register(this))
{
}

TTimer::~TTimer()
{
    // Unregistering kills the timer and drops a tick that is still waiting.
    TheMessageQueue().Unregister(handle_);
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(int interval)
{
    // The check comes before anything is stored, so a refused value leaves the interval and the
    // running timer as they were.
    if (interval < 0)
        throw EInvalidOperation("A timer's interval cannot be negative");
    if (interval == interval_)
        return;
    interval_ = interval;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    MessageQueue& queue = TheMessageQueue();
    if (!enabled_ || interval_ == 0) {
        queue.KillTimer(handle_, kTimerId);
        return;
    }
    // On failure enabled_ is cleared before the throw, so the property does not claim a running
    // timer; a new interval stays stored.
    if (!queue.SetTimer(handle_, kTimerId, static_cast<std::uint32_t>(interval_))) {
        enabled_ = false;
        throw EOutOfResources("Not enough timers available");
    }
}

void TTimer::HandleMessage(const Message& message)
{
    if (message.id == msg::Timer && message.wParam == kTimerId && enabled_ && onTimer_)
        onTimer_(this);
}

} // namespace corvane
