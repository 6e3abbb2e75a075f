// The GTK backend's translations, each checked against what GTK itself does with the result.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/backends/gtk/GtkBackend.h"
#include "platform/backends/gtk/GtkInput.h"
#include "platform/backends/gtk/GtkOpenDialog.h"

namespace corvane::test {
namespace {

// One row: the pattern goes in untranslated, so the test does the translation itself, and
// `matches` is the verdict expected from GTK for `name`.
struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// Adds no state; it only carries the row, and each row builds and releases a filter of its own.
class FilterPattern : public testing::TestWithParam<PatternCase> { };

// The translated pattern, put in a GtkFileFilter as the dialog does, matches names in any
// letter case and nothing more than the pattern did.
TEST_P(FilterPattern, MatchesInAnyLetterCase)
{
    const PatternCase& c = GetParam();
    GtkFileFilter* filter = gtk_file_filter_new();
    // A new filter starts with a floating reference. Sinking it makes the reference the test's
    // own, which the unref at the end then gives back.
    g_object_ref_sink(filter);
    // The translated string is a temporary that dies with this statement; GTK keeps its own copy
    // of the pattern.
    gtk_file_filter_add_pattern(filter, GtkOpenDialog::CaseInsensitivePattern(c.pattern).c_str());
    GtkFileFilterInfo info {};
    // GTK skips a pattern rule unless the info declares a display name, so without this flag no
    // name would match.
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = c.name;
    EXPECT_EQ(gtk_file_filter_filter(filter, &info) != FALSE, c.matches)
        << c.pattern << " -> " << GtkOpenDialog::CaseInsensitivePattern(c.pattern) << " on " << c.name;
    g_object_unref(filter);
}

// The negated set is the delicate row: for `*.[!m]id` both m and M have to be excluded, or
// song.MID would slip through as "not m". The C++ literal `a\\*b.txt` is the pattern `a\*b.txt`,
// whose star is literal: A*B.TXT matches and axb.txt does not.
INSTANTIATE_TEST_SUITE_P(Patterns, FilterPattern,
    testing::Values(PatternCase { "*.wav", "bell.wav", true }, PatternCase { "*.wav", "BELL.WAV", true },
        PatternCase { "*.wav", "Bell.Wav", true }, PatternCase { "*.WAV", "bell.wav", true },
        PatternCase { "*.wav", "bell.wave", false }, PatternCase { "*.wav", "bell.mid", false },
        PatternCase { "*.wav", "wav", false }, PatternCase { "*.mid", "SONG.MID", true },
        PatternCase { "*.[mr]id", "song.RID", true }, PatternCase { "*.[!m]id", "song.MID", false },
        PatternCase { "*.[!m]id", "song.kid", true }, PatternCase { "a\\*b.txt", "A*B.TXT", true },
        PatternCase { "a\\*b.txt", "axb.txt", false }, PatternCase { "*", "ANYTHING", true },
        PatternCase { "*.7z", "x.7Z", true }));

TEST(FilterPattern, KeepsWhatIsNotALetter)
{
    EXPECT_EQ(GtkOpenDialog::CaseInsensitivePattern("*.wav"), "*.[wW][aA][vV]");
    // Letters already inside a set gain their other case within that same set, giving `[mMrR]`;
    // brackets nested in brackets would mean something else to the matcher.
    EXPECT_EQ(GtkOpenDialog::CaseInsensitivePattern("*.[mr]id"), "*.[mMrR][iI][dD]");
    EXPECT_EQ(GtkOpenDialog::CaseInsensitivePattern("*.7?"), "*.7?");
    EXPECT_EQ(GtkOpenDialog::CaseInsensitivePattern(""), "");
}

TEST(ShowVariable, NamesTheShowCommand)
{
    // Only the exact lower-case words select another command. Null stands for an unset variable,
    // and a different letter case or a trailing space falls back to Normal.
    const struct {
        const char* value;
        ShowCommand expected;
    } cases[] = {
        { nullptr, ShowCommand::Normal },
        { "", ShowCommand::Normal },
        { "normal", ShowCommand::Normal },
        { "maximized", ShowCommand::Maximized },
        { "minimized", ShowCommand::MinimizedNoActivate },
        { "MAXIMIZED", ShowCommand::Normal },
        { "maximized ", ShowCommand::Normal },
        { "hidden", ShowCommand::Normal },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GtkBackend::ParseShowCommand(c.value), c.expected) << (c.value ? c.value : "(unset)");
}

TEST(Keys, TranslateToThePlatformsCodes)
{
    // Keypad Enter and keypad Left give the same codes as their main-block twins, so callers need
    // not tell them apart.
    const struct {
        unsigned keyval;
        std::uintptr_t code;
    } cases[] = {
        { GDK_KEY_Left, key::Left },
        { GDK_KEY_Right, key::Right },
        { GDK_KEY_Up, key::Up },
        { GDK_KEY_Down, key::Down },
        { GDK_KEY_space, key::Space },
        { GDK_KEY_Tab, key::Tab },
        { GDK_KEY_Return, key::Return },
        { GDK_KEY_KP_Enter, key::Return },
        { GDK_KEY_Escape, key::Escape },
        { GDK_KEY_KP_Left, key::Left },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeFromGdk(c.keyval), c.code) << gdk_keyval_name(c.keyval);
    // Keys the platform has no code for are left to GTK.
    EXPECT_FALSE(KeyCodeFromGdk(GDK_KEY_a));
    EXPECT_FALSE(KeyCodeFromGdk(GDK_KEY_F4));
    // GDK reports Shift+Tab under this keyval on X11, not as Tab with a Shift modifier.
    EXPECT_FALSE(KeyCodeFromGdk(GDK_KEY_ISO_Left_Tab));
}

TEST(Keys, CarryTheirModifiersAndLettersOnlyAsShortcuts)
{
    struct Case {
        unsigned keyval, state;
        std::optional<KeyPress> press;
    };
    // A letter needs Ctrl or Alt to count, and o and O both become 'O', with Shift reported
    // separately. Lock states are dropped from the modifiers. Space and the arrows need no
    // modifier, while F4 and ö give nothing even with Ctrl.
    const Case cases[] = {
        { GDK_KEY_o, GDK_CONTROL_MASK, KeyPress { key::Letter('O'), modifier::Ctrl } },
        { GDK_KEY_O, GDK_CONTROL_MASK | GDK_SHIFT_MASK,
            KeyPress { key::Letter('O'), modifier::Ctrl | modifier::Shift } },
        { GDK_KEY_x, GDK_MOD1_MASK | GDK_MOD2_MASK, KeyPress { key::Letter('X'), modifier::Alt } }, // Num Lock on
        { GDK_KEY_o, 0, std::nullopt },
        { GDK_KEY_O, GDK_SHIFT_MASK | GDK_LOCK_MASK, std::nullopt },
        { GDK_KEY_space, GDK_CONTROL_MASK, KeyPress { key::Space, modifier::Ctrl } },
        { GDK_KEY_Left, 0, KeyPress { key::Left, 0 } },
        { GDK_KEY_F4, GDK_CONTROL_MASK, std::nullopt },
        { GDK_KEY_odiaeresis, GDK_CONTROL_MASK, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyPressFromGdk(c.keyval, c.state), c.press) << gdk_keyval_name(c.keyval) << " " << c.state;
}

// A shortcut's name, as assistive technology is given it, reads back through GTK's own parser
// as the key that presses it.
TEST(Keys, ShortcutsAreNamedAsGtkReadsThem)
{
    const KeyPress shortcuts[] = {
        { key::Letter('O'), modifier::Ctrl },
        { key::Letter('S'), modifier::Ctrl | modifier::Shift },
        { key::Letter('X'), modifier::Alt },
        { key::Letter('A'), modifier::Ctrl | modifier::Alt },
    };
    for (const KeyPress& shortcut : shortcuts) {
        const std::string name = AcceleratorName(shortcut.code, shortcut.modifiers);
        guint keyval = 0;
        GdkModifierType mods {};
        gtk_accelerator_parse(name.c_str(), &keyval, &mods);
        // The parser may return the letter in either case, since the translation folds both to one
        // code. A name it cannot read yields keyval 0, which fails the comparison.
        EXPECT_EQ(KeyPressFromGdk(keyval, mods), shortcut) << name;
    }
    EXPECT_EQ(AcceleratorName(0, modifier::Ctrl), "");
    // Space has a key code, yet gets no accelerator name.
    EXPECT_EQ(AcceleratorName(key::Space, modifier::Ctrl), "");
}

TEST(Buttons, TranslateToThePlatformsNumbersAndMask)
{
    EXPECT_EQ(ButtonFromGdk(1), 1u);
    EXPECT_EQ(ButtonFromGdk(2), 2u);
    EXPECT_EQ(ButtonFromGdk(3), 3u);
    EXPECT_FALSE(ButtonFromGdk(0));
    EXPECT_FALSE(ButtonFromGdk(8)); // back: not the left button in disguise
    // Held buttons form a bit mask, unlike the button numbers above: 1, 2 and 4 for buttons one,
    // two and three. One and three together give 1 + 4 = 5, and the Shift bit in the same GDK
    // state adds nothing.
    EXPECT_EQ(ButtonsHeldFromGdk(0), 0u);
    EXPECT_EQ(ButtonsHeldFromGdk(GDK_BUTTON1_MASK), 1u);
    EXPECT_EQ(ButtonsHeldFromGdk(GDK_BUTTON1_MASK | GDK_BUTTON3_MASK | GDK_SHIFT_MASK), 5u);
    EXPECT_EQ(ButtonsHeldFromGdk(GDK_BUTTON2_MASK), 2u);
}

} // namespace
} // namespace corvane::test
