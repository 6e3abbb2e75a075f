#include "platform/forms/Application.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <stdexcept>

#include "platform/forms/Form.h"
#include "platform/forms/HandedFile.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Resources.h"
#include "platform/system/Strings.h"

namespace corvane {

namespace {

std::string ExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The name the program was started under: the C library's copy of argv[0]. Started through a
// link, it is the link's own name; an upgrade that replaces the executable while the program
// runs leaves it alone. Only when the starter gave no name (an empty argv[0], or one that ends in
// "/") does the executable's own file stand in.
std::string StartName()
{
    const char* invoked = program_invocation_name;
    if (invoked != nullptr && !ExtractFileName(invoked).empty())
        return invoked;
    return ExecutablePath();
}

TApplication& TheApplication()
{
    // The queue is made first so that it outlives the application object and its forms.
    TheMessageQueue();
    static TApplication application;
    return application;
}

} // namespace

TApplication* const Application = &TheApplication();

TApplication::TApplication()
    : TComponent(nullptr)
    , title_(TitleFromExecutable(StartName()))
{
}

TApplication::~TApplication()
{
    // The forms (and with them their components and devices) go before the window system, and
    // no late post from another thread may wake a window system that has gone.
    DestroyComponents();
    mainForm_ = nullptr;
    Queue().SetWaker({});
}

void TApplication::Initialize()
{
    if (InitProc)
        InitProc();
}

void TApplication::Initialize(int argc, const char* const* argv)
{
    Initialize();
    if (argc > 1 && argv != nullptr && argv[1] != nullptr)
        handedArgument_ = argv[1];
}

Backend& TApplication::Platform()
{
    if (!backend_) {
        const BackendFactory factory = RegisteredBackend();
        if (!factory)
            throw std::logic_error("no window system is linked into this program");
        backend_ = factory();
        MessageQueue& queue = Queue();
        queue.SetClock(backend_->Clock());
        queue.SetTimerLimit(backend_->TimerLimit());
        queue.SetWaker([backend = backend_.get()] { backend->Wake(); });
        backend_->SetMessagePump([this] { ProcessMessages(); });
    }
    return *backend_;
}

const TPicture& TApplication::Icon()
{
    if (!iconLoaded_) {
        iconLoaded_ = true;
        if (HasResource("MAINICON"))
            icon_ = TPicture::FromResource("MAINICON");
    }
    return icon_;
}

void TApplication::FormCreated(TForm* form)
{
    if (!mainForm_)
        mainForm_ = form;
}

void TApplication::FormDestroyed(TForm* form)
{
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void TApplication::Run()
{
    if (!mainForm_ || terminated_)
        return;
    mainForm_->Show(Platform().StartupShowCommand());
    if (handedArgument_) {
        const std::string argument = std::move(*handedArgument_);
        handedArgument_.reset();
        HandedFileService* reader = Platform().Find<HandedFileService>();
        mainForm_->OpenHandedFile(reader ? reader->FileFromArgument(argument) : HandedFile { argument, {} });
    }
    while (!terminated_)
        HandleMessage();
    // The program ends here: the forms and their components go now, while the services they
    // use (audio, synthesizer, window system) are still up, rather than during static
    // destruction, whose order across libraries nobody controls.
    DestroyComponents();
    mainForm_ = nullptr;
}

void TApplication::Terminate() { Queue().PostQuit(0); }

bool TApplication::ProcessMessage()
{
    if (quitPending_) {
        terminated_ = true;
        return true;
    }
    Message message;
    if (!Queue().Peek(message))
        return false;
    if (message.id == msg::Quit) {
        terminated_ = true;
        exitCode_ = static_cast<int>(message.wParam);
        return true;
    }
    Dispatch(message);
    return true;
}

void TApplication::ProcessMessages()
{
    Message message;
    while (!terminated_ && Queue().Peek(message)) {
        if (message.id == msg::Quit) {
            // A modal loop only pumps: the quit is kept for the main loop, which ends as soon as
            // the box or dialog is answered.
            quitPending_ = true;
            exitCode_ = static_cast<int>(message.wParam);
            return;
        }
        Dispatch(message);
    }
}

void TApplication::HandleMessage()
{
    if (!ProcessMessage())
        Platform().WaitForEvents(Queue().NextTimerDue());
}

void TApplication::Dispatch(const Message& message)
{
    try {
        Queue().Dispatch(message);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TApplication::HandleException(std::exception_ptr error)
{
    for (TComponent* component : Components())
        if (auto* form = dynamic_cast<TForm*>(component))
            form->CancelCapture();
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("An unknown error occurred");
    }
}

void TApplication::ShowException(const std::string& message)
{
    Backend* backend = nullptr;
    try {
        backend = &Platform();
    } catch (const std::exception& e) {
        // No window system to show the box on: the error goes to the standard error instead.
        std::fprintf(stderr, "%s: %s (no window can be shown: %s)\n", title_.c_str(), message.c_str(), e.what());
        return;
    }
    // The box is modal: the program's other windows take no input while it is up, and the
    // window that was active before is active again afterwards.
    TForm* active = nullptr;
    {
        const ModalScope modal;
        active = modal.Active();
        NativeWindow* owner = mainForm_ && mainForm_->HasNative() ? &mainForm_->Native() : nullptr;
        backend->ShowMessageBox(
            owner, MessageBoxRequest { WithFinalPeriod(message), title_, MessageBoxRequest::Icon::Error });
    }
    if (active)
        active->Native().Activate();
}

TApplication::ModalScope::ModalScope()
{
    for (TComponent* component : Application->Components())
        if (auto* form = dynamic_cast<TForm*>(component); form && form->HasNative()) {
            if (form->Native().IsActive())
                active_ = form;
            if (form->Enabled()) {
                form->SetEnabled(false);
                disabled_.push_back(form);
            }
        }
}

TApplication::ModalScope::~ModalScope()
{
    // A form destroyed meanwhile has left the application's components.
    const auto& components = Application->Components();
    for (TForm* form : disabled_)
        if (std::find(components.begin(), components.end(), form) != components.end())
            form->SetEnabled(true);
}

} // namespace corvane
