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

// GTK's open-file dialog over one window, made once and kept, hidden between runs, for as long as
// that window lives (a chooser built anew at every open leaves GTK's idle sources and icons
// behind each time). Each run takes its request's title and filters (matching names in any
// letter case), preselects the request's filter, starts in its folder with its name chosen or
// none, and takes local files only. The dialog runs the backend's modal loop, never GTK's own,
// so the program's timers keep running.
class GtkOpenDialog {
public:
    // Makes the dialog over `parent` (null: free-standing); nothing shows before Run.
    explicit GtkOpenDialog(GtkWindow* parent);
    GtkOpenDialog(const GtkOpenDialog&) = delete;
    GtkOpenDialog& operator=(const GtkOpenDialog&) = delete;
    ~GtkOpenDialog();

    // Whether this dialog can run over `parent`: it was made for it and has not gone with it.
    bool Serves(GtkWindow* parent) const { return dialog_ != nullptr && parent_ == parent; }

    // Shows the dialog until a choice is accepted (true: the request's fileName and
    // filterIndex are the answer) or the user cancels (false: the request is unchanged), then
    // hides it. A choice that the request's validate turns down is explained in a message box
    // over the dialog, which then stays up.
    bool Run(GtkBackend& backend, OpenDialogRequest& request);

    // `pattern` ("*.wav") as a GTK pattern that matches in any letter case ("*.[wW][aA][vV]").
    // Letters inside a bracket expression gain their other case there; escaped characters and
    // everything but ASCII letters stay as they are.
    static std::string CaseInsensitivePattern(std::string_view pattern);

private:
    static constexpr int kNoResponse = 1; // GTK's own responses are all negative

    void SetFilters(const OpenDialogRequest& request);
    void SetStartingPlace(const OpenDialogRequest& request);
    int FilterIndexInUse(const OpenDialogRequest& request) const;
    static void OnResponse(GtkWidget* dialog, int response, void* self);
    static void OnDestroy(GtkWidget* dialog, void* self);

    GtkWindow* parent_;
    GtkWidget* dialog_ = nullptr;
    std::vector<FileFilter> shownFilters_; // what filters_ were made from
    std::vector<GtkFileFilter*> filters_; // owned by the dialog
    int response_ = kNoResponse;
};

} // namespace corvane
