/*
 * Turns a command-line argument or a list of dropped URIs into a HandedFile that carries either a
 * local path or an error text, with GIO doing the parsing.
 */
#include "platform/desktop/HandedFiles.h"

#include <gio/gio.h>

#include "platform/desktop/GlibUtf8.h"

namespace corvane {

namespace {

// The local path of `file` (which this takes), or the error that quotes it as it was `named`.
HandedFile FromGFile(GFile* file, const std::string& named)
{
    // The path is null when GIO knows no local one. Whether the file exists is not checked here.
    gchar* path = g_file_get_path(file);
    g_object_unref(file);
    if (path == nullptr)
        return { {}, "\"" + ValidUtf8(named) + "\" is not a file on this computer: only local files can be played" };
    HandedFile handed { path, {} };
    g_free(path);
    return handed;
}

} // namespace

HandedFile HandedFileFromArgument(const std::string& argument)
{
    return FromGFile(g_file_new_for_commandline_arg(argument.c_str()), argument);
}

HandedFile HandedFileFromUris(const std::vector<std::string>& uris)
{
    if (uris.empty())
        return { {}, "Nothing that names a file was dropped" };
    HandedFile first;
    for (const std::string& uri : uris) {
        HandedFile handed = FromGFile(g_file_new_for_uri(uri.c_str()), uri);
        if (!handed.path.empty())
            return handed;
        // FromGFile's errors are never empty, so only the first failing entry is stored and later
        // ones leave it alone.
        if (first.error.empty())
            first = std::move(handed);
    }
    return first;
}

} // namespace corvane
