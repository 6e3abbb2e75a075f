#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "Rgb.h"

namespace corvane::artwork {

// A 256-colour palette made for one drawing. The colours the drawing was designed with come
// first and exactly; a median cut of the drawing's own pixels fills the remaining entries, so the
// anti-aliased edges and gradients keep their look without any dithering. Entries that a small
// drawing leaves free hold a grey ramp, so all 256 are always meaningful.
class Palette {
public:
    static constexpr int kSize = 256;

    // Builds the palette. Fixed colours beyond 256 are dropped; an empty pixel list leaves
    // everything after the fixed colours to the grey ramp.
    Palette(std::span<const Rgb> fixed, std::span<const Rgb> pixels);

    const std::array<Rgb, kSize>& Entries() const { return entries_; }

    // The index of the entry nearest to `colour` (the first one on a tie): an exact entry when
    // the colour is in the palette.
    std::uint8_t IndexOf(Rgb colour) const;

private:
    std::array<Rgb, kSize> entries_ {};
};

} // namespace corvane::artwork
