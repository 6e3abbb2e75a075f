#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// A key with the modifiers that must be held with it, as a layout writes it: "Ctrl+O",
// "Shift+Ctrl+S", "Alt+X". The modifiers are Ctrl, Shift and Alt, in any order and letter case;
// the key is one letter. The empty text is no shortcut.
struct TShortCut {
    std::uintptr_t key = 0; // 0: none
    std::intptr_t modifiers = 0;

    // Raises EInvalidOperation for a text that is not a shortcut, naming it.
    static TShortCut Parse(const std::string& text);
    bool IsNone() const { return key == 0; }
    // Whether a key pressed with `held` modifiers is this shortcut (exactly those modifiers).
    bool Matches(std::uintptr_t pressed, std::intptr_t held) const
    {
        return key != 0 && pressed == key && held == modifiers;
    }
    bool operator==(const TShortCut&) const = default;
};

} // namespace corvane
