#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/system/Messages.h"

namespace corvane {

class TBitmap;
class TPicture;

// How the main window is first shown.
enum class ShowCommand { Normal, Maximized, MinimizedNoActivate };

// What a top-level window asks of the form it shows. The backend calls these on the GUI
// thread; input goes through the message queue instead (posted to Handle()).
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual WindowHandle Handle() const = 0;
    // The form's painted client area, brought up to date for `dirty` (client coordinates).
    virtual const TBitmap& PaintClient(const TRect& dirty) = 0;
    // The client area changed size (the user resized or maximised the window).
    virtual void ClientResized(int width, int height) = 0;
};

// One top-level window of the window system.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    // Sets the window's and the taskbar entry's icon; an empty picture clears it.
    virtual void SetIcon(const TPicture& icon) = 0;
    // Places the window's outer frame (decorations included) at (left, top) with that size.
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    virtual void Show(ShowCommand command) = 0;
    virtual void Hide() = 0;
    // Asks for `rect` (client coordinates) to be repainted soon.
    virtual void Invalidate(const TRect& rect) = 0;
    // A disabled window takes no input (while a modal box is up).
    virtual void SetEnabled(bool enabled) = 0;
    virtual void Activate() = 0;
    virtual bool IsActive() const = 0;
    virtual TPoint ClientSize() const = 0;
};

struct MessageBoxRequest {
    enum class Icon { None, Error, Warning, Information };
    std::string text;
    std::string caption;
    Icon icon = Icon::Error;
};

// One entry of an open-file dialog's filter. The patterns are given as a layout writes them
// and match file names regardless of letter case ("*.wav" shows BELL.WAV); a backend whose
// dialog matches case-sensitively widens each pattern itself (GTK: "*.[wW][aA][vV]").
struct FileFilter {
    std::string name;      // "Wav files"
    std::string patterns;  // "*.wav" (several separated by ";")
};

// An open-file dialog's settings and, after a successful run, its answers.
struct OpenDialogRequest {
    std::string title;
    std::vector<FileFilter> filters;
    int filterIndex = 1;        // 1-based; in: preselected entry, out: the entry in use
    std::string defaultExt;     // appended (with a ".") to a typed name that has no extension
    std::string initialDir;     // empty: the current working directory
    std::string fileName;       // in: the name box's text, out: the chosen file's full path
    bool fileMustExist = false;
    bool hideReadOnly = false;
    // Checks the user's choice before the dialog closes. It may complete `path` (the default
    // extension); it returns an empty text to accept, or a message to show while the dialog
    // stays up. Absent: every choice is accepted as it is.
    std::function<std::string(std::string& path)> validate;
};

// What the desktop's media controls (the keyboard's media keys, a panel's player applet) may ask
// of a control that plays sound, and what they show of it.
enum class MediaAction { Play, Pause, PlayPause, Stop };
enum class MediaStatus { Stopped, Playing, Paused };

struct MediaControlsState {
    MediaStatus status = MediaStatus::Stopped;
    // Counts the sounds opened, so that each gets an identity of its own; 0 without a sound.
    unsigned track = 0;
    std::string title;           // the sound's file name after its last "/"; empty without one
    std::optional<int> length;   // in milliseconds; empty without a sound
    // Whether the actions would do anything now: their buttons' enabled states.
    bool canPlay = false;
    bool canPause = false;
    bool canStop = false;
    bool operator==(const MediaControlsState&) const = default;
};

// Implemented by the control that publishes itself. The backend calls these on the GUI thread.
class MediaControlsHost {
public:
    virtual ~MediaControlsHost() = default;
    // Carries out an action as the control's own buttons do: one whose button is disabled does
    // nothing, and errors are not raised.
    virtual void MediaCommand(MediaAction action) = 0;
    virtual MediaControlsState MediaState() const = 0;
    // The position in milliseconds, read whenever the desktop asks (it is not published).
    virtual int MediaPosition() const = 0;
};

// The control's entry in the desktop's media controls; destroying it withdraws the entry.
class MediaControls {
public:
    virtual ~MediaControls() = default;
    // The control calls this whenever its state, its buttons or its sound may have changed; the
    // backend reads MediaState again and tells the desktop what differs.
    virtual void Changed() = 0;
};

// The window system under the platform layer: GTK for the program, an in-process one for tests.
// Every call is made on the GUI thread, except Wake.
class Backend {
public:
    virtual ~Backend() = default;

    virtual std::unique_ptr<NativeWindow> CreateWindow(WindowHost& host) = 0;
    // The display's density in pixels per inch.
    virtual int ScreenPixelsPerInch() const = 0;
    // How the process was asked to show its main window.
    virtual ShowCommand StartupShowCommand() const = 0;

    // Runs the window system until it has handled something, Wake was called, or the clock
    // (MessageQueue::Now) reaches `due`. Returns at once when something is already pending.
    virtual void WaitForEvents(std::optional<std::uint64_t> due) = 0;
    // Any thread: makes a WaitForEvents in progress return.
    virtual void Wake() = 0;
    // The clock that timers run on, in milliseconds; empty for the real monotonic clock.
    virtual std::function<std::uint64_t()> Clock() { return {}; }
    // How many timers can run at once.
    virtual std::size_t TimerLimit() const { return 1024; }

    // Shows a modal message box over `owner` and returns when it is answered.
    virtual void ShowMessageBox(NativeWindow* owner, const MessageBoxRequest& request) = 0;
    // Runs a modal open-file dialog; true with request.fileName set when a file was chosen.
    virtual bool RunOpenDialog(NativeWindow* owner, OpenDialogRequest& request) = 0;

    // Publishes `host` in the desktop's media controls until the returned entry is destroyed,
    // which must happen before `host` goes. Null when the window system has none; a desktop
    // that cannot be reached is no error either (the entry then shows nowhere).
    virtual std::unique_ptr<MediaControls> PublishMediaControls(MediaControlsHost&) { return nullptr; }

    // Set by the application object: dispatches what waits in the message queue, leaving a
    // quit message for the main loop. A backend runs it while a modal box or dialog of its own
    // is up, so that timer ticks and completion notices go on arriving meanwhile.
    void SetMessagePump(std::function<void()> pump) { pump_ = std::move(pump); }

protected:
    void PumpMessages()
    {
        if (pump_)
            pump_();
    }

private:
    std::function<void()> pump_;
};

// Supplied by the backend library the executable links (GTK for the program, headless for
// tests): the one place that decides which window system is used.
std::unique_ptr<Backend> CreatePlatformBackend();

}  // namespace corvane
