#pragma once

#include "platform/forms/Control.h"
#include "platform/graphics/Color.h"

namespace corvane {

// The shapes a gauge can take. Only the horizontal bar is drawn by this platform.
enum class TGaugeKind { gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle, gkText };

enum class TBorderStyle { bsNone, bsSingle };

// A progress gauge: a bar that fills from the left in proportion to how far Progress stands
// between MinValue and MaxValue, with the whole-number percentage written over it.
//
// The range always holds MinValue <= Progress <= MaxValue. The percentage is
// 100 * (Progress - MinValue) / (MaxValue - MinValue), truncated toward zero and computed in
// 64 bits, so every pair of 32-bit values is safe; an empty range (MaxValue == MinValue)
// reads 0%. The font follows the form's unless the gauge is given its own.
class TGauge : public TGraphicControl {
public:
    explicit TGauge(TComponent* owner);

    TGaugeKind Kind() const { return kind_; }
    // Only gkHorizontalBar is supported; any other kind raises EInvalidOperation and leaves
    // the kind as it was.
    void SetKind(TGaugeKind kind);

    // Whether the percentage is written over the bar.
    bool ShowText() const { return showText_; }
    void SetShowText(bool showText);
    // bsSingle draws a 1-pixel black frame around the interior; bsNone gives the whole box to it.
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    // The bar's colour and the interior's background. Each setter repaints only on a change.
    TColor ForeColor() const { return foreColor_; }
    void SetForeColor(TColor color);
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor color);

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    int Progress() const { return progress_; }
    // Setting MaxValue to its current value does nothing. A value below MinValue raises
    // EInvalidOperation "Value must be between MinValue+1 and 2147483647" and changes nothing.
    // Otherwise the value is stored, Progress is lowered to it if it was larger, and the gauge
    // repaints.
    void SetMaxValue(int value);
    // The mirror of SetMaxValue: a value above MaxValue raises EInvalidOperation
    // "Value must be between -2147483648 and MaxValue" and changes nothing; otherwise the value
    // is stored, Progress is raised to it if it was smaller, and the gauge repaints.
    void SetMinValue(int value);
    // Clamps `value` into [MinValue, MaxValue]. Repaints only when the whole-number percentage
    // changes, since nothing else that is drawn depends on Progress.
    void SetProgress(int value);

    // The whole-number percentage, 0 to 100 (0 for an empty range).
    int PercentDone() const;

    // One progress bar, named by AccessibleName (else "Progress"), whose value is the range
    // and Progress with the text "N%". A change of the value is announced when the gauge
    // repaints for it: for Progress, only when the whole-number percentage changes.
    int AccessibleCount() const override { return 1; }
    AccessibleElement DescribeAccessible(int part) const override;

    // The frame; the background with the bar from the interior's left edge, its width the
    // interior's times the percentage (truncated); the text "N%" centred over both, drawn by
    // inverting the pixels under its glyphs, so it reads on the bar and beside it.
    void Paint(TCanvas& canvas) override;

private:
    TGaugeKind kind_ = TGaugeKind::gkHorizontalBar;
    bool showText_ = true;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    TColor foreColor_ = clBlack;
    TColor backColor_ = clWhite;
    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
};

} // namespace corvane
