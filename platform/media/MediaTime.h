#pragma once

// Arithmetic on sample frames and milliseconds that saturates instead of overflowing: a hostile
// file may describe a sound of millions of years, and its length must still come out as the
// largest value rather than as a small wrapped one.

#include <cstdint>
#include <limits>

namespace corvane {

inline constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > kMaxU64 - b ? kMaxU64 : a + b; }

constexpr std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b)
{
    return (a != 0 && b > kMaxU64 / a) ? kMaxU64 : a * b;
}

// floor(frames * 1000 / rate) as a 32-bit count of milliseconds, the largest value when it does
// not fit. A rate of 0 gives 0.
constexpr std::uint32_t FramesToMilliseconds(std::uint64_t frames, std::uint32_t rate)
{
    if (rate == 0)
        return 0;
    const std::uint64_t seconds = frames / rate;
    const std::uint64_t rest = frames % rate;
    if (seconds > std::numeric_limits<std::uint32_t>::max() / 1000)
        return std::numeric_limits<std::uint32_t>::max();
    const std::uint64_t ms = seconds * 1000 + rest * 1000 / rate;
    return ms > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                          : static_cast<std::uint32_t>(ms);
}

// floor(numerator * rate / denominator), saturating; a denominator of 0 gives 0. Used to turn a
// time held as a fraction of a second (the sequencer's tempo map) into frames without rounding
// drift.
constexpr std::uint64_t ScaleToFrames(std::uint64_t numerator, std::uint64_t denominator, std::uint32_t rate)
{
    if (denominator == 0)
        return 0;
    const std::uint64_t whole = SaturatingMul(numerator / denominator, rate);
    // rest < denominator; the product fits while denominator * rate does, which the callers ensure.
    const std::uint64_t rest = (numerator % denominator) * rate / denominator;
    return SaturatingAdd(whole, rest);
}

} // namespace corvane
