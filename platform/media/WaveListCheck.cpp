#include "platform/media/WaveListCheck.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace corvane {

namespace {

constexpr std::uint64_t kFourGiB = std::uint64_t { 1 } << 32;

// Reads the file's 32-bit words through a window of its bytes, so that a walk over many small
// chunks costs one pread per window rather than one per word.
class WordReader {
public:
    WordReader(int fd, std::uint64_t size, bool bigEndian)
        : fd_(fd)
        , size_(size)
        , bigEndian_(bigEndian)
    {
    }

    bool Tag(std::uint64_t at, char (&out)[4])
    {
        const unsigned char* bytes = Bytes(at);
        if (bytes == nullptr)
            return false;
        std::memcpy(out, bytes, 4);
        return true;
    }
    bool Word(std::uint64_t at, std::uint32_t& out)
    {
        const unsigned char* b = Bytes(at);
        if (b == nullptr)
            return false;
        out = bigEndian_
            ? (std::uint32_t { b[0] } << 24) | (std::uint32_t { b[1] } << 16) | (std::uint32_t { b[2] } << 8) | b[3]
            : (std::uint32_t { b[3] } << 24) | (std::uint32_t { b[2] } << 16) | (std::uint32_t { b[1] } << 8) | b[0];
        return true;
    }

private:
    // The four bytes at `at`, or null past the end or on a read error.
    const unsigned char* Bytes(std::uint64_t at)
    {
        if (at + 4 > size_)
            return nullptr;
        if (at < start_ || at + 4 > start_ + filled_) {
            start_ = at;
            filled_ = 0;
            while (filled_ < sizeof window_) {
                const ssize_t got
                    = ::pread(fd_, window_ + filled_, sizeof window_ - filled_, static_cast<off_t>(start_ + filled_));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                filled_ += static_cast<std::size_t>(got);
            }
            if (filled_ < 4)
                return nullptr;
        }
        return window_ + (at - start_);
    }

    int fd_;
    std::uint64_t size_;
    bool bigEndian_;
    std::uint64_t start_ = 0;
    std::size_t filled_ = 0;
    unsigned char window_[16384];
};

bool Is(const char (&tag)[4], const char* name) { return std::memcmp(tag, name, 4) == 0; }

bool IsTextEntry(const char (&tag)[4])
{
    static const char* const kTexts[] = { "ISFT", "ICOP", "IARL", "IART", "ICMT", "ICRD", "IENG", "IGNR", "INAM",
        "IPRD", "ISBJ", "ISRC", "IAUT", "ITRK" };
    for (const char* text : kTexts)
        if (Is(tag, text))
            return true;
    return false;
}

// libsndfile's walk of the entries of a chunk whose content starts at `start` and whose size
// says `declared`, with its 32-bit count; true when an entry would wrap the count.
bool EntryWraps(WordReader& file, std::uint64_t start, std::uint32_t declared, std::uint64_t size)
{
    // A chunk that says it runs past the end of the file is read to the end of the file; one of
    // at most 8 bytes is skipped whole.
    std::uint64_t length = declared;
    if (length <= 8)
        return false;
    if (start + length > size)
        length = size - start;
    std::uint64_t read = 0; // what libsndfile's count holds, without its wrapping
    while (read < length) {
        char tag[4];
        if (!file.Tag(start + read, tag))
            return false;
        read += 4;
        if (Is(tag, "INFO") || Is(tag, "adtl"))
            continue; // a marker with no size
        if (Is(tag, "data") || std::memcmp(tag, "\0\0\0\0", 4) == 0 || Is(tag, "exif"))
            return false; // libsndfile leaves the chunk here, or goes on in its own way
        std::uint32_t entry = 0;
        if (!file.Word(start + read, entry))
            return false;
        read += 4;
        if (Is(tag, "labl")) {
            // A label's size counts its 4-byte id, read with it.
            read += 4;
            entry -= 4;
        }
        entry += entry & 1; // in 32 bits, as libsndfile pads it
        const bool text = IsTextEntry(tag) || Is(tag, "labl");
        if ((text && entry >= 2048) || (Is(tag, "labl") && entry == 0))
            return false; // too big for libsndfile's buffer, or an empty label: it leaves the chunk
        if (Is(tag, "DISP") || Is(tag, "ltxt") || Is(tag, "note"))
            return false; // libsndfile leaves the chunk after these
        if (read + entry >= kFourGiB && ((read + entry) & 0xFFFFFFFFu) <= length)
            return true;
        if (read + entry > length)
            return false; // too big: libsndfile skips the rest of the chunk
        read += entry;
    }
    return false;
}

// Every offset in [from, to) where a LIST or INFO tag stands, as libsndfile's header reader may
// come to read one there: it does not always step from chunk to chunk as their sizes say (a
// "fact" chunk, for one, is read for its 4-byte count whatever its size says).
bool AnyTagWraps(WordReader& file, std::uint64_t from, std::uint64_t to, std::uint64_t size)
{
    for (std::uint64_t at = from; at + 8 <= to; ++at) {
        char tag[4];
        std::uint32_t chunk = 0;
        if (!file.Tag(at, tag))
            return false;
        if ((Is(tag, "LIST") || Is(tag, "INFO")) && file.Word(at + 4, chunk) && EntryWraps(file, at + 8, chunk, size))
            return true;
    }
    return false;
}

} // namespace

bool HasWrappingListEntry(int fd, std::uint64_t size)
{
    char form[4];
    WordReader probe(fd, size, false);
    if (!probe.Tag(0, form))
        return false;
    WordReader file(fd, size, Is(form, "RIFX"));
    // The chunks follow the 12 bytes of the form's own header, each padded to an even size. The
    // walk checks each LIST and INFO chunk and finds where the sound's data lies; every other
    // byte, up to kScanned before the data and after it, is then looked at as a possible tag.
    constexpr std::uint64_t kScanned = 1 << 20;
    std::uint64_t dataSize = 0; // RF64: the data chunk's size, from its ds64 chunk
    std::uint64_t dataStart = size, dataEnd = size;
    for (std::uint64_t at = 12; at + 8 <= size;) {
        char tag[4];
        std::uint32_t chunk = 0;
        if (!file.Tag(at, tag) || !file.Word(at + 4, chunk))
            break;
        if ((Is(tag, "LIST") || Is(tag, "INFO")) && EntryWraps(file, at + 8, chunk, size))
            return true;
        std::uint64_t skip = chunk;
        if (Is(tag, "ds64")) {
            std::uint32_t low = 0, high = 0;
            if (file.Word(at + 16, low) && file.Word(at + 20, high))
                dataSize = (std::uint64_t { high } << 32) | low;
        } else if (Is(tag, "data") && dataStart == size) {
            if (Is(form, "RF64") && chunk == 0xFFFFFFFFu)
                skip = dataSize;
            dataStart = at;
            dataEnd = std::min(size, at + 8 + skip + (skip & 1));
        }
        at += 8 + skip + (skip & 1);
    }
    return AnyTagWraps(file, 12, std::min(dataStart, std::uint64_t { 12 } + kScanned), size)
        || AnyTagWraps(file, dataEnd, std::min(size, dataEnd + kScanned), size);
}

} // namespace corvane
