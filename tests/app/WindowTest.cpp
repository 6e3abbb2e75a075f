// The window at rest, as built from its stored layout.
#include <cairo.h>

#include <algorithm>
#include <vector>

#include "platform/graphics/Picture.h"
#include "tests/app/PlayerFixture.h"

namespace corvane::test {
namespace {

TColor PicturePixel(const TPicture& picture, int x, int y)
{
    cairo_surface_flush(picture.Surface());
    const unsigned char* data = cairo_image_surface_get_data(picture.Surface());
    const int stride = cairo_image_surface_get_stride(picture.Surface());
    return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
}

class WindowAtRest : public PlayerTest { };

TEST_F(WindowAtRest, HasTheStoredPlaceCaptionIconAndSettings)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(window->caption, "Corvane Media Player");
    EXPECT_EQ(window->frame, TRect::FromSize(239, 115, 406, 125));
    EXPECT_TRUE(window->iconSet);
    EXPECT_EQ(window->iconWidth, 48);
    EXPECT_EQ(window->iconHeight, 48);

    const std::pair<TControl*, TRect> places[] = {
        { form->Gauge1, TRect::FromSize(104, 48, 185, 25) },
        { form->Image1, TRect::FromSize(8, 8, 73, 65) },
        { form->Image2, TRect::FromSize(312, 8, 73, 65) },
        { form->SpeedButton1, TRect::FromSize(104, 16, 81, 25) },
        { form->MediaPlayer1, TRect::FromSize(200, 16, 88, 25) },
    };
    ASSERT_EQ(form->Controls().size(), 5u);
    for (std::size_t i = 0; i < std::size(places); ++i) {
        EXPECT_EQ(form->Controls()[i], places[i].first) << "drawing order";
        EXPECT_EQ(places[i].first->BoundsRect(), places[i].second) << places[i].first->Name();
    }
    EXPECT_EQ(form->Components().size(), 7u);
    EXPECT_EQ(form->Gauge1->Progress(), 0);
    EXPECT_EQ(form->Gauge1->MaxValue(), 100);
    EXPECT_EQ(form->Gauge1->PercentDone(), 0);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 100);
    EXPECT_EQ(form->OpenDialog1->Title(), "Open Sound File");
    EXPECT_EQ(form->OpenDialog1->FilterIndex(), 1);
    EXPECT_EQ(Buttons(), "...");
    EXPECT_EQ(form->ActiveControl(), form->MediaPlayer1);
    EXPECT_EQ(form->MediaPlayer1->DeviceID(), 0u);
}

TEST_F(WindowAtRest, ClickingTheTransportBarDoesNothing)
{
    for (const TMPBtnType button : { TMPBtnType::btPlay, TMPBtnType::btPause, TMPBtnType::btStop })
        Press(button);
    window->Key(key::Space);
    Drain();
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_EQ(Buttons(), "...");
}

TEST_F(WindowAtRest, PaintsBothPicturesUnscaledAndCutAtTheirBoxes)
{
    const TBitmap& image = window->Render();
    const TPicture left = TPicture::FromResource("IMAGE1");
    const TPicture right = TPicture::FromResource("IMAGE2");
    ASSERT_EQ(left.Width(), 81);
    ASSERT_EQ(left.Height(), 68);
    ASSERT_EQ(right.Width(), 70);
    ASSERT_EQ(right.Height(), 73);
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 40, 30 }, { 72, 64 }, { 10, 60 } })
        EXPECT_EQ(image.Pixel(8 + x, 8 + y), PicturePixel(left, x, y)) << x << "," << y;
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 35, 30 }, { 69, 64 } })
        EXPECT_EQ(image.Pixel(312 + x, 8 + y), PicturePixel(right, x, y)) << x << "," << y;
    // Cut off: the left picture's last 8 columns and 3 rows, the right one's last 8 rows; a
    // strip of window shows right of the right picture.
    for (const auto& [x, y] :
        { std::pair { 81, 20 }, { 88, 20 }, { 20, 73 }, { 20, 75 }, { 382, 30 }, { 384, 30 }, { 340, 73 } })
        EXPECT_EQ(image.Pixel(x, y), clBtnFace) << x << "," << y;
}

TEST_F(WindowAtRest, PaintsAnEmptyGaugeReadingZeroAndAFolderGlyph)
{
    const TBitmap& image = window->Render();
    EXPECT_EQ(image.Pixel(104, 48), clBlack);
    EXPECT_EQ(image.Pixel(288, 72), clBlack);
    EXPECT_EQ(image.Pixel(106, 60), clWhite);
    int black = 0, fuchsia = 0;
    for (int y = 49; y < 72; ++y)
        for (int x = 105; x < 288; ++x) {
            black += image.Pixel(x, y) == clBlack;
            fuchsia += image.Pixel(x, y) == clFuchsia;
        }
    EXPECT_EQ(fuchsia, 0);
    EXPECT_GT(black, 20) << "the text 0%";
    // The glyph: dark pixels in the middle of the folder button's face.
    int ink = 0;
    for (int y = 20; y < 37; ++y)
        for (int x = 130; x < 160; ++x)
            ink += image.Pixel(x, y) != clBtnFace && RedOf(image.Pixel(x, y)) < 128;
    EXPECT_GT(ink, 15);
}

