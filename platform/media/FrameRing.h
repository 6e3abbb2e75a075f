#pragma once

// The last frames a device gave to its output, from which the frames not yet heard are given again
// to the next stream. Frame n sits at n modulo the ring's size. A kInt16 sound is kept as the
// 16-bit samples it is, in half the memory of floats and without loss.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media/AudioOutput.h"

namespace corvane {

class FrameRing {
public:
    // Makes room for `frames` frames of `width` samples (may throw std::bad_alloc).
    void Reset(std::size_t frames, std::size_t width, SampleFormat format)
    {
        Clear();
        if (format == SampleFormat::kInt16)
            shorts_.resize(frames * width);
        else
            floats_.resize(frames * width);
        frames_ = frames;
        width_ = width;
        format_ = format;
    }
    // Resets this ring to hold `count` frames of `ring`, from its frame `at` on, as frames 0
    // onwards (may throw std::bad_alloc).
    void Keep(const FrameRing& ring, std::uint64_t at, std::size_t count)
    {
        Reset(count, ring.width_, ring.format_);
        for (std::size_t i = 0; i < count; ++i) {
            const auto from = static_cast<std::ptrdiff_t>(ring.Slot(at + i));
            const auto to = static_cast<std::ptrdiff_t>(i * width_);
            if (format_ == SampleFormat::kFloat32)
                std::copy_n(ring.floats_.begin() + from, width_, floats_.begin() + to);
            else
                std::copy_n(ring.shorts_.begin() + from, width_, shorts_.begin() + to);
        }
    }
    // Gives the memory back.
    void Clear() noexcept
    {
        floats_ = {};
        shorts_ = {};
        frames_ = 0;
    }
    std::size_t Frames() const { return frames_; }

    // Keeps `count` frames from `from` as frames `at` onwards.
    void Put(std::uint64_t at, const float* from, std::size_t count) noexcept
    {
        for (std::size_t i = 0; i < count; ++i, from += width_) {
            const std::size_t slot = Slot(at + i);
            if (format_ == SampleFormat::kFloat32)
                std::copy_n(from, width_, floats_.begin() + static_cast<std::ptrdiff_t>(slot));
            else
                std::transform(from, from + width_, shorts_.begin() + static_cast<std::ptrdiff_t>(slot), ToInt16);
        }
    }
    // Writes `count` frames from frame `at` onwards into `to`.
    void Get(std::uint64_t at, float* to, std::size_t count) const noexcept
    {
        for (std::size_t i = 0; i < count; ++i, to += width_) {
            const std::size_t slot = Slot(at + i);
            if (format_ == SampleFormat::kFloat32)
                std::copy_n(floats_.begin() + static_cast<std::ptrdiff_t>(slot), width_, to);
            else
                std::transform(shorts_.begin() + static_cast<std::ptrdiff_t>(slot),
                    shorts_.begin() + static_cast<std::ptrdiff_t>(slot + width_), to, FromInt16);
        }
    }

private:
    std::size_t Slot(std::uint64_t frame) const { return static_cast<std::size_t>(frame % frames_) * width_; }

    std::size_t frames_ = 0;
    std::size_t width_ = 0;
    SampleFormat format_ = SampleFormat::kFloat32;
    std::vector<float> floats_;
    std::vector<std::int16_t> shorts_;
};

} // namespace corvane
