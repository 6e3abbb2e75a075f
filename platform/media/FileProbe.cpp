/*
 * Decides whether a path can be played and as which kind: the file is opened, checked through its
 * descriptor, then sorted by its first twelve bytes. The descriptor stays with the probe, whose
 * destructor closes it, also after a failed check, unless TakeDescriptor has handed it over.
 */
#include "platform/media/FileProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/media/MciErrors.h"

namespace corvane {

namespace {

MCIERROR ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return MCIERR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return MCIERR_FILE_ACCESS_DENIED;
    case ENXIO:
    case ENODEV:
    case EISDIR:
        return MCIERR_NOT_A_FILE;
    default:
        return MCIERR_FILE_READ;
    }
}

bool Is(const unsigned char* bytes, const char* tag) { return std::memcmp(bytes, tag, 4) == 0; }

} // namespace

FileProbe::~FileProbe()
{
    if (fd_ >= 0)
        ::close(fd_);
}

MCIERROR FileProbe::Open(const char* path)
{
    if (path == nullptr || *path == '\0')
        return MCIERR_MISSING_ELEMENT;
    // O_NONBLOCK keeps open(2) of a FIFO without a writer from waiting forever; O_NOCTTY keeps a
    // terminal from becoming ours. Neither matters for the regular file we go on to read.
    fd_ = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        return ErrorFromErrno(errno);
    struct stat info { };
    if (::fstat(fd_, &info) != 0)
        return ErrorFromErrno(errno);
    if (!S_ISREG(info.st_mode))
        return MCIERR_NOT_A_FILE;
    // Non-blocking mode was only for the open, so whoever takes the descriptor gets it in blocking
    // mode.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    if (info.st_size <= 0)
        return MCIERR_FILE_EMPTY;
    size_ = static_cast<std::uint64_t>(info.st_size);

    unsigned char head[12] = {};
    ssize_t got = 0;
    // pread leaves the file offset at 0, so the descriptor's next owner still reads from the
    // start. A signal may interrupt it, hence the retry.
    do {
        got = ::pread(fd_, head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return MCIERR_FILE_READ;
    if (got >= 4 && Is(head, "MThd")) {
        kind_ = MediaKind::Midi;
        return 0;
    }
    // These containers need all 12 bytes: the tag in bytes 0 to 3, a size in 4 to 7, the form type
    // in 8 to 11. A 10-byte file starting with RIFF is therefore unrecognized.
    if (got == 12 && (Is(head, "RIFF") || Is(head, "RIFX") || Is(head, "RF64"))) {
        if (Is(head + 8, "WAVE")) {
            kind_ = MediaKind::Wave;
            return 0;
        }
        if (Is(head, "RIFF") && Is(head + 8, "RMID")) {
            kind_ = MediaKind::Midi;
            return 0;
        }
    }
    return MCIERR_UNRECOGNIZED_FORMAT;
}

int FileProbe::TakeDescriptor()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

} // namespace corvane
