#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/forms/ShortCut.h"
#include "platform/graphics/Geometry.h"

namespace corvane {

// What a drawn thing is to assistive technology (a screen reader, an on-screen keyboard, voice
// control, a test tool on the accessibility bus).
// A toggle button is a push button that stays in (Checked) until it is pressed again.
enum class AccessibleRole { Window, PushButton, ToggleButton, ProgressBar, Picture };

// The states of an accessible element, as a set of bits.
using AccessibleStates = unsigned;
namespace state {
inline constexpr AccessibleStates Enabled = 1u << 0; // it acts on input now (drawn in colour)
inline constexpr AccessibleStates Focusable = 1u << 1; // it can take the keyboard focus now
// It has the keyboard focus: it is its window's focused element, and the window is the active one.
inline constexpr AccessibleStates Focused = 1u << 2;
inline constexpr AccessibleStates Pressed = 1u << 3; // it is held down (drawn sunk)
inline constexpr AccessibleStates Visible = 1u << 4; // it is meant to be seen
inline constexpr AccessibleStates Showing = 1u << 5; // it is visible on a window that is shown
inline constexpr AccessibleStates Checked = 1u << 6; // a toggle button that is in
inline constexpr AccessibleStates Active = 1u << 7; // a window that takes the keyboard's input now
} // namespace state

// Something an element can be asked to do, and what it does, in plain words.
struct AccessibleAction {
    std::string name; // "click"
    std::string description; // "Opens a sound file"
    TShortCut shortCut = {}; // a key that carries the action out from anywhere on the window; none by default
    bool operator==(const AccessibleAction&) const = default;
};

// The value of a range control: its limits, where it stands, and the text it shows for it.
struct AccessibleValue {
    int minimum = 0;
    int maximum = 0;
    int current = 0;
    std::string text; // "37%"
    bool operator==(const AccessibleValue&) const = default;
};

// One element as assistive technology sees it. The bounds are client coordinates of the window.
struct AccessibleElement {
    AccessibleRole role = AccessibleRole::PushButton;
    std::string name;
    AccessibleStates states = 0;
    TRect bounds;
    std::vector<AccessibleAction> actions;
    std::optional<AccessibleValue> value;
    bool operator==(const AccessibleElement&) const = default;
};

// What an announcement says has changed. Children: elements came or went, so every index
// after the announcing element's may now name another one.
enum class AccessibleChange { Name, States, Value, Bounds, Children };

// The index that stands for the window itself in announcements.
inline constexpr int kAccessibleWindow = -1;

// A window's contents as described to assistive technology: implemented by the form, read by
// the backend on the GUI thread whenever a client asks. Children are the window's elements in
// drawing order; an index out of range describes nothing (an element with no name, no states
// and empty bounds) and acts on nothing.
class AccessibleHost {
public:
    virtual ~AccessibleHost() = default;
    virtual AccessibleElement DescribeWindow() const = 0;
    virtual int AccessibleChildCount() const = 0;
    virtual AccessibleElement DescribeChild(int index) const = 0;
    // The child with the keyboard focus; kAccessibleWindow when none has it (as while the
    // window is not the active one).
    virtual int AccessibleFocus() const = 0;
    // Asks child `index` to carry out its action `action`. The request is queued and carried
    // out by the event loop as a click would be: it returns at once, so a client is never held
    // by a dialog the action opens. False when there is no such action now; an action that
    // meets a disabled element or window later does nothing.
    virtual bool DoAccessibleAction(int index, int action) = 0;
};

// Where the form announces changes: the backend's side of a window's description, which passes
// them on to assistive technology (nothing, cheaply, while no client is listening). `index` is
// a child's index or kAccessibleWindow.
class AccessibleListener {
public:
    virtual ~AccessibleListener() = default;
    virtual void AccessibleChanged(int index, AccessibleChange change) = 0;
};

} // namespace corvane