// At a device scale of 2 the window keeps its layout in logical pixels: every pixel that the
// drawing puts on whole-pixel edges (frames, faces, bars, the focus rectangle, the pictures)
// becomes a 2 x 2 block of the colour it had at scale 1, so edges stay sharp instead of being
// stretched with a blur; text and glyphs are drawn at the finer resolution.
TEST_F(WindowAtRest, PaintsAtDeviceScaleTwoAsTwoByTwoBlocksOfScaleOne)
{
    form->Gauge1->SetProgress(37);
    const TBitmap& first = window->Render();
    ASSERT_EQ(first.Scale(), 1);
    const int width = first.Width(), height = first.Height();
    std::vector<TColor> once(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            once[y * width + x] = first.Pixel(x, y);

    // Where text and the slanted glyphs are (their edges differ at a finer resolution, as they
    // should): the gauge's centred percentage, the folder glyph, the transport glyphs.
    std::vector<TRect> text;
    {
        TBitmap scratch(1, 1);
        TCanvas canvas(scratch);
        const TPoint extent = canvas.TextExtent("37%", form->Gauge1->Font());
        const TRect gauge = form->Gauge1->BoundsRect();
        const int x = gauge.left + (gauge.Width() - extent.x) / 2, y = gauge.top + (gauge.Height() - extent.y) / 2;
        text.push_back(TRect::FromSize(x, y, extent.x, extent.y).Inflated(2, 2));
    }
    text.push_back(form->SpeedButton1->BoundsRect().Inflated(-2, -2));
    for (const TMPBtnType button : { TMPBtnType::btPlay, TMPBtnType::btPause, TMPBtnType::btStop })
        text.push_back(form->MediaPlayer1->ButtonRect(button)
                           .Offset(form->MediaPlayer1->Left(), form->MediaPlayer1->Top())
                           .Inflated(-4, -4));
    auto inText = [&](int x, int y) {
        return std::any_of(text.begin(), text.end(), [&](const TRect& r) { return r.Contains({ x, y }); });
    };

    window->TakeInvalidations();
    window->SetScale(2);
    EXPECT_EQ(window->TakeInvalidations(), std::vector<TRect> { TRect::FromSize(0, 0, width, height) })
        << "a new scale repaints the whole client area";
    const TBitmap& twice = window->Render();
    ASSERT_EQ(twice.Scale(), 2);
    ASSERT_EQ(twice.Width(), width);
    ASSERT_EQ(twice.Height(), height);
    int compared = 0, mismatched = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (inText(x, y))
                continue;
            ++compared;
            const TColor expected = once[y * width + x];
            for (const auto& [dx, dy] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } })
                if (twice.DevicePixel(2 * x + dx, 2 * y + dy) != expected && mismatched++ < 10)
                    ADD_FAILURE() << "logical pixel " << x << "," << y << " device +" << dx << "," << dy << ": "
                                  << std::hex << twice.DevicePixel(2 * x + dx, 2 * y + dy) << " instead of "
                                  << expected;
        }
    EXPECT_EQ(mismatched, 0);
    EXPECT_GT(compared, width * height * 8 / 10);

    // The folder glyph and the percentage are drawn at the device resolution, not as 1x pixels
    // stretched: some 2 x 2 blocks in them hold two colours.
    for (const TRect& r : { text[0], text[1] }) {
        int split = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const TColor c = twice.DevicePixel(2 * x, 2 * y);
                split += twice.DevicePixel(2 * x + 1, 2 * y) != c || twice.DevicePixel(2 * x, 2 * y + 1) != c
                    || twice.DevicePixel(2 * x + 1, 2 * y + 1) != c;
            }
        EXPECT_GT(split, 5) << r.left << "," << r.top;
    }
    // The percentage is inverted without anti-aliasing at any scale: black on white, green on
    // fuchsia, nothing between.
    for (int y = 2 * text[0].top; y < 2 * text[0].bottom; ++y)
        for (int x = 2 * text[0].left; x < 2 * text[0].right; ++x) {
            const TColor c = twice.DevicePixel(x, y);
            ASSERT_TRUE(c == clBlack || c == clWhite || c == clFuchsia || c == 0x00FF00)
                << x << "," << y << ": " << std::hex << c;
        }

    // Back at scale 1, the window paints exactly as it first did.
    window->SetScale(1);
    const TBitmap& again = window->Render();
    ASSERT_EQ(again.Scale(), 1);
    int changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            changed += again.Pixel(x, y) != once[y * width + x];
    EXPECT_EQ(changed, 0);
}

struct Density {
    int ppi;
};

class WindowAtDensity : public PlayerTest, public ::testing::WithParamInterface<Density> {
protected:
    WindowAtDensity()
        : PlayerTest("0", GetParam().ppi)
    {
    }
};

