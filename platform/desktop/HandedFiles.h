#pragma once

#include <string>
#include <vector>

#include "platform/forms/HandedFile.h"

namespace corvane {

// The desktop's ways of naming a file the program is handed, read by GIO's rules, which every
// GTK program follows: the same argument or drop means the same file to each of them.

// A command-line argument: a URI when it starts with a scheme ("file:///home/me/my%20bell.wav",
// the escapes decoded into the name's bytes), otherwise a path, a relative one counting from the
// working folder. A URI of another computer names a local file only where the desktop mounts it
// as one (GVfs's FUSE folder); otherwise the result is an error that quotes the argument.
HandedFile HandedFileFromArgument(const std::string& argument);

// A dropped list of URIs (a text/uri-list, as a file manager drags files): the first entry that
// is a local file, whatever follows it. When none is, the first entry's error; an empty list
// is an error too.
HandedFile HandedFileFromUris(const std::vector<std::string>& uris);

} // namespace corvane
