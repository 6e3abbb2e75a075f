#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Rgb.h"

namespace corvane::artwork {

// An 8-bit image: a full 256-entry palette and one palette index a pixel, rows from the top.
// `transparent` is empty for an opaque picture; an icon holds one flag a pixel for its mask.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::array<Rgb, 256> palette {};
    std::vector<std::uint8_t> indices;
    std::vector<bool> transparent;
};

} // namespace corvane::artwork
