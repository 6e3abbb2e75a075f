#pragma once

// Opens the file a device will play and tells from its first bytes which device plays it.
//
// The path is handed to open(2) as it is: no shell, no expansion. It is opened without blocking
// and checked to be a regular file through the descriptor itself, so a FIFO, a folder or a device
// node is refused without ever waiting on it, and nothing can swap the file between the check and
// the read.

#include <cstdint>
#include <string>

#include "platform/media/Mci.h"

namespace corvane {

enum class MediaKind { Wave, Midi };

class FileProbe {
public:
    FileProbe() = default;
    FileProbe(const FileProbe&) = delete;
    FileProbe& operator=(const FileProbe&) = delete;
    ~FileProbe();

    // Opens `path` and reads its kind. Returns 0, or the error that says why it cannot be played:
    // missing, not readable, not a regular file, empty, or neither WAVE nor MIDI.
    MCIERROR Open(const char* path);

    MediaKind Kind() const { return kind_; }
    std::uint64_t Size() const { return size_; }
    // Hands the descriptor over (the caller closes it); -1 when not open or already taken.
    int TakeDescriptor();

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    MediaKind kind_ = MediaKind::Wave;
};

} // namespace corvane
