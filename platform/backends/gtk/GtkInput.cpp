/*
 * Maps GDK key values, modifier masks and button numbers to the platform's codes, and turns a
 * letter shortcut back into GTK's accelerator text. KeyPressFromGdk collects the modifiers, then
 * tries KeyCodeFromGdk and falls back to letters. The functions share no state, so they can be
 * called in any order.
 */
#include "platform/backends/gtk/GtkInput.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include "platform/system/Messages.h"

namespace corvane {

std::optional<std::uintptr_t> KeyCodeFromGdk(unsigned keyval)
{
    switch (keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return key::Left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return key::Right;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return key::Up;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return key::Down;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
        return key::Space;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
        return key::Tab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return key::Return;
    case GDK_KEY_Escape:
        return key::Escape;
    default:
        return std::nullopt;
    }
}

std::optional<KeyPress> KeyPressFromGdk(unsigned keyval, unsigned state)
{
    KeyPress press;
    if (state & GDK_SHIFT_MASK)
        press.modifiers |= modifier::Shift;
    if (state & GDK_CONTROL_MASK)
        press.modifiers |= modifier::Ctrl;
    if (state & GDK_MOD1_MASK)
        press.modifiers |= modifier::Alt;
    // Named keys come first and need no modifier: a bare Left gives key::Left with modifiers 0.
    if (const auto code = KeyCodeFromGdk(keyval)) {
        press.code = *code;
        return press;
    }
    // Folding case lets Ctrl+o and Ctrl+Shift+O reach the same code: both give offset 14, hence
    // 'O'. Shift alone does not pass the test below.
    const unsigned upper = gdk_keyval_to_upper(keyval);
    if (upper >= GDK_KEY_A && upper <= GDK_KEY_Z && (press.modifiers & (modifier::Ctrl | modifier::Alt))) {
        press.code = key::Letter(static_cast<char>('A' + (upper - GDK_KEY_A)));
        return press;
    }
    return std::nullopt;
}

std::string AcceleratorName(std::uintptr_t key, std::intptr_t modifiers)
{
    // The key is unsigned, so a code below Letter('A') would wrap in the subtraction further down.
    if (key < key::Letter('A') || key > key::Letter('Z'))
        return {};
    unsigned mask = 0;
    if (modifiers & modifier::Shift)
        mask |= GDK_SHIFT_MASK;
    if (modifiers & modifier::Ctrl)
        mask |= GDK_CONTROL_MASK;
    if (modifiers & modifier::Alt)
        mask |= GDK_MOD1_MASK;
    gchar* name
        = gtk_accelerator_name(GDK_KEY_a + static_cast<unsigned>(key - key::Letter('A')), GdkModifierType(mask));
    std::string text = name ? name : "";
    // GTK allocates the name for the caller, so it is freed once copied.
    g_free(name);
    return text;
}

std::uintptr_t ButtonsHeldFromGdk(unsigned state)
{
    // Bits combine: left and right held together give 1 | 4 = 5.
    std::uintptr_t held = 0;
    if (state & GDK_BUTTON1_MASK)
        held |= 1;
    if (state & GDK_BUTTON2_MASK)
        held |= 2;
    if (state & GDK_BUTTON3_MASK)
        held |= 4;
    return held;
}

std::optional<std::uintptr_t> ButtonFromGdk(unsigned button)
{
    if (button >= 1 && button <= 3)
        return button;
    return std::nullopt;
}

} // namespace corvane
