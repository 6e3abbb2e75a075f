#include "platform/controls/SpeedButton.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/controls/PlayerWindow.h"

namespace corvane::test {
namespace {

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
        if (c.clicks > 0) {
            EXPECT_EQ(form->clickSender, &button);
        }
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
    ASSERT_EQ(shown, "\uF115");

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
    EXPECT_STREQ(pango_font_description_get_family(used), "FontAwesome");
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

// What the folder glyph's ink looks like: pixels darker than a third of full scale ("dark"), how
// many pieces they make, whether they close a part of the face in, and their height.
struct GlyphInk {
    int dark = 0;
    int pieces = 0;
    bool enclosesSomething = false;
    int width = 0;
    int height = 0;
};

GlyphInk ReadGlyph(const TBitmap& image, const TRect& box)
{
    // Inside the raised face's bevels.
    const int left = box.left + 2, top = box.top + 2;
    const int width = box.Width() - 4, height = box.Height() - 4;
    enum : char { kFace, kInk, kSeen };
    std::vector<char> mark(static_cast<std::size_t>(width * height), kFace);
    const auto at = [&](int x, int y) -> char& { return mark[static_cast<std::size_t>(y * width + x)]; };
    GlyphInk ink;
    int top_ = height, bottom = -1, left_ = width, right = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TColor c = image.Pixel(left + x, top + y);
            if ((c & 0xFF) < 85 && ((c >> 8) & 0xFF) < 85 && ((c >> 16) & 0xFF) < 85) {
                at(x, y) = kInk;
                ++ink.dark;
                top_ = std::min(top_, y);
                bottom = std::max(bottom, y);
                left_ = std::min(left_, x);
                right = std::max(right, x);
            }
        }
    ink.width = right - left_ + 1;
    ink.height = bottom - top_ + 1;
    // Marks everything of `kind` that is reachable from (x, y): ink through its eight neighbours,
    // the face through its four (so that ink touching at a corner still closes the face off).
    const auto fill = [&](int x0, int y0, char kind) {
        std::vector<std::pair<int, int>> todo { { x0, y0 } };
        at(x0, y0) = kSeen;
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const bool diagonal = dx != 0 && dy != 0;
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || (diagonal && kind == kFace) || nx < 0 || ny < 0 || nx >= width
                        || ny >= height || at(nx, ny) != kind)
                        continue;
                    at(nx, ny) = kSeen;
                    todo.push_back({ nx, ny });
                }
        }
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y) == kInk) {
                ++ink.pieces;
                fill(x, y, kInk);
            }
    // The face around the glyph, reached from the face's edges; what is left is closed in.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x == 0 || y == 0 || x == width - 1 || y == height - 1) && at(x, y) == kFace)
                fill(x, y, kFace);
    ink.enclosesSomething = std::find(mark.begin(), mark.end(), kFace) != mark.end();
    return ink;
}

// The folder must read as a folder at every density the window is built at: solid strokes (a
// clear count of dark pixels, all of one piece) that close the folder's inside off, lying on
// its side (wider than tall), in ink that fills the character height.
TEST(SpeedButtonGlyph, IsSolidAndClosedAtEveryDensity)
{
    HeadlessBackend& backend = HeadlessBackend::Current();
    for (const int ppi : { 96, 120, 144 }) {
        SCOPED_TRACE(std::to_string(ppi) + " ppi");
        backend.pixelsPerInch = ppi;
        auto* form = new TPlayerWindow(Application);
        form->Show();
        while (Application->ProcessMessage()) { }
        const TSpeedButton& button = *form->SpeedButton1;
        const int characters = std::abs(button.Font().Height());
        const GlyphInk ink = ReadGlyph(backend.LastWindow()->Render(), button.BoundsRect());
        EXPECT_GE(ink.dark, 3 * characters);
        EXPECT_EQ(ink.pieces, 1);
        EXPECT_TRUE(ink.enclosesSomething);
        EXPECT_GT(ink.width, ink.height);
        EXPECT_NEAR(ink.height, characters, 1);
        delete form;
    }
    backend.pixelsPerInch = 120;
}

} // namespace
} // namespace corvane::test
