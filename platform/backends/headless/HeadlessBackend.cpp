/*
 * Stands in for a desktop inside the process. Windows, media controls and dialogs record what they
 * are told in public fields, while synthetic input is posted to the message queue and takes effect
 * only when the loop dispatches it. WaitForEvents drives time: when no wake-up is pending, it
 * moves the virtual clock straight to the next due timer. mutex_ guards that clock and the wake-up
 * flag; the recorded fields have no lock. Windows and media controls enter themselves in the
 * backend's lists as bare pointers and leave them on destruction, so the backend must outlive
 * them.
 */
#include "platform/backends/headless/HeadlessBackend.h"

#include <algorithm>
#include <utility>

#include "platform/forms/Application.h"
#include "platform/graphics/Picture.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

namespace {

// Linking this library makes the headless backend the process's window system.
const BackendRegistrar kRegistrar([]() -> std::unique_ptr<Backend> { return std::make_unique<HeadlessBackend>(); });

} // namespace

// The cast is unchecked: it holds only while the application's platform is this backend.
HeadlessBackend& HeadlessBackend::Current() { return static_cast<HeadlessBackend&>(Application->Platform()); }

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::~HeadlessBackend() = default;

std::uint64_t HeadlessBackend::Now() const
{
    std::lock_guard lock(mutex_);
    return virtualNow_;
}

void HeadlessBackend::Advance(std::uint64_t ms)
{
    std::lock_guard lock(mutex_);
    virtualNow_ += ms;
}

// realTime is read at each call, so a clock already handed out follows a later change of the
// setting. The function keeps a pointer to the backend and must not outlive it.
std::function<std::uint64_t()> HeadlessBackend::Clock()
{
    return [this]() -> std::uint64_t {
        if (realTime) {
            using namespace std::chrono;
            return static_cast<std::uint64_t>(
                duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        }
        return Now();
    };
}

// Returns on a wake-up or when the wait runs out. The flag is tested before sleeping, so a Wake
// that came earlier is not lost.
void HeadlessBackend::WaitForEvents(std::optional<std::uint64_t> due)
{
    std::unique_lock lock(mutex_);
    if (realTime) {
        const auto now = std::chrono::steady_clock::now();
        const auto nowMs = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
        // Sleeps until the due time, not at all if that has passed, and at most 50 ms when no
        // timer is set. The due time is comparable because Clock counts from the same steady
        // clock.
        const auto wait
            = due && *due > nowMs ? std::chrono::milliseconds(*due - nowMs) : std::chrono::milliseconds(due ? 0 : 50);
        // With a timer due the wait is zero. At virtual time 1000 a timer due at 1250 moves the
        // clock to 1250, while one due at 900 leaves it at 1000, as the clock must not run
        // backwards. A pending wake-up leaves the time unchanged, so its work is handled first.
        wake_.wait_for(lock, wait, [this] { return woken_; });
    } else if (!wake_.wait_for(lock, std::chrono::milliseconds(due ? 0 : 20), [this] { return woken_; }) && due) {
        // Nothing arrived: virtual time passes at once to the next timer.
        virtualNow_ = std::max(virtualNow_, *due);
    }
    woken_ = false;
}

void HeadlessBackend::Wake()
{
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

// The caller owns the window; windows_ only refers to it until the window's destructor calls
// Forget.
std::unique_ptr<NativeWindow> HeadlessBackend::CreateWindow(WindowHost& host)
{
    auto window = std::make_unique<HeadlessWindow>(*this, host);
    windows_.push_back(window.get());
    return window;
}

void HeadlessBackend::Forget(HeadlessWindow* window) { std::erase(windows_, window); }

void HeadlessBackend::ShowMessageBox(NativeWindow* owner, const MessageBoxRequest& request)
{
    // Recorded before the callback runs, so the callback already finds its box in the list. A box
    // without an owner counts as having an enabled one.
    boxes.push_back(RecordedBox { request, owner ? static_cast<HeadlessWindow*>(owner)->enabled : true });
    if (onMessageBox)
        onMessageBox(request);
}

bool HeadlessBackend::RunOpenDialog(NativeWindow*, OpenDialogRequest& request)
{
    dialogRuns.push_back(request);
    while (!dialogAnswers.empty()) {
        // Taken off the queue before it is called, so an answer may itself add further answers.
        auto answer = std::move(dialogAnswers.front());
        dialogAnswers.pop_front();
        // Each answer works on a fresh copy, so one that cancels or is turned down leaves no trace
        // in the caller's request.
        OpenDialogRequest attempt = request;
        if (!answer(attempt))
            return false;
        std::string path = attempt.fileName;
        const std::string problem = request.validate ? request.validate(path) : std::string();
        if (!problem.empty()) {
            dialogMessages.push_back(problem);
            continue; // the dialog stays up for the next answer
        }
        request.fileName = path;
        request.filterIndex = attempt.filterIndex;
        return true;
    }
    return false;
}

std::unique_ptr<MediaControls> HeadlessBackend::PublishMediaControls(MediaControlsHost& host)
{
    return std::make_unique<HeadlessMediaControls>(*this, host);
}

// The first state is read through the parameter, because published is initialised before host_.
HeadlessMediaControls::HeadlessMediaControls(HeadlessBackend& backend, MediaControlsHost& host)
    : published(host.MediaState())
    , backend_(backend)
    , host_(host)
{
    backend_.mediaControls.push_back(this);
}

HeadlessMediaControls::~HeadlessMediaControls() { std::erase(backend_.mediaControls, this); }

void HeadlessMediaControls::Changed()
{
    ++changes;
    published = host_.MediaState();
}

// Tests the condition before the deadline, so one that already holds succeeds even with a zero
// timeout. The deadline is checked only between messages and runs on real time, even when the
// timers are virtual.
bool HeadlessBackend::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        Application->HandleMessage();
    }
    return true;
}

