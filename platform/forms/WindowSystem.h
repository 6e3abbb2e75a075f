#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/forms/Accessibility.h"
#include "platform/forms/HandedFile.h"
#include "platform/graphics/Geometry.h"
#include "platform/system/Messages.h"

namespace corvane {

class TCanvas;
class TPicture;

// How the main window is first shown.
enum class ShowCommand { Normal, Maximized, MinimizedNoActivate };

// What a top-level window asks of the form it shows. The backend calls these on the GUI
// thread; input goes through the message queue instead (posted to Handle()).
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual WindowHandle Handle() const = 0;
    // Paints the client area within `dirty` (client coordinates) onto `canvas`, which draws on
    // the window's own surface at its device scale.
    virtual void PaintClient(TCanvas& canvas, const TRect& dirty) = 0;
    // The client area changed size (the user resized or maximised the window).
    virtual void ClientResized(int width, int height) = 0;
    // The window became the active one, which takes the keyboard's input, or stopped being it
    // (another window, a box or a dialog took the keyboard, or the window was hidden).
    virtual void ActivationChanged(bool active) = 0;
    // The window's contents as assistive technology sees them.
    virtual AccessibleHost& Accessible() = 0;
    // A file was dropped on the window; the host acts on it from its message loop, and only
    // while it takes input (see TForm::OpenHandedFile).
    virtual void OpenHandedFile(HandedFile file) = 0;
};

// One top-level window of the window system. Its description to assistive technology is the
// host's (WindowHost::Accessible); the host announces its changes through AccessibleChanged.
class NativeWindow : public AccessibleListener {
public:
    virtual ~NativeWindow() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    // Sets the window's and the taskbar entry's icon; an empty picture clears it.
    virtual void SetIcon(const TPicture& icon) = 0;
    // Places the window's outer frame (decorations included) at (left, top) with that size.
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    // The client area that the controls a user works or reads take (TForm::ContentExtent): where
    // the outer size asked for leaves a smaller client area, the window is sized larger, just
    // enough, at the same place; the user may still make it smaller. Given before SetBounds.
    virtual void SetContentExtent(TPoint extent) = 0;
    virtual void Show(ShowCommand command) = 0;
    virtual void Hide() = 0;
    // Asks for `rect` (client coordinates) to be repainted soon.
    virtual void Invalidate(const TRect& rect) = 0;
    // A disabled window takes no input (while a modal box is up).
    virtual void SetEnabled(bool enabled) = 0;
    virtual void Activate() = 0;
    virtual bool IsActive() const = 0;
    virtual TPoint ClientSize() const = 0;
    // Device pixels per logical pixel on the screen the window is on (2 on a HiDPI screen).
    // Places and sizes are logical; the window asks its host for a new paint when it changes.
    virtual int Scale() const { return 1; }
};

// Windows and the event wait: the service the forms and the application object's loop use.
// Every call is made on the GUI thread, except Wake.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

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

    // Set by the application object: dispatches what waits in the message queue, leaving a
    // quit message for the main loop. A window system runs it while a modal box or dialog of
    // its own is up, so that timer ticks and completion notices go on arriving meanwhile.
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

} // namespace corvane
