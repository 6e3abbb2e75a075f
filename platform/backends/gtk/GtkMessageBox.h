#pragma once

#include "platform/forms/MessageBoxService.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace corvane {

class GtkBackend;

// A modal message box: the request's text under its caption, its icon, and one OK button,
// which Return and Space answer as well. The box runs the backend's modal loop rather than
// GTK's own, so the program's timers and notices keep arriving while it is up.
class GtkMessageBox {
public:
    // Makes the box over `parent` (null: a free-standing box); nothing shows before Run.
    GtkMessageBox(GtkWindow* parent, const MessageBoxRequest& request);
    GtkMessageBox(const GtkMessageBox&) = delete;
    GtkMessageBox& operator=(const GtkMessageBox&) = delete;
    ~GtkMessageBox();

    // Shows the box and returns when it is answered: OK, Escape, or the window's close box.
    void Run(GtkBackend& backend);

private:
    static void OnResponse(GtkWidget* dialog, int response, void* self);
    static void OnDestroy(GtkWidget* dialog, void* self);

    GtkWidget* dialog_ = nullptr;
    bool answered_ = false;
};

} // namespace corvane
