/*
 * Reads a text such as "Shift+Ctrl+S" into a key and a modifier mask by cutting it at each plus
 * sign, where the last part is the letter and those before it are modifiers.
 */
#include "platform/forms/ShortCut.h"

#include <cctype>

#include "platform/system/Exceptions.h"
#include "platform/system/Messages.h"

namespace corvane {

namespace {

bool SameWord(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both words must end together, or "ctr" would pass for "ctrl".
    return i == a.size() && !b[i];
}

} // namespace

TShortCut TShortCut::Parse(const std::string& text)
{
    TShortCut shortCut;
    if (text.empty())
        return shortCut;
    const auto invalid = [&text] {
        return EInvalidOperation(
            "\"" + text + "\" is not a shortcut: write a letter after the modifiers, as in Ctrl+O");
    };
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = text.find('+', start);
        const std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (plus == std::string::npos) {
            if (part.size() != 1 || !std::isalpha(static_cast<unsigned char>(part[0])))
                throw invalid();
            // Stored in upper case, so "Ctrl+o" and "Ctrl+O" give equal shortcuts.
            shortCut.key = key::Letter(static_cast<char>(std::toupper(static_cast<unsigned char>(part[0]))));
            return shortCut;
        }
        const std::intptr_t bit = SameWord(part, "ctrl") ? modifier::Ctrl
            : SameWord(part, "shift")                    ? modifier::Shift
            : SameWord(part, "alt")                      ? modifier::Alt
                                                         : 0;
        // Refuses an unknown or empty part, as in "+O", and a repeated modifier, as in
        // "Ctrl+Ctrl+O". "Ctrl+" fails above instead, on its empty last part.
        if (bit == 0 || (shortCut.modifiers & bit))
            throw invalid();
        shortCut.modifiers |= bit;
        start = plus + 1;
    }
}

} // namespace corvane
