#pragma once

#include <string>

namespace corvane {

// A file the desktop hands the program: named on its command line (a file manager starts the
// program so, from its desktop entry) or dropped on one of its windows. Either the local file's
// path, in the file system's own bytes (which need not be UTF-8), or the reason why there is
// none: a URI of another computer, say.
struct HandedFile {
    std::string path;
    std::string error; // set when `path` is empty: a sentence for the error box
    bool operator==(const HandedFile&) const = default;
};

// How the window system reads a command-line argument, by the desktop's rules: a path (a
// relative one counts from the working folder) or a URI ("file:///home/me/my%20bell.wav").
// Called on the GUI thread. A backend without it takes every argument as a path, as it stands.
class HandedFileService {
public:
    virtual ~HandedFileService() = default;
    virtual HandedFile FileFromArgument(const std::string& argument) = 0;
};

} // namespace corvane
