#include <gtest/gtest.h>

#include "platform/forms/Form.h"
#include "platform/graphics/Font.h"
#include "tests/forms/Probe.h"

namespace corvane {
namespace {

using testing::TProbe;
using testing::TProbeForm;

TEST(FontStandIn, TheLayoutsFontMeasuresSixteenAtItsHeight)
{
    TFont font;
    font.SetName("MS Sans Serif");
    font.SetHeight(-13);
    EXPECT_EQ(font.TextHeight(), 16);
}

TEST(FontStandIn, SymbolFacesShowTheirSymbols)
{
    TFont font;
    font.SetName("Wingdings");
    font.SetCharset(TFontCharset::Symbol);
    EXPECT_EQ(font.DisplayText("1"), "\U0001F4C2");
    font.SetCharset(TFontCharset::Default);
    EXPECT_EQ(font.DisplayText("1"), "1");
}

struct DensityCase {
    int ppi;
    int fontHeight;  // the form's font after scaling
};

// The layout is made at 120 ppi with a text height of 16: the form's font follows the density,
// the controls follow the font's measured height, the form's own frame and place stay.
TEST(Scaling, ControlsFollowTheMeasuredTextHeightAndTheFormKeepsItsFrame)
{
    for (const DensityCase c : {DensityCase{120, -13}, DensityCase{96, -10}, DensityCase{144, -16}}) {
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
        EXPECT_EQ(probe->BoundsRect(), TRect::FromSize(MulDiv(104, measured, 16), MulDiv(48, measured, 16),
                                                       MulDiv(185, measured, 16), MulDiv(25, measured, 16)))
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

}  // namespace
}  // namespace corvane
