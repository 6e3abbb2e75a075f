#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The application title for an executable path: the file name without its directory, cut at
// its first ".", every character after the first in lower case ("/opt/MYPLAYER.EXE" gives
// "Myplayer"). An empty name gives an empty title.
std::string TitleFromExecutable(std::string_view path);

// The text an error box shows for a message: a "." is appended when the last character sorts
// above "." (a letter or digit does; ".", "!", a space or ")" does not). Empty stays empty.
std::string WithFinalPeriod(std::string_view message);

// The name part of a path: the text after the last "/", all of it when there is none.
std::string ExtractFileName(std::string_view path);

// printf-style formatting into a std::string; used where a message has "%d" slots.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ASCII case-insensitive comparison (file extensions, filter patterns).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

} // namespace corvane
