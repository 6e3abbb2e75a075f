#pragma once

#include <glib.h>

#include <string>
#include <string_view>

namespace corvane {

// `text` as valid UTF-8, which every GLib and GTK text must be: a file name on Linux is any bytes, and
// a title or message that quotes one keeps its readable part, with U+FFFD for each bad byte.
inline std::string ValidUtf8(std::string_view text)
{
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return std::string(text);
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

} // namespace corvane
