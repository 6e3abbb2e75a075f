/*
 * Puts one kept GTK file chooser to use for request after request. Run fills it through SetFilters
 * and SetStartingPlace, presents it and waits in the backend's modal loop until OnResponse or
 * OnDestroy stores a value in response_. An accepted path must get past the request's validate
 * before it is written back, so a cancelled run leaves the request alone. GTK may destroy the
 * widget during a wait, which turns dialog_ null, so Run tests dialog_ again before touching it.
 */
#include "platform/backends/gtk/GtkOpenDialog.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/backends/gtk/GtkBackend.h"
#include "platform/desktop/GlibUtf8.h"

namespace corvane {

namespace {

// Plain ranges keep the answer independent of the locale and false for the bytes of a multi-byte
// UTF-8 character.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Cuts spaces only, not tabs, and returns a view into the caller's text; text of nothing but
// spaces gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

// One pass that remembers only whether it stands inside a bracket expression: "[ab]*.x" becomes
// "[aAbB]*.[xX]", since a letter inside brackets must not open a second pair.
std::string GtkOpenDialog::CaseInsensitivePattern(std::string_view pattern)
{
    std::string result;
    bool inBracket = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // An escaped character is copied together with its backslash, so an escaped "[" opens no
        // bracket and an escaped letter is not widened. A backslash at the very end has no partner
        // and is copied alone by the next branch.
        if (c == '\\' && i + 1 < pattern.size()) {
            result += c;
            result += pattern[++i];
        } else if (!IsAsciiLetter(c)) {
            // A "]" right after the opening "[" (or "[!") is a member, not the end.
            if (c == '[' && !inBracket)
                inBracket = true;
            else if (c == ']' && inBracket && result.back() != '[' && !result.ends_with("[!"))
                inBracket = false;
            result += c;
        } else {
            // The two cases of an ASCII letter differ only in bit 0x20: 'w' is 0x77, 'W' is 0x57.
            const char lower = static_cast<char>(c | 0x20);
            const char upper = static_cast<char>(c & ~0x20);
            if (inBracket) {
                result += lower;
                result += upper;
            } else {
                result += '[';
                result += lower;
                result += upper;
                result += ']';
            }
        }
    }
    return result;
}

GtkOpenDialog::GtkOpenDialog(GtkWindow* parent)
    : parent_(parent)
{
    dialog_ = gtk_file_chooser_dialog_new(nullptr, parent, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
        "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog_), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog_), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog_), GTK_RESPONSE_ACCEPT);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    g_signal_connect(dialog_, "response", G_CALLBACK(OnResponse), this);
    g_signal_connect(dialog_, "destroy", G_CALLBACK(OnDestroy), this);
}

GtkOpenDialog::~GtkOpenDialog()
{
    if (dialog_) {
        // Disconnecting first keeps gtk_widget_destroy from calling OnDestroy on an object that is
        // itself being destroyed.
        g_signal_handlers_disconnect_by_data(dialog_, this);
        gtk_widget_destroy(dialog_);
    }
}

void GtkOpenDialog::SetFilters(const OpenDialogRequest& request)
{
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_);
    // The GTK filters are rebuilt only when the request's list differs from the one shown; the
    // selection below is made on every run.
    if (request.filters != shownFilters_) {
        for (GtkFileFilter* old : filters_)
            gtk_file_chooser_remove_filter(chooser, old);
        filters_.clear();
        for (const FileFilter& filter : request.filters) {
            GtkFileFilter* gtkFilter = gtk_file_filter_new();
            gtk_file_filter_set_name(gtkFilter, ValidUtf8(filter.name).c_str());
            std::string_view patterns = filter.patterns;
            while (!patterns.empty()) {
                // Without a further ';' the rest of the text is the last pattern. For "*.wav;
                // *.mp3" the first pass takes 5 characters and drops 6, the second trims " *.mp3"
                // and empties the view, which ends the loop.
                const std::size_t end = std::min(patterns.find(';'), patterns.size());
                const std::string_view one = Trimmed(patterns.substr(0, end));
                if (!one.empty())
                    gtk_file_filter_add_pattern(gtkFilter, CaseInsensitivePattern(one).c_str());
                patterns.remove_prefix(std::min(end + 1, patterns.size()));
            }
            gtk_file_chooser_add_filter(chooser, gtkFilter);
            filters_.push_back(gtkFilter);
        }
        shownFilters_ = request.filters;
    }
    // An index past either end selects the first filter.
    if (!filters_.empty()) {
        // filterIndex counts from 1, so 2 picks filters_[1].
        const bool inRange = request.filterIndex >= 1 && request.filterIndex <= static_cast<int>(filters_.size());
        gtk_file_chooser_set_filter(chooser, filters_[inRange ? request.filterIndex - 1 : 0]);
    }
}

void GtkOpenDialog::SetStartingPlace(const OpenDialogRequest& request)
{
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_);
    // Both branches return a newly allocated string, so the one g_free at the end fits either.
    gchar* folder = request.initialDir.empty() ? g_get_current_dir() : g_strdup(request.initialDir.c_str());
    gtk_file_chooser_set_current_folder(chooser, folder);
    // An open dialog has no free name box of its own: a preset name selects that file, which
    // is looked for in the starting folder unless the name carries a folder of its own.
    if (!request.fileName.empty()) {
        gchar* path = g_path_is_absolute(request.fileName.c_str())
            ? g_strdup(request.fileName.c_str())
            : g_build_filename(folder, request.fileName.c_str(), nullptr);
        gtk_file_chooser_set_filename(chooser, path);
        g_free(path);
    }
    g_free(folder);
}

