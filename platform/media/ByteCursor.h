#pragma once

// A read cursor over a bounded span of bytes, for the MIDI file reader. Every read checks what is
// left and fails instead of passing the end, so a length in a file can never send it outside.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace corvane {

class ByteCursor {
public:
    ByteCursor(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , left_(size)
    {
    }
    bool Empty() const { return left_ == 0; }
    std::size_t Left() const { return left_; }
    const std::uint8_t* Here() const { return data_; }

    bool Byte(std::uint8_t& out)
    {
        if (left_ == 0)
            return false;
        out = *data_++;
        --left_;
        return true;
    }
    bool Tag(const char* tag) const { return left_ >= 4 && std::memcmp(data_, tag, 4) == 0; }
    bool BigEndian(std::size_t bytes, std::uint32_t& out)
    {
        out = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b))
                return false;
            out = (out << 8) | b;
        }
        return true;
    }
    bool LittleEndian32(std::uint32_t& out)
    {
        std::uint32_t v = 0;
        if (!BigEndian(4, v))
            return false;
        out = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
        return true;
    }
    // The file format's variable-length number: at most four bytes of seven bits each.
    bool VarLen(std::uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b))
                return false;
            out = (out << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool Take(std::size_t bytes, ByteCursor& out)
    {
        if (bytes > left_)
            return false;
        out = ByteCursor(data_, bytes);
        data_ += bytes;
        left_ -= bytes;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t left_;
};

} // namespace corvane
