/*
 * Checks the gauge on the player window in three ways: its range and percentage arithmetic, when
 * it asks to be repainted, and the pixels it draws. The tests are mostly tables of cases run
 * against the one gauge of the fixture, so each case first sets the range and then the progress,
 * which is clamped to that range. The drawing tests render the window and work out the bar's end
 * from the percentage, then tell text from background by its inverted colour.
 */
#include "platform/controls/Gauge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "platform/system/Exceptions.h"
#include "tests/controls/PlayerWindow.h"

namespace corvane::test {
namespace {

// Sets a range in an order the range rules accept.
void SetRange(TGauge& gauge, int min, int max)
{
    // Needs min <= max. The minimum may never pass the maximum, even between the two calls. Going
    // from 2147483646..2147483647 to 0..100, a maximum of 100 would be refused while the old
    // minimum stands, so the minimum goes down first. Going the other way, the maximum has to rise
    // first.
    if (max < gauge.MinValue()) {
        gauge.SetMinValue(min);
        gauge.SetMaxValue(max);
    } else {
        gauge.SetMaxValue(max);
        gauge.SetMinValue(min);
    }
}

class GaugeTest : public PlayerWindowTest {
protected:
    // Bound while the fixture is being constructed, so `form` must already exist when the base
    // class constructor ends.
    TGauge& gauge = *form->Gauge1;
};

TEST_F(GaugeTest, TheLayoutsGaugeStartsEmptyWithItsDefaults)
{
    EXPECT_EQ(gauge.Kind(), TGaugeKind::gkHorizontalBar);
    EXPECT_TRUE(gauge.ShowText());
    EXPECT_EQ(gauge.BorderStyle(), TBorderStyle::bsSingle);
    EXPECT_EQ(gauge.ForeColor(), clFuchsia);
    EXPECT_EQ(gauge.BackColor(), clWhite);
    EXPECT_EQ(gauge.MinValue(), 0);
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_EQ(gauge.PercentDone(), 0);
    EXPECT_TRUE(gauge.ParentFont());
    EXPECT_EQ(gauge.Font().Name(), "MS Sans Serif");
    // A refused kind must also leave the old one in place, which the next line checks.
    EXPECT_THROW(gauge.SetKind(TGaugeKind::gkPie), EInvalidOperation);
    EXPECT_EQ(gauge.Kind(), TGaugeKind::gkHorizontalBar);
}

struct PercentCase {
    int min, max, progress;
    int percent;
};

TEST_F(GaugeTest, PercentageIsTruncatedAndSafeForEveryThirtyTwoBitRange)
{
    // The full range spans 4294967295, too much for 32 bits even before multiplying by 100.
    // Truncation shows at -99 in -100..100, where 1 of 200 is 0.5% and gives 0, and at INT_MAX /
    // 2, just under half, which gives 49. An empty range has nothing to divide by and counts as
    // 0%.
    const PercentCase cases[] = {
        { 0, 100, 37, 37 },
        { 0, 1000, 999, 99 },
        { 0, 0, 0, 0 },
        { 5, 5, 5, 0 },
        { -100, 100, 0, 50 },
        { -100, 100, -99, 0 },
        { INT_MIN, INT_MAX, INT_MIN, 0 },
        { INT_MIN, INT_MAX, 0, 50 },
        { INT_MIN, INT_MAX, INT_MAX - 1, 99 },
        { INT_MIN, INT_MAX, INT_MAX, 100 },
        { INT_MAX - 1, INT_MAX, INT_MAX, 100 },
        { 0, INT_MAX, INT_MAX / 2, 49 },
    };
    for (const PercentCase& c : cases) {
        SetRange(gauge, c.min, c.max);
        // Comes after the range, because progress is clamped to the range in force: 999 set while
        // the maximum is still 100 would become 100.
        gauge.SetProgress(c.progress);
        EXPECT_EQ(gauge.PercentDone(), c.percent) << c.min << ".." << c.max << " at " << c.progress;
        SetRange(gauge, 0, 100);
    }
}

struct RangeCase {
    const char* what;
    int min, max, progress; // before
    enum { Max, Min, Progress } set;
    // The argument for the one setter that `set` selects; the want fields give the state expected
    // after that call.
    int value;
    int wantMin, wantMax, wantProgress;
    const char* error; // the EInvalidOperation text, or null
    bool repaints;
};

TEST_F(GaugeTest, RangeRules)
{
    // The lower bound in the maximum's error text is min + 1, so a minimum of INT_MAX gives
    // 2147483648, which does not fit a 32-bit int. A maximum equal to the minimum is still
    // accepted. Progress repaints only when the whole percentage changes: in 0..1000, 9 is still
    // 0% but 10 is 1%.
    const RangeCase cases[] = {
        { "max unchanged", 0, 100, 50, RangeCase::Max, 100, 0, 100, 50, nullptr, false },
        { "max below min", 10, 100, 50, RangeCase::Max, 9, 10, 100, 50, "Value must be between 11 and 2147483647",
            false },
        { "max below the largest min", INT_MAX, INT_MAX, INT_MAX, RangeCase::Max, 0, INT_MAX, INT_MAX, INT_MAX,
            "Value must be between 2147483648 and 2147483647", false },
        { "max equal to min", 10, 100, 50, RangeCase::Max, 10, 10, 10, 10, nullptr, true },
        { "max lowers progress", 0, 100, 80, RangeCase::Max, 50, 0, 50, 50, nullptr, true },
        { "max raised", 0, 100, 80, RangeCase::Max, 200, 0, 200, 80, nullptr, true },
        { "min unchanged", 0, 100, 50, RangeCase::Min, 0, 0, 100, 50, nullptr, false },
        { "min above max", 0, 100, 50, RangeCase::Min, 101, 0, 100, 50, "Value must be between -2147483648 and 100",
            false },
        { "min raises progress", 0, 100, 10, RangeCase::Min, 20, 20, 100, 20, nullptr, true },
        { "progress clamped above", 0, 100, 0, RangeCase::Progress, 150, 0, 100, 100, nullptr, true },
        { "progress clamped below", 0, 100, 50, RangeCase::Progress, -5, 0, 100, 0, nullptr, true },
        { "progress within the same percent", 0, 1000, 0, RangeCase::Progress, 9, 0, 1000, 9, nullptr, false },
        { "progress to the next percent", 0, 1000, 0, RangeCase::Progress, 10, 0, 1000, 10, nullptr, true },
        { "progress unchanged", 0, 100, 37, RangeCase::Progress, 37, 0, 100, 37, nullptr, false },
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetRange(gauge, 0, 100);
        SetRange(gauge, c.min, c.max);
        gauge.SetProgress(c.progress);
        // Throws away the repaints caused by the setup, so that only the call under test is
        // counted below.
        window->TakeInvalidations();

        // Stays empty when nothing is thrown, which keeps success distinct from an error with an
        // empty message.
        std::optional<std::string> error;
        try {
            switch (c.set) {
            case RangeCase::Max:
                gauge.SetMaxValue(c.value);
                break;
            case RangeCase::Min:
                gauge.SetMinValue(c.value);
                break;
            case RangeCase::Progress:
                gauge.SetProgress(c.value);
                break;
            }
        } catch (const EInvalidOperation& e) {
            error = e.Message();
        }
        if (c.error)
            EXPECT_EQ(error, std::string(c.error));
        else
            EXPECT_EQ(error, std::nullopt);
        // Checked after refused calls too: an error must leave all three values as they were.
        EXPECT_EQ(gauge.MinValue(), c.wantMin);
        EXPECT_EQ(gauge.MaxValue(), c.wantMax);
        EXPECT_EQ(gauge.Progress(), c.wantProgress);
        const auto repainted = window->TakeInvalidations();
        // Only whether a repaint was asked for matters, not how many; each one must cover the
        // whole gauge.
        EXPECT_EQ(!repainted.empty(), c.repaints);
        for (const TRect& rect : repainted)
            EXPECT_EQ(rect, gauge.BoundsRect());
    }
}

struct PixelCase {
    int max, progress;
    int percent;
};

TEST_F(GaugeTest, DrawsFrameBarAndInvertedPercentage)
{
    const TRect box = gauge.BoundsRect();
    // The frame is one pixel wide. The box spans x 104 to 289 and y 48 to 73, right and bottom
    // excluded, so the interior is 183 by 23 pixels starting at 105, 49.
    const TRect inner = box.Inflated(-1, -1);
    ASSERT_EQ(box, TRect::FromSize(104, 48, 185, 25));
    for (const PixelCase c : { PixelCase { 100, 37, 37 }, PixelCase { 1000, 999, 99 }, PixelCase { 0, 0, 0 } }) {
        SCOPED_TRACE(c.max);
        gauge.SetMaxValue(c.max);
        gauge.SetProgress(c.progress);
        ASSERT_EQ(gauge.PercentDone(), c.percent);
        const TBitmap& image = Render();
        // Integer division rounds the bar down. At 37%, 183 * 37 / 100 is 67, so the bar ends
        // before x = 172; at 99% it is 181 wide and leaves two background columns.
        const int barEnd = inner.left + inner.Width() * c.percent / 100;

        for (int x = box.left; x < box.right; ++x) {
            EXPECT_EQ(image.Pixel(x, box.top), clBlack) << x;
            EXPECT_EQ(image.Pixel(x, box.bottom - 1), clBlack) << x;
        }
        for (int y = box.top; y < box.bottom; ++y) {
            EXPECT_EQ(image.Pixel(box.left, y), clBlack) << y;
            EXPECT_EQ(image.Pixel(box.right - 1, y), clBlack) << y;
        }
        // The top row of the interior lies above the text: bar, then background.
        for (int x = inner.left; x < inner.right; ++x)
            EXPECT_EQ(image.Pixel(x, inner.top), x < barEnd ? clFuchsia : clWhite) << x;
        // Text pixels are the inverse of what they cover, and nothing else appears.
        int text = 0;
        for (int y = inner.top; y < inner.bottom; ++y)
            for (int x = inner.left; x < inner.right; ++x) {
                const TColor under = x < barEnd ? clFuchsia : clWhite;
                // Inverting flips every colour bit, so fuchsia turns to lime and white to black. A
                // digit that straddles the bar's end therefore changes colour at barEnd.
                const TColor inverse = x < barEnd ? clLime : clBlack;
                const TColor pixel = image.Pixel(x, y);
                ASSERT_TRUE(pixel == under || pixel == inverse) << x << "," << y << ": " << std::hex << pixel;
                text += pixel == inverse;
            }
        // Without this, a gauge that drew no text at all would pass the pixel check above.
        EXPECT_GT(text, 20);
        // The text is centred both ways: its ink's box is within a few pixels (the glyphs' side
        // bearings, the font's descent) of the interior's middle.
        int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
        for (int y = inner.top; y < inner.bottom; ++y)
            for (int x = inner.left; x < inner.right; ++x)
                if (image.Pixel(x, y) == (x < barEnd ? clLime : clBlack)) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        // maxX is the last inked column while inner.right is one past the end, hence the + 1: ink
        // from 190 to 202 has its middle at 196.5, exactly that of the interior. With no ink, the
        // starting values cancel to 0 and the check fails.
        EXPECT_NEAR((minX + maxX + 1) / 2.0, (inner.left + inner.right) / 2.0, 2.0);
        EXPECT_NEAR((minY + maxY + 1) / 2.0, (inner.top + inner.bottom) / 2.0, 3.0);
        gauge.SetMaxValue(100);
    }
}

// The pixels that differ from the white canvas they were drawn on (or, in the gauge, from what
// lies under them), as rows of '#' and '.', cut to their own box: the shape of the text alone.
std::vector<std::string> InkRows(const std::function<bool(int, int)>& inked, const TRect& area)
{
    // The extremes start crossed so that the first inked pixel sets all four.
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (inked(x, y)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    std::vector<std::string> rows;
    // With no ink, minY is still above maxY, so the loop is skipped and the result is empty.
    for (int y = minY; y <= maxY; ++y) {
        std::string row;
        for (int x = minX; x <= maxX; ++x)
            row += inked(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The gauge's text is the percentage with its "%" in the window's font: the inverted pixels
// make exactly the shape that our canvas draws for that text, in that font, on white.
TEST_F(GaugeTest, TheTextIsThePercentageInTheWindowsFont)
{
    struct TextCase {
        int max, progress;
        const char* text;
    };
    const TRect inner = gauge.BoundsRect().Inflated(-1, -1);
    // The cases cover text wholly off the bar (0%), wholly on it (100%) and with the bar ending
    // just left of it (37%) or far to its right (99%).
    for (const TextCase c : { TextCase { 100, 0, "0%" }, TextCase { 100, 37, "37%" }, TextCase { 1000, 999, "99%" },
             TextCase { 100, 100, "100%" } }) {
        SCOPED_TRACE(c.text);
        gauge.SetMaxValue(c.max);
        gauge.SetProgress(c.progress);
        const TBitmap& image = Render();
        const int barEnd = inner.left + inner.Width() * gauge.PercentDone() / 100;
        // At 0% barEnd equals inner.left, so all ink is black; at 100% it equals inner.right, so
        // all ink is lime.
        const std::vector<std::string> shown
            = InkRows([&](int x, int y) { return image.Pixel(x, y) == (x < barEnd ? clLime : clBlack); }, inner);

        TBitmap drawn(inner.Width(), inner.Height());
        TCanvas canvas(drawn);
        canvas.FillRect({ 0, 0, inner.Width(), inner.Height() }, clWhite);
        // The position need not match the gauge's, since InkRows cuts both shapes to their own
        // box. It only has to leave room for the whole text.
        canvas.InvertText(2, 2, c.text, form->Font());
        const std::vector<std::string> expected = InkRows(
            [&](int x, int y) { return drawn.Pixel(x, y) == clBlack; }, { 0, 0, inner.Width(), inner.Height() });
        // Two empty shapes would compare equal, so the reference must be shown to have ink first.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(shown, expected);
        gauge.SetMaxValue(100);
    }
}

} // namespace
} // namespace corvane::test
