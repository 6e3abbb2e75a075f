#pragma once

#include <cstdint>
#include <vector>

#include "IndexedImage.h"

namespace corvane::artwork {

// Encodes an icon file that holds exactly one 8-bit image: the 6-byte directory header, one
// 16-byte directory entry, and the image as BitmapWriter::Indexed8IconImage stores it.
class IconWriter {
public:
    // The whole file. Throws std::invalid_argument for an image wider or taller than 256
    // pixels, which a directory entry cannot state.
    static std::vector<std::uint8_t> SingleImageFile(const IndexedImage& image);
};

} // namespace corvane::artwork
