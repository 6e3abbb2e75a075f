#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// Translation of GDK's input into the platform's message parameters, and back for what GTK's
// own descriptions name.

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

// GTK's name of a shortcut (a letter key code with modifier:: bits), as accelerators and
// assistive technology's key bindings are written: "<Primary>o" for Ctrl+O. Empty for no key
// (0) or a key that is no letter.
std::string AcceleratorName(std::uintptr_t key, std::intptr_t modifiers);

// The mouse buttons held in a GDK modifier state as a MouseMove mask: bit 0 the left button,
// bit 1 the middle one, bit 2 the right one.
std::uintptr_t ButtonsHeldFromGdk(unsigned state);

// The platform's button number for a GDK button (1 left, 2 middle, 3 right); empty for the
// other buttons (back, forward), which the platform does not take.
std::optional<std::uintptr_t> ButtonFromGdk(unsigned button);

} // namespace corvane
