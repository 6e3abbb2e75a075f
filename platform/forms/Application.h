#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/Backend.h"
#include "platform/forms/Component.h"
#include "platform/graphics/Picture.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

class TForm;

// The application object: one per process. It owns the forms, runs the event loop on the GUI
// thread and is the one place where an error that escapes an event handler reaches the user.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Runs the initialisation hook, if one is installed.
    void Initialize();
    // The same, and takes the command line the program was started with: its first argument,
    // when it has one, names a file (a path or a URI; see HandedFileService) that the main form
    // opens as a pick as soon as Run has shown it (TForm::OpenHandedFile). Any further arguments
    // are ignored: the player plays one file at a time.
    void Initialize(int argc, const char* const* argv);
    static inline std::function<void()> InitProc;

    // Makes a form of class T: `reference` holds the new instance before its constructor runs.
    // The first form made becomes the main form. When construction fails, `reference` is reset,
    // the half-built form is freed, the error is shown, and the program is set to end with a
    // non-zero exit code (Run returns at once).
    template <class T> void CreateForm(T*& reference);

    // Shows the main form as the show command asks, then fetches and dispatches messages one at
    // a time until the quit message; then destroys the forms with their components, the last
    // made first. Returns at once when there is no main form.
    void Run();
    // Ends the event loop: posts the quit message.
    void Terminate();
    bool Terminated() const { return terminated_; }
    int ExitCode() const { return exitCode_; }

    // Takes and dispatches one waiting message; false when none was waiting.
    bool ProcessMessage();
    // Dispatches every waiting message (stopping at a quit message, which stays queued).
    void ProcessMessages();
    // Dispatches one message, waiting for one first when none is waiting.
    void HandleMessage();

    // Shows an error that escaped a handler: cancels the mouse capture, ignores the silent
    // kind, and otherwise shows a modal error box captioned with the title.
    void HandleException(std::exception_ptr error);
    // Shows `message` (with the final-period rule) in a modal error box.
    void ShowException(const std::string& message);

    // While a modal box or dialog is up: disables every form that has a window (so that it
    // takes no input, from the window system or assistive technology) and, when it is
    // destroyed, enables them again. Scopes nest: the outer one enables what it disabled.
    class ModalScope {
    public:
        ModalScope();
        ~ModalScope();
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;
        // The form that was active when the scope began, or null.
        TForm* Active() const { return active_; }

    private:
        std::vector<TForm*> disabled_;
        TForm* active_ = nullptr;
    };

    // The name the program was started under, by the title rule ("Myplayer" for a program or a
    // link named MYPLAYER.EXE); the executable's own name when it was started with none.
    const std::string& Title() const { return title_; }
    // The icon "MAINICON"; empty when the executable has none.
    const TPicture& Icon();
    TForm* MainForm() const { return mainForm_; }

    // The window system, made on first use.
    Backend& Platform();
    MessageQueue& Queue() { return TheMessageQueue(); }

private:
    friend class TForm;

    void Dispatch(const Message& message);
    void FormCreated(TForm* form);
    // A destroyed main form is no main form any more: a later box has no owner, Run no window.
    void FormDestroyed(TForm* form);

    std::unique_ptr<Backend> backend_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool quitPending_ = false; // a quit taken by a modal loop, for the main loop to act on
    int exitCode_ = 0;
    std::string title_;
    std::optional<std::string> handedArgument_; // the command line's file, until Run hands it on
    TPicture icon_;
    bool iconLoaded_ = false;
};

// The process's application object.
extern TApplication* const Application;

template <class T> void TApplication::CreateForm(T*& reference)
{
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* memory = ::operator new(sizeof(T));
    reference = static_cast<T*>(memory);
    try {
        new (memory) T(this);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        HandleException(std::current_exception());
        terminated_ = true;
        exitCode_ = 1;
        return;
    }
    FormCreated(reference);
}

} // namespace corvane
