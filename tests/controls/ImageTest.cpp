#include "platform/controls/Image.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/system/Exceptions.h"
#include "tests/controls/PlayerWindow.h"

namespace corvane::test {
namespace {

// The colour of a picture's pixel (opaque pictures only).
TColor PicturePixel(const TPicture& picture, int x, int y)
{
    cairo_surface_t* surface = picture.Surface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x] & 0xFFFFFF;
}

// A picture of `width` x `height` whose every pixel has a colour of its own, encoded as a PNG
// in `bytes` (which the picture refers to, so it must outlive it).
TPicture MakePicture(int width, int height, std::vector<unsigned char>& bytes)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x]
                = MakeColor(10 + x * 20, 10 + y * 30, 99);
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* chunk, unsigned int length) {
            auto* out = static_cast<std::vector<unsigned char>*>(closure);
            out->insert(out->end(), chunk, chunk + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return TPicture::FromBytes(bytes, "test picture");
}

// Checks that the window shows `picture` at its own size with its top-left corner at
// `origin`, cut off at `box`, and the window's background where the box has no picture.
void ExpectDrawnUnscaled(const TBitmap& image, const TPicture& picture, const TRect& box, TPoint origin)
{
    for (int y = box.top - 1; y <= box.bottom; ++y)
        for (int x = box.left - 1; x <= box.right; ++x) {
            const int px = x - origin.x;
            const int py = y - origin.y;
            const bool shown
                = box.Contains({ x, y }) && px >= 0 && py >= 0 && px < picture.Width() && py < picture.Height();
            const TColor want = shown ? PicturePixel(picture, px, py) : clBtnFace;
            ASSERT_EQ(image.Pixel(x, y), want) << x << "," << y;
        }
}

class ImageTest : public PlayerWindowTest { };

TEST_F(ImageTest, TheLayoutsPicturesAreDrawnAtTheirOwnSizeAndCutAtTheBox)
{
    struct Case {
        TImage* image;
        const char* resource;
        int width, height;
    };
    // The left picture is wider and higher than its box; the right one is narrower and higher.
    for (const Case& c : { Case { form->Image1, "IMAGE1", 81, 68 }, Case { form->Image2, "IMAGE2", 70, 73 } }) {
        SCOPED_TRACE(c.resource);
        EXPECT_FALSE(c.image->Stretch());
        EXPECT_FALSE(c.image->Center());
        EXPECT_FALSE(c.image->Transparent());
        const TPicture reference = TPicture::FromResource(c.resource);
        ASSERT_EQ(c.image->Picture().Width(), c.width);
        ASSERT_EQ(c.image->Picture().Height(), c.height);
        ASSERT_EQ(c.image->Width(), 73);
        ASSERT_EQ(c.image->Height(), 65);
        ExpectDrawnUnscaled(Render(), reference, c.image->BoundsRect(), { c.image->Left(), c.image->Top() });
    }
}

TEST_F(ImageTest, APictureMadeInCodeIsClippedOrCentredButNeverScaled)
{
    std::vector<unsigned char> bytes;
    auto* image = new TImage(form);
    image->SetParent(form);
    image->SetBounds(150, 78, 6, 4);
    image->SetPicture(MakePicture(10, 7, bytes));
    ExpectDrawnUnscaled(Render(), image->Picture(), image->BoundsRect(), { 150, 78 });

    image->SetBounds(150, 78, 16, 11);
    image->SetCenter(true);
    ExpectDrawnUnscaled(Render(), image->Picture(), image->BoundsRect(), { 153, 80 });

    image->SetPicture(TPicture());
    ExpectDrawnUnscaled(Render(), image->Picture(), image->BoundsRect(), { 150, 78 });
}

TEST_F(ImageTest, StretchAndTransparencyAreRefusedAndAMissingPictureIsAnError)
{
    TImage& image = *form->Image1;
    EXPECT_THROW(image.SetStretch(true), EInvalidOperation);
    EXPECT_THROW(image.SetTransparent(true), EInvalidOperation);
    EXPECT_NO_THROW(image.SetStretch(false));
    EXPECT_NO_THROW(image.SetTransparent(false));
    EXPECT_FALSE(image.Stretch());
    EXPECT_FALSE(image.Transparent());
    try {
        image.LoadPicture("NO_SUCH_PICTURE");
        FAIL() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource NO_SUCH_PICTURE not found");
    }
    EXPECT_EQ(image.Picture().Width(), 81);
}

} // namespace
} // namespace corvane::test
