#pragma once

#include <memory>

#include "platform/forms/MessageBoxService.h"
#include "platform/forms/WindowSystem.h"

namespace corvane {

// The window system under the platform layer: GTK for the program, an in-process one for tests.
// Each of its services has its own small interface beside its user:
//
//   WindowSystem          platform/forms           windows and the event wait (forms, the loop)
//   MessageBoxService     platform/forms           the application object's error box
//   OpenDialogService     platform/controls        the dialog TOpenDialog runs
//   MediaControlsService  platform/controls        TMediaPlayer's entry in the desktop's media
//                                                  controls (on the session bus: platform/desktop)
//
// A backend derives from Backend and from each further service it supplies, and registers
// itself with a BackendRegistrar in its entry file.
class Backend : public WindowSystem, public MessageBoxService {
public:
    // This backend's implementation of a further service; null when it supplies none.
    template <class Service> Service* Find() { return dynamic_cast<Service*>(this); }
};

using BackendFactory = std::unique_ptr<Backend> (*)();

// Names the window system of the process. A backend's entry file holds one registrar object,
// so that linking the backend's library is all it takes to choose it; the application object
// makes the backend on first use. A second registration in one program is a build fault: the
// process says so on standard error and aborts.
class BackendRegistrar {
public:
    explicit BackendRegistrar(BackendFactory factory);
};

// The factory registered; null when no backend is linked into the program.
BackendFactory RegisteredBackend();

} // namespace corvane
