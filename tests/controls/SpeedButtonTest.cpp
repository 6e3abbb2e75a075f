#include "platform/controls/SpeedButton.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "tests/controls/PlayerWindow.h"

namespace corvane {
namespace {

using testing::PlayerWindowTest;

class SpeedButtonTest : public PlayerWindowTest {
protected:
    TSpeedButton& button = *form->SpeedButton1;
    const TPoint over { 140, 28 }; // inside the button
    const TPoint elsewhere { 20, 90 }; // the window's background
};

struct MouseStep {
    enum { Press, Move, Release } kind;
    bool onButton;
    bool down; // the button is drawn sunk afterwards
};

struct MouseCase {
    const char* what;
    std::vector<MouseStep> steps;
    int clicks;
};

TEST_F(SpeedButtonTest, SinksWhileHeldAndClicksOnlyWhenReleasedOverIt)
{
    using S = MouseStep;
    const MouseCase cases[] = {
        { "press and release over it", { { S::Press, true, true }, { S::Release, true, false } }, 1 },
        { "off and back while held",
            { { S::Press, true, true }, { S::Move, false, false }, { S::Move, true, true },
                { S::Release, true, false } },
            1 },
        { "released elsewhere", { { S::Press, true, true }, { S::Move, false, false }, { S::Release, false, false } },
            0 },
        { "pressed elsewhere", { { S::Press, false, false }, { S::Move, true, false }, { S::Release, true, false } },
            0 },
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.what);
        form->clicks = 0;
        for (const MouseStep& step : c.steps) {
            const TPoint p = step.onButton ? over : elsewhere;
            switch (step.kind) {
            case S::Press:
                window->Press(p.x, p.y);
                break;
            case S::Move:
                window->Move(p.x, p.y);
                break;
            case S::Release:
                window->Release(p.x, p.y);
                break;
            }
            Drain();
            EXPECT_EQ(button.Down(), step.down);
        }
        EXPECT_EQ(form->clicks, c.clicks);
        EXPECT_FALSE(button.HasCapture());
    }
}

TEST_F(SpeedButtonTest, NeverTakesTheKeyboardFocus)
{
    EXPECT_FALSE(button.TabStop());
    EXPECT_EQ(form->ActiveControl(), form->MediaPlayer1);
    window->Click(over.x, over.y);
    window->Key(key::Tab);
    window->Key(key::Space);
    Drain();
    EXPECT_EQ(form->ActiveControl(), form->MediaPlayer1);
    EXPECT_EQ(form->clicks, 1);
}

TEST_F(SpeedButtonTest, DrawsARaisedFaceThatSinksWhilePressed)
{
    const TRect box = button.BoundsRect();
    ASSERT_EQ(box, TRect::FromSize(104, 16, 81, 25));
    struct Edge {
        TPoint at;
        TColor raised, sunk;
    };
    const Edge edges[] = {
        { { box.left, box.top }, clBtnHighlight, cl3DDkShadow },
        { { box.left + 1, box.top + 1 }, cl3DLight, clBtnShadow },
        { { box.right - 1, box.bottom - 1 }, cl3DDkShadow, clBtnHighlight },
        { { box.right - 2, box.bottom - 2 }, clBtnShadow, cl3DLight },
        { { box.left + 3, box.top + 3 }, clBtnFace, clBtnFace },
    };
    for (const Edge& e : edges)
        EXPECT_EQ(Render().Pixel(e.at.x, e.at.y), e.raised) << e.at.x << "," << e.at.y;
    window->Press(over.x, over.y);
    Drain();
    for (const Edge& e : edges)
        EXPECT_EQ(Render().Pixel(e.at.x, e.at.y), e.sunk) << e.at.x << "," << e.at.y;
    window->Release(elsewhere.x, elsewhere.y);
    Drain();
}

// The caption "1" in the symbol face is the open-folder symbol, which the stand-in face must
// really have: a face without it would draw a box with the code point written in it.
TEST_F(SpeedButtonTest, TheCaptionShowsTheOpenFolderGlyph)
{
    const TFont& font = button.Font();
    EXPECT_FALSE(button.ParentFont());
    EXPECT_EQ(font.Charset(), TFontCharset::Symbol);
    const std::string shown = font.DisplayText(button.Caption());
    ASSERT_EQ(shown, "\U0001F4C2");

    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font.Description());
    pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->runs, nullptr);
    const auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
    EXPECT_STREQ(pango_font_description_get_family(used), "Symbola");
    pango_font_description_free(used);
    g_object_unref(layout);
    g_object_unref(context);

    // And it is drawn: dark ink in the middle of the face, none near its edges.
    const TBitmap& image = Render();
    const TRect box = button.BoundsRect();
    int ink = 0;
    for (int y = box.top + 2; y < box.bottom - 2; ++y)
        for (int x = box.left + 2; x < box.right - 2; ++x)
            if (image.Pixel(x, y) != clBtnFace) {
                ++ink;
                EXPECT_GT(x, box.left + 20) << y;
                EXPECT_LT(x, box.right - 20) << y;
            }
    EXPECT_GT(ink, 40);
}

} // namespace
} // namespace corvane
