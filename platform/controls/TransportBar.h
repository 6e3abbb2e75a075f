#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/forms/Control.h"

namespace corvane {

// The buttons of a full transport bar. Only Play, Pause and Stop are drawn and act; the others
// are known names that a layout may list and that change nothing.
enum class TMPBtnType : unsigned { btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject };
// A set of buttons: bit ButtonBit(b) for each button b.
using TButtonSet = unsigned;
constexpr TButtonSet ButtonBit(TMPBtnType button) { return 1u << static_cast<unsigned>(button); }
inline constexpr TButtonSet kAllButtons = (1u << 9) - 1;

// The media control's row of buttons: where each is drawn, how it looks, and what the mouse and
// the keyboard do to it. It knows nothing of devices: its owner says which buttons are enabled
// and carries out the actions that the input functions return.
//
// The shown buttons (Play, Pause, Stop, as far as they are visible) share the control's width
// equally, left to right; pixels that do not divide evenly stay at the right end.
class TransportBar {
public:
    // `control` is the control the bar is drawn on; it repaints and holds the mouse for it.
    explicit TransportBar(TControl& control);

    void SetVisible(TButtonSet buttons);
    void SetColored(TButtonSet buttons);
    // Repaints only the buttons whose state changes, so a repeated setting repaints nothing.
    void SetEnabled(TButtonSet buttons);
    bool IsEnabled(TMPBtnType button) const { return (enabled_ & ButtonBit(button)) != 0; }

    TMPBtnType Focused() const { return focused_; }
    std::optional<TMPBtnType> Sunk() const;
    // Where `button` is drawn, in the control's coordinates; empty when it is not shown.
    TRect ButtonRect(TMPBtnType button) const;
    // Repaints the focused button (its focus rectangle comes or goes).
    void InvalidateFocused() const { InvalidateButton(focused_); }

    // Draws every shown button; `focusRect` draws the focus rectangle on the focused one, and
    // `usable` false draws every button disabled (the control itself is disabled).
    void Paint(TCanvas& canvas, bool focusRect, bool usable) const;

    // A press on an enabled button sinks it and holds the mouse; anything else does nothing.
    void MouseDown(int x, int y);
    // While a button is held, it rises when the pointer leaves it and sinks when it is back.
    void MouseMove(int x, int y);
    // Lets go; returns the held button when the release is over it and it is still enabled.
    std::optional<TMPBtnType> MouseUp(int x, int y);
    // The mouse was taken away: the held button rises and nothing acts.
    void Cancel();
    // Left and Right move the focus to the previous or next shown button, staying at either
    // end. Returns the focused button on Space or Return (the keypad's Enter too, which the
    // window system reports as Return) when it is shown and enabled.
    std::optional<TMPBtnType> KeyDown(std::uintptr_t key);

private:
    std::vector<TMPBtnType> Shown() const;
    std::optional<TMPBtnType> ButtonAt(TPoint point) const;
    void InvalidateButton(TMPBtnType button) const;
    void SetSunk(bool sunk);

    TControl& control_;
    TButtonSet visible_ = kAllButtons;
    TButtonSet colored_ = kAllButtons;
    TButtonSet enabled_ = 0;
    TMPBtnType focused_ = TMPBtnType::btPlay;
    std::optional<TMPBtnType> pressed_; // the button the left mouse button went down on
    bool sunk_ = false; // and the pointer is over it
};

} // namespace corvane