int GtkOpenDialog::FilterIndexInUse(const OpenDialogRequest& request) const
{
    GtkFileFilter* inUse = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(dialog_));
    const auto it = std::find(filters_.begin(), filters_.end(), inUse);
    // The position is turned back into a count from 1. With no filters, or one that is not in the
    // list, the request keeps its own index.
    return it == filters_.end() ? request.filterIndex : static_cast<int>(it - filters_.begin()) + 1;
}

bool GtkOpenDialog::Run(GtkBackend& backend, OpenDialogRequest& request)
{
    if (!dialog_)
        return false;
    gtk_window_set_title(GTK_WINDOW(dialog_), ValidUtf8(request.title).c_str());
    SetFilters(request);
    SetStartingPlace(request);
    gtk_window_present(GTK_WINDOW(dialog_));
    bool chosen = false;
    for (;;) {
        // Cleared before every wait: a response left from the previous pass or run would end the
        // modal loop at once.
        response_ = kNoResponse;
        backend.RunModalLoop([this] { return response_ != kNoResponse; });
        if (response_ != GTK_RESPONSE_ACCEPT || !dialog_)
            break; // Cancel, Escape, the close box, or the parent went away
        gchar* picked = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog_));
        if (!picked)
            continue; // nothing usable chosen yet: the dialog stays up
        std::string path = picked;
        g_free(picked);
        const std::string problem = request.validate ? request.validate(path) : std::string();
        if (!problem.empty()) {
            backend.RunMessageBox(
                GTK_WINDOW(dialog_), MessageBoxRequest { problem, request.title, MessageBoxRequest::Icon::Warning });
            // The dialog can go away while the message box is up, and then there is nothing to
            // return to.
            if (!dialog_)
                break;
            continue;
        }
        request.fileName = path;
        request.filterIndex = FilterIndexInUse(request);
        chosen = true;
        break;
    }
    if (dialog_)
        gtk_widget_hide(dialog_);
    return chosen;
}

void GtkOpenDialog::OnResponse(GtkWidget*, int response, void* self)
{
    static_cast<GtkOpenDialog*>(self)->response_ = response;
}

void GtkOpenDialog::OnDestroy(GtkWidget*, void* data)
{
    auto* self = static_cast<GtkOpenDialog*>(data);
    // Ends a wait in progress as well: the stored response stops the modal loop, and the null
    // pointer tells Run and the destructor that the widget is gone.
    self->dialog_ = nullptr;
    self->response_ = GTK_RESPONSE_DELETE_EVENT;
}

} // namespace corvane
