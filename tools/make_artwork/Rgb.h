#pragma once

#include <compare>
#include <cstdint>

namespace corvane::artwork {

// One opaque colour with 8 bits a channel, as the BMP and ICO files store it.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr auto operator<=>(const Rgb&, const Rgb&) = default;
};

} // namespace corvane::artwork
