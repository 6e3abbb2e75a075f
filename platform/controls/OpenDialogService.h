#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane {

class NativeWindow;

// One entry of an open-file dialog's filter. The patterns are given as a layout writes them
// and match file names regardless of letter case ("*.wav" shows BELL.WAV); a backend whose
// dialog matches case-sensitively widens each pattern itself (GTK: "*.[wW][aA][vV]").
struct FileFilter {
    std::string name; // "Wav files"
    std::string patterns; // "*.wav" (several separated by ";")

    bool operator==(const FileFilter&) const = default;
};

// An open-file dialog's settings and, after a successful run, its answers.
struct OpenDialogRequest {
    std::string title;
    std::vector<FileFilter> filters;
    int filterIndex = 1; // 1-based; in: preselected entry, out: the entry in use
    std::string defaultExt; // appended (with a ".") to a typed name that has no extension
    std::string initialDir; // empty: the current working directory
    std::string fileName; // in: the name box's text, out: the chosen file's full path
    bool fileMustExist = false;
    bool hideReadOnly = false;
    // Checks the user's choice before the dialog closes. It may complete `path` (the default
    // extension); it returns an empty text to accept, or a message to show while the dialog
    // stays up. Absent: every choice is accepted as it is.
    std::function<std::string(std::string& path)> validate;
};

// The desktop's open-file dialog: the service TOpenDialog runs. Called on the GUI thread.
class OpenDialogService {
public:
    virtual ~OpenDialogService() = default;
    // Runs a modal open-file dialog over `owner`; true with request.fileName set when a file
    // was chosen, false when the user cancelled.
    virtual bool RunOpenDialog(NativeWindow* owner, OpenDialogRequest& request) = 0;
};

} // namespace corvane
