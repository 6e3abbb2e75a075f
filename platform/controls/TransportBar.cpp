/*
 * Lays out, paints and drives a row of push buttons on a control that it refers to but does not
 * own. Painting, repainting and hit testing all go through ButtonRect, which works from the list
 * that Shown builds anew on each call, so no stored rectangle can fall behind the visible set or
 * the control's size. A press runs from MouseDown through MouseMove to MouseUp or Cancel and lives
 * in pressed_ and sunk_, where sunk_ is true only while pressed_ holds a button. MouseUp and
 * KeyDown carry out no action themselves: they return the button for the caller to act on.
 */
#include "platform/controls/TransportBar.h"

#include <algorithm>

#include "platform/controls/ButtonFace.h"
#include "platform/controls/TransportGlyph.h"
#include "platform/system/Messages.h"

namespace corvane {

namespace {

// The buttons this bar draws, in their order from left to right.
constexpr TMPBtnType kDrawn[] = { TMPBtnType::btPlay, TMPBtnType::btPause, TMPBtnType::btStop };

// Whatever is neither Play nor Pause gets the Stop glyph, so a button added to kDrawn needs a case
// of its own here.
TransportGlyph GlyphOf(TMPBtnType button)
{
    return button == TMPBtnType::btPlay ? TransportGlyph::Play
        : button == TMPBtnType::btPause ? TransportGlyph::Pause
                                        : TransportGlyph::Stop;
}

} // namespace

TransportBar::TransportBar(TControl& control)
    : control_(control)
{
}

std::vector<TMPBtnType> TransportBar::Shown() const
{
    // Bits of buttons outside kDrawn are dropped here: a visible set of btNext alone gives an
    // empty list.
    std::vector<TMPBtnType> shown;
    for (const TMPBtnType button : kDrawn)
        if (visible_ & ButtonBit(button))
            shown.push_back(button);
    return shown;
}

void TransportBar::SetVisible(TButtonSet buttons)
{
    if (buttons == visible_)
        return;
    // A held press ends before the layout changes, since its button may move or vanish from under
    // the pointer.
    Cancel();
    visible_ = buttons;
    // The focus never rests on a button that is not shown.
    const auto shown = Shown();
    // With nothing shown focused_ keeps its old value, and KeyDown ignores keys until that button
    // is shown again.
    if (!shown.empty() && std::find(shown.begin(), shown.end(), focused_) == shown.end())
        focused_ = shown.front();
    control_.Invalidate();
}

void TransportBar::SetColored(TButtonSet buttons)
{
    if (buttons != colored_) {
        colored_ = buttons;
        control_.Invalidate();
    }
}

void TransportBar::SetEnabled(TButtonSet buttons)
{
    // XOR leaves the bits that differ: going from Play (1) to Pause and Stop (6) gives 7 and
    // repaints three buttons, while going from 6 to Pause (2) gives 4 and repaints Stop alone.
    const TButtonSet changed = buttons ^ enabled_;
    enabled_ = buttons;
    for (const TMPBtnType button : kDrawn)
        if (changed & ButtonBit(button))
            InvalidateButton(button);
}

std::optional<TMPBtnType> TransportBar::Sunk() const { return sunk_ ? pressed_ : std::nullopt; }

TRect TransportBar::ButtonRect(TMPBtnType button) const
{
    const auto shown = Shown();
    const auto it = std::find(shown.begin(), shown.end(), button);
    if (it == shown.end())
        return {};
    // The return above keeps this from dividing by zero. A control 100 pixels wide with three
    // buttons gives each 33, starting at 0, 33 and 66; column 99 belongs to no button, so ButtonAt
    // finds nothing there.
    const int width = control_.Width() / static_cast<int>(shown.size());
    const int index = static_cast<int>(it - shown.begin());
    return TRect::FromSize(index * width, 0, width, control_.Height());
}

std::optional<TMPBtnType> TransportBar::ButtonAt(TPoint point) const
{
    for (const TMPBtnType button : Shown())
        if (ButtonRect(button).Contains(point))
            return button;
    return std::nullopt;
}

void TransportBar::InvalidateButton(TMPBtnType button) const
{
    const TRect rect = ButtonRect(button);
    if (!rect.IsEmpty())
        control_.InvalidateRect(rect);
}

void TransportBar::Paint(TCanvas& canvas, bool focusRect, bool usable) const
{
    // The whole client area is filled first because the buttons may not cover the columns at the
    // right end.
    canvas.FillRect(control_.ClientRect(), clBtnFace);
    for (const TMPBtnType button : Shown()) {
        const TRect rect = ButtonRect(button);
        const bool sunk = sunk_ && pressed_ == button;
        const TRect inside = DrawButtonFace(canvas, rect, sunk);
        // A pressed face moves its glyph one pixel down and right, as if pushed in.
        const TRect glyphArea = sunk ? inside.Offset(1, 1) : inside;
        const TransportGlyph glyph = GlyphOf(button);
        const TColor color = (colored_ & ButtonBit(button)) ? TransportGlyphColor(glyph) : clBlack;
        DrawTransportGlyph(canvas, glyph, glyphArea, color, usable && IsEnabled(button));
        if (focusRect && button == focused_)
            canvas.DrawFocusRect(rect.Inflated(-3, -3));
    }
}

void TransportBar::SetSunk(bool sunk)
{
    if (sunk != sunk_ && pressed_) {
        sunk_ = sunk;
        InvalidateButton(*pressed_);
    }
}

void TransportBar::MouseDown(int x, int y)
{
    const auto button = ButtonAt({ x, y });
    if (pressed_ || !button || !IsEnabled(*button))
        return;
    // pressed_ is set before SetSunk, which does nothing while no button is held.
    pressed_ = button;
    control_.SetCapture();
    SetSunk(true);
}

void TransportBar::MouseMove(int x, int y)
{
    if (pressed_)
        SetSunk(ButtonRect(*pressed_).Contains({ x, y }));
}

std::optional<TMPBtnType> TransportBar::MouseUp(int x, int y)
{
    if (!pressed_)
        return std::nullopt;
    // The button is copied out first because Cancel clears pressed_.
    const TMPBtnType button = *pressed_;
    const bool over = ButtonRect(button).Contains({ x, y });
    Cancel();
    // A notice may have disabled the button while it was held; then it does nothing, as a
    // press on a disabled button does.
    if (over && IsEnabled(button))
        return button;
    return std::nullopt;
}

void TransportBar::Cancel()
{
    if (!pressed_)
        return;
    // SetSunk needs pressed_ to know what to repaint, so it comes before the reset. The capture
    // goes last: if releasing it leads back into Cancel, no button is held any more and that call
    // returns at once.
    SetSunk(false);
    pressed_.reset();
    control_.ReleaseCapture();
}

std::optional<TMPBtnType> TransportBar::KeyDown(std::uintptr_t key)
{
    const auto shown = Shown();
    const auto it = std::find(shown.begin(), shown.end(), focused_);
    if (it == shown.end())
        return std::nullopt;
    if (key == key::Space || key == key::Return)
        return IsEnabled(focused_) ? std::optional<TMPBtnType>(focused_) : std::nullopt;
    auto next = it;
    if (key == key::Left && it != shown.begin())
        --next;
    else if (key == key::Right && it + 1 != shown.end())
        ++next;
    if (next != it) {
        InvalidateButton(focused_);
        focused_ = *next;
        InvalidateButton(focused_);
    }
    return std::nullopt;
}

} // namespace corvane
