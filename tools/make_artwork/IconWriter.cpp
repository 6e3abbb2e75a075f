#include "IconWriter.h"

#include <stdexcept>

#include "BitmapWriter.h"

namespace corvane::artwork {

namespace {

constexpr std::uint32_t kDirectorySize = 6;
constexpr std::uint32_t kEntrySize = 16;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A directory entry states sizes in one byte, where 0 stands for 256.
std::uint8_t EntrySize(int pixels)
{
    if (pixels <= 0 || pixels > 256) {
        throw std::invalid_argument("icon size out of range");
    }
    return static_cast<std::uint8_t>(pixels & 0xFF);
}

} // namespace

std::vector<std::uint8_t> IconWriter::SingleImageFile(const IndexedImage& image)
{
    const std::uint8_t width = EntrySize(image.width);
    const std::uint8_t height = EntrySize(image.height);
    const std::vector<std::uint8_t> body = BitmapWriter::Indexed8IconImage(image);

    std::vector<std::uint8_t> out;
    out.reserve(kDirectorySize + kEntrySize + body.size());
    Put16(out, 0); // Reserved.
    Put16(out, 1); // The file is an icon, not a cursor.
    Put16(out, 1); // One image.

    out.push_back(width);
    out.push_back(height);
    out.push_back(0); // Colour count: 0 for 256 colours, which a byte cannot state.
    out.push_back(0); // Reserved.
    Put16(out, 1); // Planes.
    Put16(out, 8); // Bits a pixel.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    Put32(out, kDirectorySize + kEntrySize); // The image follows the single entry.

    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace corvane::artwork
