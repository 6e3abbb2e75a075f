#pragma once

#include <cstdint>
#include <optional>

namespace corvane {

// Translation of GDK's input into the platform's message parameters.

// The key code (see key:: in Messages.h) for a GDK key value; empty for a key the platform has
// no code for, which is then left to GTK.
std::optional<std::uintptr_t> KeyCodeFromGdk(unsigned keyval);

// A key press or release as KeyDown's and KeyUp's parameters: the key code and the modifier::
// bits of the Ctrl, Shift and Alt keys held in the GDK modifier `state`. A letter is taken
// only with Ctrl or Alt held (a shortcut), in either case; a plain letter is left to GTK, as is
// every key KeyCodeFromGdk has no code for.
struct KeyPress {
    std::uintptr_t code = 0;
    std::intptr_t modifiers = 0;
    bool operator==(const KeyPress&) const = default;
};
std::optional<KeyPress> KeyPressFromGdk(unsigned keyval, unsigned state);

// The mouse buttons held in a GDK modifier state as a MouseMove mask: bit 0 the left button,
// bit 1 the middle one, bit 2 the right one.
std::uintptr_t ButtonsHeldFromGdk(unsigned state);

// The platform's button number for a GDK button (1 left, 2 middle, 3 right); empty for the
// other buttons (back, forward), which the platform does not take.
std::optional<std::uintptr_t> ButtonFromGdk(unsigned button);

} // namespace corvane
