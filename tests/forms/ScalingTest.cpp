#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

#include "platform/forms/Form.h"
#include "platform/graphics/Font.h"
#include "tests/forms/Probe.h"

namespace corvane::test {
namespace {

TEST(FontStandIn, TheLayoutsFontMeasuresSixteenAtItsHeight)
{
    TFont font;
    font.SetName("MS Sans Serif");
    font.SetHeight(-13);
    EXPECT_EQ(font.TextHeight(), 16);
}

// The height pango measures for `text` in `description` at `size`: the line's, or the ink's.
int MeasuredAt(const PangoFontDescription* description, int size, const char* text, bool ink)
{
    PangoFontDescription* sized = pango_font_description_copy(description);
    pango_font_description_set_absolute_size(sized, size);
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    pango_cairo_context_set_font_options(context, options);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, sized);
    pango_layout_set_text(layout, text, -1);
    PangoRectangle inked, logical;
    pango_layout_get_pixel_extents(layout, &inked, &logical);
    g_object_unref(layout);
    g_object_unref(context);
    cairo_font_options_destroy(options);
    pango_font_description_free(sized);
    return ink ? inked.height : logical.height;
}

// Each stand-in is fitted to the largest size, in eighths of a pixel, that measures the height
// asked for: the text face by its line, the symbol face by its folder glyph's ink. The heights
// are those the layouts meet at 96, 120 and 144 ppi, and some beyond.
TEST(FontStandIn, IsFittedToTheLargestSizeThatMeasuresTheHeight)
{
    struct FitCase {
        const char* name;
        TFontCharset charset;
        int height; // the font's (negative: the characters')
        int measured; // what the fitted face measures
    };
    for (const FitCase c : { FitCase { "MS Sans Serif", TFontCharset::Default, -10, 12 },
             FitCase { "MS Sans Serif", TFontCharset::Default, -13, 16 },
             FitCase { "MS Sans Serif", TFontCharset::Default, -16, 20 },
             FitCase { "MS Sans Serif", TFontCharset::Default, -26, 32 },
             FitCase { "MS Sans Serif", TFontCharset::Default, 16, 16 },
             FitCase { "Wingdings", TFontCharset::Symbol, -10, 10 },
             FitCase { "Wingdings", TFontCharset::Symbol, -13, 13 },
             FitCase { "Wingdings", TFontCharset::Symbol, -16, 16 },
             FitCase { "Wingdings", TFontCharset::Symbol, -26, 26 } }) {
        TFont font;
        font.SetName(c.name);
        font.SetCharset(c.charset);
        font.SetHeight(c.height);
        const bool ink = c.charset == TFontCharset::Symbol;
        const std::string text = font.DisplayText(ink ? "1" : "0");
        const PangoFontDescription* fitted = font.Description();
        const int size = pango_font_description_get_size(fitted);
        EXPECT_EQ(MeasuredAt(fitted, size, text.c_str(), ink), c.measured) << c.name << " " << c.height;
        EXPECT_GT(MeasuredAt(fitted, size + PANGO_SCALE / 8, text.c_str(), ink), c.measured)
            << c.name << " " << c.height << ": a larger size fits too";
    }
}

TEST(FontStandIn, SymbolFacesShowTheirSymbols)
{
    TFont font;
    font.SetName("Wingdings");
    font.SetCharset(TFontCharset::Symbol);
    EXPECT_EQ(font.DisplayText("1"), "\uF115"); // the stand-in's open folder
    font.SetCharset(TFontCharset::Default);
    EXPECT_EQ(font.DisplayText("1"), "1");
}

struct DensityCase {
    int ppi;
    int fontHeight; // the form's font after scaling
};

// The layout is made at 120 ppi with a text height of 16: the form's font follows the density,
// the controls follow the font's measured height, the form's own frame and place stay.
TEST(Scaling, ControlsFollowTheMeasuredTextHeightAndTheFormKeepsItsFrame)
{
    for (const DensityCase c : { DensityCase { 120, -13 }, DensityCase { 96, -10 }, DensityCase { 144, -16 } }) {
        TProbeForm form(nullptr);
        form.SetBounds(239, 115, 406, 125);
        form.Font().SetName("MS Sans Serif");
        form.Font().SetHeight(-13);
        form.SetPixelsPerInch(120);
        form.SetDesignTextHeight(16);
        auto* probe = new TProbe(&form);
        probe->SetParent(&form);
        probe->SetBounds(104, 48, 185, 25);
        form.ScaleToDensity(c.ppi);

        EXPECT_EQ(form.Font().Height(), c.fontHeight) << c.ppi;
        const int measured = form.Font().TextHeight();
        EXPECT_EQ(probe->BoundsRect(),
            TRect::FromSize(MulDiv(104, measured, 16), MulDiv(48, measured, 16), MulDiv(185, measured, 16),
                MulDiv(25, measured, 16)))
            << c.ppi;
        if (c.ppi == 120)
            EXPECT_EQ(probe->BoundsRect(), TRect::FromSize(104, 48, 185, 25));
        else
            EXPECT_NE(measured, 16) << c.ppi;
        EXPECT_EQ(form.Left(), 239);
        EXPECT_EQ(form.Width(), 406);
        EXPECT_EQ(form.Height(), 125);
    }
}

} // namespace
} // namespace corvane::test
