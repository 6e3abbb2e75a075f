/*
 * Builds bitmap data by appending to a byte vector in file order, so the order of the helper calls
 * is the layout itself. Sizes are checked and totals worked out first, because the headers state
 * them ahead of the pixels. Whole files and icon images share the info header, palette and row
 * helpers; an icon image leaves out the file header and adds a mask. Bad input throws
 * std::invalid_argument, and the partly built vector is discarded.
 */
#include "BitmapWriter.h"

#include <stdexcept>

namespace corvane::artwork {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
// 256 entries of blue, green, red and an unused zero byte: 1024 bytes.
constexpr std::uint32_t kPaletteSize = 256 * 4;
// 96 pixels an inch, the density the pictures were drawn for, in pixels a metre.
constexpr std::uint32_t kPixelsPerMetre = 3780;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Low byte first, whatever the machine's own order: 0x1234 becomes 34 12. Bits above the
    // sixteenth are dropped.
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::uint32_t Stride(int width, int bitsPerPixel)
{
    // Rounds a row's bits up to whole 32-bit words, then counts bytes. Five pixels at 24 bits are
    // 120 bits, so 4 words or 16 bytes; 33 mask pixels take 2 words or 8 bytes.
    return (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel) + 31) / 32 * 4;
}

// Must run before the sizes are cast to unsigned, where a negative one would turn huge. The
// largest picture let through, 4096 x 4096 at 24 bits, needs 50,331,648 bytes.
void CheckSize(int width, int height)
{
    // Keeps every size below well inside 32 bits; the artwork is a few dozen pixels a side.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        throw std::invalid_argument("picture size out of range");
    }
}

void PutFileHeader(std::vector<std::uint8_t>& out, std::uint32_t pixelOffset, std::uint32_t fileSize)
{
    // The fields add up to 2 + 4 + 4 + 4 = 14 bytes, which must agree with kFileHeaderSize, since
    // the pixel offset is reckoned from it.
    out.push_back('B');
    out.push_back('M');
    Put32(out, fileSize);
    Put32(out, 0); // Two reserved words.
    Put32(out, pixelOffset);
}

// `storedHeight` is the height the header states: an icon states its colour and mask rows together.
void PutInfoHeader(
    std::vector<std::uint8_t>& out, int width, int storedHeight, int bitsPerPixel, std::uint32_t imageSize)
{
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(storedHeight)); // Positive: rows run from the bottom up.
    Put16(out, 1); // Planes.
    Put16(out, static_cast<std::uint32_t>(bitsPerPixel));
    Put32(out, 0); // No compression.
    Put32(out, imageSize);
    Put32(out, kPixelsPerMetre);
    Put32(out, kPixelsPerMetre);
    Put32(out, bitsPerPixel == 8 ? 256 : 0); // Colours in the palette.
    Put32(out, 0); // All of them matter.
}

void PutPalette(std::vector<std::uint8_t>& out, const IndexedImage& image)
{
    // The callers' offsets count on exactly 1024 bytes here, so the palette must hold 256 entries.
    for (const Rgb& colour : image.palette) {
        out.push_back(colour.b);
        out.push_back(colour.g);
        out.push_back(colour.r);
        out.push_back(0);
    }
}

void PutIndexRows(std::vector<std::uint8_t>& out, const IndexedImage& image)
{
    // Checked before any row is copied; with too few indices the row iterators would run past the
    // end.
    if (image.indices.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        throw std::invalid_argument("image holds the wrong number of pixels");
    }
    // Between 0 and 3 bytes: a width of 30 has a stride of 32 and so 2 bytes of padding.
    const std::uint32_t padding = Stride(image.width, 8) - static_cast<std::uint32_t>(image.width);
    for (int y = image.height - 1; y >= 0; --y) {
        const auto row = image.indices.begin() + static_cast<long>(y) * image.width;
        out.insert(out.end(), row, row + image.width);
        out.insert(out.end(), padding, 0);
    }
}

void PutMaskRows(std::vector<std::uint8_t>& out, const IndexedImage& image)
{
    // A mask of any other length, an empty one included, counts as no mask: every bit stays 0 and
    // the picture is opaque.
    const bool masked = image.transparent.size() == image.indices.size();
    const std::uint32_t stride = Stride(image.width, 1);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            if (masked && image.transparent[static_cast<std::size_t>(y) * image.width + x]) {
                // The leftmost pixel takes the top bit: x = 10 sets 0x20 in byte 1.
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

} // namespace

std::vector<std::uint8_t> BitmapWriter::Rgb24File(const Raster& raster, Rgb background)
{
    CheckSize(raster.Width(), raster.Height());
    const std::uint32_t stride = Stride(raster.Width(), 24);
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(raster.Height());
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
    std::vector<std::uint8_t> out;
    out.reserve(offset + imageSize);
    PutFileHeader(out, offset, offset + imageSize);
    PutInfoHeader(out, raster.Width(), raster.Height(), 24, imageSize);
    for (int y = raster.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < raster.Width(); ++x) {
            const Rgb colour = raster.Over(x, y, background);
            // The format stores blue first.
            out.insert(out.end(), { colour.b, colour.g, colour.r });
        }
        // Pads to the stride: five pixels fill 15 bytes of 16, leaving one zero.
        out.insert(out.end(), stride - static_cast<std::uint32_t>(raster.Width()) * 3, 0);
    }
    return out;
}

std::vector<std::uint8_t> BitmapWriter::Indexed8File(const IndexedImage& image)
{
    CheckSize(image.width, image.height);
    const std::uint32_t imageSize = Stride(image.width, 8) * static_cast<std::uint32_t>(image.height);
    // 14 + 40 + 1024, so the pixels start at byte 1078.
    const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;
    std::vector<std::uint8_t> out;
    out.reserve(offset + imageSize);
    PutFileHeader(out, offset, offset + imageSize);
    PutInfoHeader(out, image.width, image.height, 8, imageSize);
    PutPalette(out, image);
    PutIndexRows(out, image);
    return out;
}

std::vector<std::uint8_t> BitmapWriter::Indexed8IconImage(const IndexedImage& image)
{
    CheckSize(image.width, image.height);
    const auto rows = static_cast<std::uint32_t>(image.height);
    // Colour and mask rows are padded separately: a 32 x 32 icon takes (32 + 4) * 32 = 1152 bytes.
    const std::uint32_t imageSize = (Stride(image.width, 8) + Stride(image.width, 1)) * rows;
    std::vector<std::uint8_t> out;
    out.reserve(kInfoHeaderSize + kPaletteSize + imageSize);
    // Only the stated height is doubled, 64 for a 32-pixel icon; the row helpers go by the image's
    // real height.
    PutInfoHeader(out, image.width, image.height * 2, 8, imageSize);
    PutPalette(out, image);
    PutIndexRows(out, image);
    // Must follow PutIndexRows, whose count check also guarantees that a mask as long as the
    // indices covers every pixel read here.
    PutMaskRows(out, image);
    return out;
}

} // namespace corvane::artwork
