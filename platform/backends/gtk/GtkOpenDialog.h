#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/OpenDialogService.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _GtkFileFilter GtkFileFilter;

namespace corvane {

class GtkBackend;

// GTK's open-file dialog for one request: the request's title, one filter per request filter
// (matching names in any letter case), the chosen filter preselected, local files only. The
// dialog runs the backend's modal loop, never GTK's own, so the program's timers keep running.
class GtkOpenDialog {
public:
    // Makes the dialog over `parent` (null: free-standing); nothing shows before Run.
    GtkOpenDialog(GtkWindow* parent, OpenDialogRequest& request);
    GtkOpenDialog(const GtkOpenDialog&) = delete;
    GtkOpenDialog& operator=(const GtkOpenDialog&) = delete;
    ~GtkOpenDialog();

    // Shows the dialog until a choice is accepted (true: the request's fileName and
    // filterIndex are the answer) or the user cancels (false: the request is unchanged). A
    // choice that the request's validate turns down is explained in a message box over the
    // dialog, which then stays up.
    bool Run(GtkBackend& backend);

    // `pattern` ("*.wav") as a GTK pattern that matches in any letter case ("*.[wW][aA][vV]").
    // Letters inside a bracket expression gain their other case there; escaped characters and
    // everything but ASCII letters stay as they are.
    static std::string CaseInsensitivePattern(std::string_view pattern);

private:
    static constexpr int kNoResponse = 1; // GTK's own responses are all negative

    void AddFilters();
    void SetStartingPlace();
    int FilterIndexInUse() const;
    static void OnResponse(GtkWidget* dialog, int response, void* self);
    static void OnDestroy(GtkWidget* dialog, void* self);

    OpenDialogRequest& request_;
    GtkWidget* dialog_ = nullptr;
    std::vector<GtkFileFilter*> filters_; // owned by the dialog
    int response_ = kNoResponse;
};

} // namespace corvane