HeadlessWindow::HeadlessWindow(HeadlessBackend& backend, WindowHost& host)
    : backend_(backend)
    , host_(host)
{
}

HeadlessWindow::~HeadlessWindow() { backend_.Forget(this); }

void HeadlessWindow::SetIcon(const TPicture& icon)
{
    iconSet = !icon.IsEmpty();
    iconWidth = icon.Width();
    iconHeight = icon.Height();
}

// The frame never gets smaller than the content plus its borders: with a content extent of 300 by
// 200, a request for 200 by 100 gives 302 by 225. An extent set afterwards counts from the next
// call.
void HeadlessWindow::SetBounds(int left, int top, int width, int height)
{
    frame = TRect::FromSize(left, top,
        std::max(width, contentExtent.x + HeadlessBackend::kFrameLeft + HeadlessBackend::kFrameRight),
        std::max(height, contentExtent.y + HeadlessBackend::kFrameTop + HeadlessBackend::kFrameBottom));
}

void HeadlessWindow::Show(ShowCommand command)
{
    shownAs = command;
    visible = true;
    SetActive(command != ShowCommand::MinimizedNoActivate);
}

void HeadlessWindow::SetActive(bool on)
{
    if (on == active)
        return;
    // Stored before the host is told, so IsActive already gives the new answer during the call.
    active = on;
    host_.ActivationChanged(on);
}

// The reverse of the border sum in SetBounds: 302 by 225 gives 300 by 200. A frame smaller than
// its borders gives zero, not a negative size.
TPoint HeadlessWindow::ClientSize() const
{
    return { std::max(0, frame.Width() - HeadlessBackend::kFrameLeft - HeadlessBackend::kFrameRight),
        std::max(0, frame.Height() - HeadlessBackend::kFrameTop - HeadlessBackend::kFrameBottom) };
}

// The returned image belongs to the window: the next Render paints over it, or replaces it if the
// size or scale has changed.
const TBitmap& HeadlessWindow::Render()
{
    const TPoint size = ClientSize();
    if (!image_ || image_->Width() != size.x || image_->Height() != size.y || image_->Scale() != scale)
        image_ = std::make_unique<TBitmap>(size.x, size.y, scale);
    TCanvas canvas(*image_);
    host_.PaintClient(canvas, { 0, 0, size.x, size.y });
    return *image_;
}

std::vector<TRect> HeadlessWindow::TakeInvalidations() { return std::exchange(invalidations, {}); }

void HeadlessWindow::SetScale(int deviceScale)
{
    if (deviceScale == scale)
        return;
    scale = deviceScale;
    const TPoint size = ClientSize();
    invalidations.push_back({ 0, 0, size.x, size.y });
}

std::vector<HeadlessWindow::Announcement> HeadlessWindow::TakeAnnouncements()
{
    return std::exchange(announcements, {});
}

// Reaches the host at once, unlike the mouse and key input below, which waits in the queue.
void HeadlessWindow::Drop(HandedFile file)
{
    if (enabled)
        host_.OpenHandedFile(std::move(file));
}

void HeadlessWindow::Press(int x, int y) { PostMessage(host_.Handle(), msg::MouseDown, 1, PackPoint(x, y)); }

void HeadlessWindow::Move(int x, int y, bool leftHeld)
{
    PostMessage(host_.Handle(), msg::MouseMove, leftHeld ? 1 : 0, PackPoint(x, y));
}

void HeadlessWindow::Release(int x, int y) { PostMessage(host_.Handle(), msg::MouseUp, 1, PackPoint(x, y)); }

// Both messages are queued before either is handled, so the form sees nothing until the loop runs.
void HeadlessWindow::Click(int x, int y)
{
    Press(x, y);
    Release(x, y);
}

void HeadlessWindow::Key(std::uintptr_t key, std::intptr_t modifiers)
{
    PostMessage(host_.Handle(), msg::KeyDown, key, modifiers);
    PostMessage(host_.Handle(), msg::KeyUp, key, modifiers);
}

void HeadlessWindow::CloseByUser() { PostMessage(host_.Handle(), msg::Close, 0, 0); }

} // namespace corvane
