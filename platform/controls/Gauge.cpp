/*
 * Keeps an integer range with a position in it and draws that as a bar with a percentage. The
 * setters, which the class registration binds to property names, hold the position inside the
 * range and ask for repaints. PercentDone is the one figure that Paint, the accessible text and
 * SetProgress's repaint test share, so they cannot disagree.
 */
#include "platform/controls/Gauge.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/forms/ClassRegistry.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Strings.h"

namespace corvane {

namespace {
// The registration runs as a side effect of initialising this constant.
const bool kRegistered = [] {
    RegisterClass<TGauge>("TGauge", "TControl")
        .Enumeration<TGaugeKind>("Kind", &TGauge::SetKind,
            { { "gkHorizontalBar", TGaugeKind::gkHorizontalBar }, { "gkVerticalBar", TGaugeKind::gkVerticalBar },
                { "gkPie", TGaugeKind::gkPie }, { "gkNeedle", TGaugeKind::gkNeedle },
                { "gkText", TGaugeKind::gkText } })
        .Boolean("ShowText", &TGauge::SetShowText)
        .Enumeration<TBorderStyle>("BorderStyle", &TGauge::SetBorderStyle,
            { { "bsNone", TBorderStyle::bsNone }, { "bsSingle", TBorderStyle::bsSingle } })
        .Color("ForeColor", &TGauge::SetForeColor)
        .Color("BackColor", &TGauge::SetBackColor)
        .Integer("MinValue", &TGauge::SetMinValue)
        .Integer("MaxValue", &TGauge::SetMaxValue)
        .Integer("Progress", &TGauge::SetProgress);
    return true;
}();
} // namespace

TGauge::TGauge(TComponent* owner)
    : TGraphicControl(owner)
{
}

void TGauge::SetKind(TGaugeKind kind)
{
    if (kind != TGaugeKind::gkHorizontalBar)
        throw EInvalidOperation("Only the horizontal bar gauge (gkHorizontalBar) is supported");
    kind_ = kind;
}

void TGauge::SetShowText(bool showText)
{
    if (showText != showText_) {
        showText_ = showText;
        Invalidate();
    }
}

void TGauge::SetBorderStyle(TBorderStyle style)
{
    if (style != borderStyle_) {
        borderStyle_ = style;
        Invalidate();
    }
}

void TGauge::SetForeColor(TColor color)
{
    if (color != foreColor_) {
        foreColor_ = color;
        Invalidate();
    }
}

void TGauge::SetBackColor(TColor color)
{
    if (color != backColor_) {
        backColor_ = color;
        Invalidate();
    }
}

// The two bounds are checked against each other, so order matters when the range moves: to go from
// 0..100 to 200..300, set MaxValue first, since a MinValue of 200 is refused while MaxValue is
// still 100.
void TGauge::SetMaxValue(int value)
{
    if (value == maxValue_)
        return;
    if (value < minValue_) {
        // Widened, so that a MinValue of 2147483647 cannot overflow the message's lower bound.
        throw EInvalidOperation(
            FormatText("Value must be between %lld and %d", static_cast<long long>(minValue_) + 1, INT_MAX));
    }
    maxValue_ = value;
    // With Progress at 80 in 0..100, lowering MaxValue to 50 brings Progress to 50, and the gauge
    // then reads 100%.
    progress_ = std::min(progress_, maxValue_);
    Invalidate();
    AccessibleChanged(0, AccessibleChange::Value);
}

void TGauge::SetMinValue(int value)
{
    if (value == minValue_)
        return;
    if (value > maxValue_)
        throw EInvalidOperation(FormatText("Value must be between %d and %d", INT_MIN, maxValue_));
    minValue_ = value;
    progress_ = std::max(progress_, minValue_);
    Invalidate();
    AccessibleChanged(0, AccessibleChange::Value);
}

void TGauge::SetProgress(int value)
{
    // Taken before the store, for comparison: in 0..1000, a move from 500 to 505 is stored but
    // stays at 50%, so nothing is repainted or announced.
    const int before = PercentDone();
    progress_ = std::clamp(value, minValue_, maxValue_);
    if (PercentDone() != before) {
        Invalidate();
        AccessibleChanged(0, AccessibleChange::Value);
    }
}

AccessibleElement TGauge::DescribeAccessible(int part) const
{
    if (part != 0)
        return {};
    AccessibleElement element;
    element.role = AccessibleRole::ProgressBar;
    element.name = AccessibleName().empty() ? "Progress" : AccessibleName();
    element.states = BaseAccessibleStates();
    element.bounds = BoundsRect();
    element.value = AccessibleValue { minValue_, maxValue_, progress_, FormatText("%d%%", PercentDone()) };
    return element;
}

int TGauge::PercentDone() const
{
    // Widened before subtracting: the full int range spans 4294967295, which an int cannot hold.
    const long long range = static_cast<long long>(maxValue_) - minValue_;
    if (range <= 0)
        return 0;
    // Multiplied before dividing, or the integer division would give 0 for everything below
    // MaxValue: 125 in 50..200 is 100 * 75 / 150 = 50.
    return static_cast<int>(100LL * (static_cast<long long>(progress_) - minValue_) / range);
}

void TGauge::Paint(TCanvas& canvas)
{
    TRect interior = ClientRect();
    if (borderStyle_ == TBorderStyle::bsSingle) {
        canvas.FrameRect(interior, clBlack);
        interior = interior.Inflated(-1, -1);
    }
    if (interior.IsEmpty())
        return;
    const int percent = PercentDone();
    canvas.FillRect(interior, backColor_);
    // Worked from the whole percentage, not from Progress, which is what lets SetProgress skip
    // repaints: an interior 198 wide at 33% gets a bar of 65.
    const int barWidth = interior.Width() * percent / 100;
    canvas.FillRect({ interior.left, interior.top, interior.left + barWidth, interior.bottom }, foreColor_);
    if (!showText_)
        return;
    // The text inverts what lies under it, so it reads on both the bar and the background; it
    // is kept off the frame, which it must not invert.
    const std::string text = FormatText("%d%%", percent);
    const TPoint extent = canvas.TextExtent(text, Font());
    // A text wider than the interior starts left of it and loses both ends to the clip, which
    // holds until Restore.
    canvas.Save(0, 0, interior);
    canvas.InvertText(interior.left + (interior.Width() - extent.x) / 2,
        interior.top + (interior.Height() - extent.y) / 2, text, Font());
    canvas.Restore();
}

} // namespace corvane
