/*
 * Small text helpers for titles, messages, paths and printf-style formatting. Case is folded byte
 * by byte with tolower, so multi-byte characters are not treated as units.
 */
#include "platform/system/Strings.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace corvane {

std::string TitleFromExecutable(std::string_view path)
{
    std::string title(ExtractFileName(path));
    // Cuts at the first dot, not the last: "/opt/DEMO.x.bin" gives "Demo". The first character
    // keeps its case.
    if (const auto dot = title.find('.'); dot != std::string::npos)
        title.erase(dot);
    for (std::size_t i = 1; i < title.size(); ++i)
        title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
    return title;
}

std::string WithFinalPeriod(std::string_view message)
{
    std::string text(message);
    // Compares byte values: letters and digits lie above '.' and get a period, while '!', ')' and
    // '.' itself do not. The unsigned cast puts UTF-8 bytes above it too.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

std::string ExtractFileName(std::string_view path)
{
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures, and uses up its argument list, hence the copy. "%d" with 42
    // measures 2, so the buffer takes 3 with the terminator. A negative length, an encoding error,
    // leaves the text empty.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace corvane
