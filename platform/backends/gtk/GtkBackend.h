#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/controls/MediaControlsService.h"
#include "platform/controls/OpenDialogService.h"
#include "platform/forms/Backend.h"
#include "platform/forms/HandedFile.h"

typedef struct _GtkWindow GtkWindow;

namespace corvane {

class GtkOpenDialog;
class SharedSessionBus;

// The window system of the program: GTK 3 on X11 (or Wayland, where the window manager's
// own rules for placing windows apply), with its services: windows and the event wait, message
// boxes, the open-file dialog and, on the session bus, the desktop's media controls. Every call
// but Wake is made on the GUI thread, the one that made the backend.
class GtkBackend : public Backend, public OpenDialogService, public MediaControlsService, public HandedFileService {
public:
    // Opens the display. Without one there is nothing to show an error in, so the process
    // says why on standard error and ends with exit code 1.
    GtkBackend();
    ~GtkBackend() override;

    // The show command that the text `value` names: "normal", "maximized" or "minimized"
    // (minimised without taking the focus). Anything else, and no text at all, is Normal.
    static ShowCommand ParseShowCommand(const char* value);

    // Runs the program's messages and GTK's events until `done` holds: the loop of a modal box
    // or dialog, in which timers and notices keep arriving. Returns at once if `done` holds.
    void RunModalLoop(const std::function<bool()>& done);

    // Shows a modal message box over `parent` (none: a free-standing box) and returns when
    // it is answered.
    void RunMessageBox(GtkWindow* parent, const MessageBoxRequest& request);

    // WindowSystem
    std::unique_ptr<NativeWindow> CreateWindow(WindowHost& host) override;
    int ScreenPixelsPerInch() const override;
    ShowCommand StartupShowCommand() const override { return showCommand_; }
    void WaitForEvents(std::optional<std::uint64_t> due) override;
    void Wake() override;
    // MessageBoxService
    void ShowMessageBox(NativeWindow* owner, const MessageBoxRequest& request) override;
    // OpenDialogService
    bool RunOpenDialog(NativeWindow* owner, OpenDialogRequest& request) override;
    // MediaControlsService: a player on the session bus (see SessionBusMediaControls).
    std::unique_ptr<MediaControls> PublishMediaControls(MediaControlsHost& host) override;
    // HandedFileService: by GIO's rules (see HandedFiles.h).
    HandedFile FileFromArgument(const std::string& argument) override;

private:
    struct DueSource;

    ShowCommand showCommand_ = ShowCommand::Normal;
    DueSource* timer_ = nullptr; // made at the first wait for a timer
    std::unique_ptr<GtkOpenDialog> openDialog_; // the last owner's, kept hidden between runs
    std::unique_ptr<SharedSessionBus> sessionBus_; // made at start, for GTK's own use of the bus
};

} // namespace corvane
