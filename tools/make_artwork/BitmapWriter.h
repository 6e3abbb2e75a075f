#pragma once

#include <cstdint>
#include <vector>

#include "IndexedImage.h"
#include "Raster.h"

namespace corvane::artwork {

// Encodes pictures as uncompressed BMP: a 14-byte file header, a 40-byte BITMAPINFOHEADER, the
// palette for 8-bit images, then the rows from the bottom up, each padded to 4 bytes. All the
// numbers are little-endian, as the format requires on every machine.
class BitmapWriter {
public:
    // A whole 24-bit file of `raster`, its pixels laid over `background` so the file is opaque.
    static std::vector<std::uint8_t> Rgb24File(const Raster& raster, Rgb background);

    // A whole 8-bit file of `image` with all 256 palette entries written. The mask is ignored.
    static std::vector<std::uint8_t> Indexed8File(const IndexedImage& image);

    // The image as an icon stores it: the info header with twice the height, the palette, the
    // colour rows and then the 1-bit mask rows (1 = transparent). Transparent pixels should use
    // a black entry so that the colour rows add nothing to what shows through.
    static std::vector<std::uint8_t> Indexed8IconImage(const IndexedImage& image);
};

} // namespace corvane::artwork
