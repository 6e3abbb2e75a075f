#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/MediaControlsService.h"
#include "platform/controls/OpenDialogService.h"
#include "platform/forms/Backend.h"
#include "platform/graphics/Canvas.h"

namespace corvane {

class HeadlessWindow;
class HeadlessMediaControls;

// An in-process window system for tests. Windows paint into images; input is synthetic;
// timers run on a virtual clock that jumps to the next due time whenever the loop would wait
// (or on the real clock, for tests that follow real playback); message boxes are recorded;
// the open-file dialog answers from a script.
class HeadlessBackend : public Backend, public OpenDialogService, public MediaControlsService {
public:
    // A frame like a plain window manager's: the client area is the outer size less these.
    static constexpr int kFrameLeft = 1, kFrameRight = 1, kFrameTop = 20, kFrameBottom = 5;

    struct RecordedBox {
        MessageBoxRequest request;
        bool ownerEnabled = true; // whether the owner took input while the box was up
    };

    // The backend the program made (tests link this library instead of the real one).
    static HeadlessBackend& Current();

    HeadlessBackend();
    ~HeadlessBackend() override;

    // Settings a test makes before the form is built.
    int pixelsPerInch = 120;
    ShowCommand showCommand = ShowCommand::Normal;
    std::size_t timerLimit = 1024;
    bool realTime = false;

    // The virtual clock, in milliseconds.
    std::uint64_t Now() const;
    void Advance(std::uint64_t ms);

    // Message boxes shown so far; `onMessageBox` runs while one is up.
    std::vector<RecordedBox> boxes;
    std::function<void(const MessageBoxRequest&)> onMessageBox;

    // The open-file dialog's script: each run takes answers from the front until one is
    // accepted (true with request.fileName set) or says cancel (false). An empty script cancels.
    std::deque<std::function<bool(OpenDialogRequest&)>> dialogAnswers;
    std::vector<OpenDialogRequest> dialogRuns; // what each run was asked, as it was asked
    std::vector<std::string> dialogMessages; // what the dialog told the user meanwhile

    // The entries in the media controls now published, the first published first.
    std::vector<HeadlessMediaControls*> mediaControls;

    // The windows made so far (the last made first is the main one in practice).
    HeadlessWindow* LastWindow() const { return windows_.empty() ? nullptr : windows_.back(); }
    void Forget(HeadlessWindow* window);

    // Dispatches messages until `done` holds or `timeout` of real time passes; false on time-out.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    // WindowSystem
    std::unique_ptr<NativeWindow> CreateWindow(WindowHost& host) override;
    int ScreenPixelsPerInch() const override { return pixelsPerInch; }
    ShowCommand StartupShowCommand() const override { return showCommand; }
    void WaitForEvents(std::optional<std::uint64_t> due) override;
    void Wake() override;
    std::function<std::uint64_t()> Clock() override;
    std::size_t TimerLimit() const override { return timerLimit; }
    // MessageBoxService
    void ShowMessageBox(NativeWindow* owner, const MessageBoxRequest& request) override;
    // OpenDialogService
    bool RunOpenDialog(NativeWindow* owner, OpenDialogRequest& request) override;
    // MediaControlsService
    std::unique_ptr<MediaControls> PublishMediaControls(MediaControlsHost& host) override;

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    std::uint64_t virtualNow_ = 1000;
    std::vector<HeadlessWindow*> windows_;
};

// A window of the headless backend.
class HeadlessWindow : public NativeWindow {
public:
    HeadlessWindow(HeadlessBackend& backend, WindowHost& host);
    ~HeadlessWindow() override;

    // What the window system was told.
    std::string caption;
    TRect frame; // outer frame in screen pixels: as asked, grown where the content extent needs it
    TPoint contentExtent; // as the form gave it
    bool iconSet = false;
    int iconWidth = 0, iconHeight = 0;
    std::optional<ShowCommand> shownAs;
    bool visible = false;
    bool enabled = true;
    bool active = false;
    std::vector<TRect> invalidations; // every Invalidate since the last TakeInvalidations
    int scale = 1; // the screen's device scale; see SetScale

    // What the form announced to assistive technology, in order, since the last
    // TakeAnnouncements; the description itself is read from Accessible().
    struct Announcement {
        int index = kAccessibleWindow;
        AccessibleChange change = AccessibleChange::States;
        bool operator==(const Announcement&) const = default;
    };
    std::vector<Announcement> announcements;
    std::vector<Announcement> TakeAnnouncements();
    AccessibleHost& Accessible() const { return host_.Accessible(); }

    // Paints the whole client area into an image at the window's device scale and returns it.
    const TBitmap& Render();
    std::vector<TRect> TakeInvalidations();
    // The window moves to a screen of another device scale: the whole client area is to be
    // painted again, as a real window system asks.
    void SetScale(int deviceScale);
    // The window becomes the active one, or another window takes the keyboard from it; the form
    // is told when that changes. Showing it makes it active (inactive when minimised without
    // activation), Activate makes it active, hiding it inactive.
    void SetActive(bool on);

    // Synthetic input in client coordinates, posted to the form's queue as the real window
    // system would; dispatch follows when the loop runs.
    void Press(int x, int y);
    void Move(int x, int y, bool leftHeld = true);
    void Release(int x, int y);
    void Click(int x, int y);
    void Key(std::uintptr_t key, std::intptr_t modifiers = 0); // modifiers: modifier:: bits
    void CloseByUser();
    // A drop of files, as the real window system hands it to the form (its first local file);
    // none while the window is disabled.
    void Drop(HandedFile file);

    WindowHost& Host() const { return host_; }

    // NativeWindow
    void SetCaption(const std::string& text) override { caption = text; }
    void SetIcon(const TPicture& icon) override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetContentExtent(TPoint extent) override { contentExtent = extent; }
    void Show(ShowCommand command) override;
    void Hide() override
    {
        visible = false;
        SetActive(false);
    }
    void Invalidate(const TRect& rect) override { invalidations.push_back(rect); }
    void SetEnabled(bool on) override { enabled = on; }
    void Activate() override { SetActive(true); }
    bool IsActive() const override { return active; }
    TPoint ClientSize() const override;
    int Scale() const override { return scale; }
    void AccessibleChanged(int index, AccessibleChange change) override { announcements.push_back({ index, change }); }

private:
    HeadlessBackend& backend_;
    WindowHost& host_;
    std::unique_ptr<TBitmap> image_; // what Render paints into, kept while the size and scale stay
};

// An entry in the headless media controls: it records what the control published, and a test
// raises the desktop's actions through Host().
class HeadlessMediaControls : public MediaControls {
public:
    HeadlessMediaControls(HeadlessBackend& backend, MediaControlsHost& host);
    ~HeadlessMediaControls() override;

    // The state as read at the publication and at each Changed since, and how many Changed came.
    MediaControlsState published;
    int changes = 0;

    MediaControlsHost& Host() const { return host_; }

    // MediaControls
    void Changed() override;

private:
    HeadlessBackend& backend_;
    MediaControlsHost& host_;
};

} // namespace corvane