TEST_P(WindowAtDensity, ScalesPlacesByTheMeasuredTextHeightButNotTheFrameOrPictures)
{
    const int measured = form->Font().TextHeight();
    EXPECT_NE(measured, 16);
    auto scaled = [&](int v) { return MulDiv(v, measured, 16); };
    EXPECT_EQ(form->Gauge1->BoundsRect(), TRect::FromSize(scaled(104), scaled(48), scaled(185), scaled(25)));
    EXPECT_EQ(form->MediaPlayer1->BoundsRect(), TRect::FromSize(scaled(200), scaled(16), scaled(88), scaled(25)));
    EXPECT_EQ(window->frame, TRect::FromSize(239, 115, 406, 125));
    // The picture is drawn at its own size from the box's corner, whatever the box's size.
    const TBitmap& image = window->Render();
    const TPicture left = TPicture::FromResource("IMAGE1");
    const TRect box = form->Image1->BoundsRect();
    EXPECT_EQ(image.Pixel(box.left + 30, box.top + 30), PicturePixel(left, 30, 30));
    EXPECT_EQ(image.Pixel(box.left + 45, box.top + 20), PicturePixel(left, 45, 20));
}

INSTANTIATE_TEST_SUITE_P(Densities, WindowAtDensity, ::testing::Values(Density { 96 }, Density { 144 }),
    [](const auto& param) { return std::to_string(param.param.ppi) + "ppi"; });

struct HeldAt {
    int ppi;
    TRect frame; // the window's outer frame
};

class WindowAtAnyDensity : public PlayerTest, public ::testing::WithParamInterface<HeldAt> {
protected:
    WindowAtAnyDensity()
        : PlayerTest("0", GetParam().ppi)
    {
    }
};

// Scaled past the stored frame's client area (404 x 100 here), the folder button, the bar and
// the gauge make the window grow just enough to hold them, at its place; the decorative right
// picture may still be cut. Where they fit, the frame is the stored one.
TEST_P(WindowAtAnyDensity, HoldsTheControlsAUserWorksOrReads)
{
    const TPoint client = window->ClientSize();
    int right = 0, bottom = 0;
    for (const TControl* control : { static_cast<TControl*>(form->SpeedButton1),
             static_cast<TControl*>(form->MediaPlayer1), static_cast<TControl*>(form->Gauge1) }) {
        right = std::max(right, control->BoundsRect().right);
        bottom = std::max(bottom, control->BoundsRect().bottom);
    }
    EXPECT_EQ(client.x, std::max(404, right));
    EXPECT_EQ(client.y, std::max(100, bottom));
    EXPECT_EQ(window->frame, GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(Densities, WindowAtAnyDensity,
    ::testing::Values(HeldAt { 96, TRect::FromSize(239, 115, 406, 125) },
        HeldAt { 120, TRect::FromSize(239, 115, 406, 125) }, HeldAt { 144, TRect::FromSize(239, 115, 406, 125) },
        HeldAt { 192, TRect::FromSize(239, 115, 472, 144) }),
    [](const auto& param) { return std::to_string(param.param.ppi) + "ppi"; });

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

// The open command without a mouse: the folder button's accessible action and Ctrl+O run the
// handler, dialog and all; neither acts while the dialog is up, when the window is disabled.
TEST_F(WindowAtRest, TheFolderButtonsActionAndCtrlOOpenAFileButNotWhileTheDialogIsUp)
{
    const std::string path = dir.File("bell.wav");
    WriteTone(path, 0.2);
    AccessibleHost& host = window->Accessible();
    ASSERT_EQ(host.DescribeChild(1).name, "Open sound file");
    struct DuringDialog {
        bool windowEnabled = true, actionTaken = true;
    } seen;
    backend.dialogAnswers.push_back([&](OpenDialogRequest&) {
        seen = { window->enabled && (host.DescribeWindow().states & state::Enabled) != 0,
            host.DoAccessibleAction(1, 0) };
        window->Key(key::Letter('O'), modifier::Ctrl);
        PostMessage(form->Handle(), msg::Action, 1, 0);
        Application->ProcessMessages();
        return false;
    });
    ASSERT_TRUE(host.DoAccessibleAction(1, 0));
    Drain();
    EXPECT_EQ(backend.dialogRuns.size(), 1u);
    EXPECT_FALSE(seen.windowEnabled);
    EXPECT_FALSE(seen.actionTaken);
    EXPECT_TRUE(window->enabled);

    backend.dialogAnswers.push_back([&](OpenDialogRequest& request) {
        request.fileName = path;
        return true;
    });
    window->Key(key::Letter('O'), modifier::Ctrl);
    Drain();
    EXPECT_EQ(backend.dialogRuns.size(), 2u);
    EXPECT_EQ(host.DescribeWindow().name, "My Media Player - bell.wav");
    EXPECT_EQ(Buttons(), "P..");
    EXPECT_EQ(form->ActiveControl(), form->MediaPlayer1);
}

} // namespace
} // namespace corvane::test
