#include "platform/media/WaveDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/media/MciErrors.h"
#include "platform/media/WaveListCheck.h"

namespace corvane {

namespace {

constexpr int kMaxChannels = 8; // what SDL's output takes

// What the open path holds until the device takes it over: the file's descriptor and
// libsndfile's handle on it, both closed when the open fails (an error found, or the device not
// made).
class OpenWave {
public:
    explicit OpenWave(int fd)
        : fd_(fd)
    {
    }
    OpenWave(const OpenWave&) = delete;
    OpenWave& operator=(const OpenWave&) = delete;
    ~OpenWave()
    {
        if (file_ != nullptr)
            sf_close(file_);
        if (fd_ >= 0)
            ::close(fd_);
    }

    int Descriptor() const { return fd_; }
    SNDFILE* File() const { return file_; }
    void SetFile(SNDFILE* file) { file_ = file; }
    // Lets both go to the device, which closes them from then on.
    void Release()
    {
        fd_ = -1;
        file_ = nullptr;
    }

private:
    int fd_;
    SNDFILE* file_ = nullptr;
};

// The precision of a file's samples as libsndfile decodes them: 16 bits or fewer for the integer
// encodings up to 16 bits and for the codecs that decode to 16 bits; more for the others.
SampleFormat PrecisionOf(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_GSM610:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_G721_32:
    case SF_FORMAT_G723_24:
    case SF_FORMAT_G723_40:
        return SampleFormat::kInt16;
    default:
        return SampleFormat::kFloat32;
    }
}

} // namespace

SNDFILE* WaveDevice::OpenHandle(int fd, SF_INFO& info)
{
    // A header on which libsndfile would never return is refused before it reads a byte, here,
    // where every reading of the header starts (the open, and the rewind of a file that cannot
    // seek, which may find the file rewritten).
    struct stat file { };
    if (::fstat(fd, &file) != 0 || HasWrappingListEntry(fd, static_cast<std::uint64_t>(file.st_size)))
        return nullptr;
    // libsndfile gets its own descriptor, which it closes; ours stays for the next reopen. A
    // dup shares the file offset, so it is put back at the start for libsndfile to read the header.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return nullptr;
    if (::lseek(copy, 0, SEEK_SET) != 0) {
        ::close(copy);
        return nullptr;
    }
    info = SF_INFO {};
    // With close_desc set, libsndfile closes the copy itself, on failure as well.
    return sf_open_fd(copy, SFM_READ, &info, SF_TRUE);
}

MCIERROR WaveDevice::Build(int fd, std::unique_ptr<WaveDevice>& device)
{
    OpenWave open(fd);
    SF_INFO info {};
    open.SetFile(OpenHandle(fd, info));
    if (open.File() == nullptr)
        return MCIERR_INVALID_WAVE;
    const int type = info.format & SF_FORMAT_TYPEMASK;
    if (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX && type != SF_FORMAT_RF64) {
        // The first bytes said WAVE, but libsndfile took the file for something else.
        return MCIERR_INVALID_WAVE;
    }
    if (info.channels < 1 || info.channels > kMaxChannels)
        return MCIERR_WAVE_CHANNELS;
    if (info.samplerate < 1 || info.frames < 0)
        return MCIERR_INVALID_WAVE;
    device.reset(new WaveDevice(open.Descriptor(), open.File(), info));
    open.Release();
    return 0;
}

MCIERROR WaveDevice::Create(int fd, std::unique_ptr<MediaDevice>& device)
{
    std::unique_ptr<WaveDevice> wave;
    if (const MCIERROR error = Build(fd, wave); error != 0)
        return error;
    if (const MCIERROR error = CheckOutput(); error != 0)
        return error;
    device = std::move(wave);
    return 0;
}

MCIERROR WaveDevice::RenderOffline(
    int fd, std::size_t frames, std::vector<float>& first, std::vector<float>& again, int& channels)
{
    first.clear();
    again.clear();
    std::unique_ptr<WaveDevice> wave;
    if (const MCIERROR error = Build(fd, wave); error != 0)
        return error;
    channels = wave->channels_;
    wave->RenderInto(frames, first);
    if (const MCIERROR error = wave->Rewind(); error != 0) {
        first.clear();
        return error;
    }
    wave->RenderInto(frames, again);
    return 0;
}

void WaveDevice::RenderInto(std::size_t frames, std::vector<float>& out)
{
    constexpr std::size_t kPiece = 1024; // frames per audio callback at common rates
    const std::size_t width = static_cast<std::size_t>(channels_);
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(frames, LengthFrames()));
    const std::size_t start = out.size();
    out.resize(start + width * wanted);
    std::size_t done = 0;
    while (done < wanted) {
        const std::size_t piece = std::min(kPiece, wanted - done);
        const std::size_t got = Render(out.data() + start + width * done, piece);
        done += got;
        if (got < piece)
            break; // a short read ends a play with a failure; it ends this pass too
    }
    out.resize(start + width * done);
}

WaveDevice::WaveDevice(int fd, SNDFILE* file, const SF_INFO& info)
    : MediaDevice(static_cast<std::uint64_t>(info.frames), static_cast<std::uint32_t>(info.samplerate), info.channels,
        PrecisionOf(info.format))
    , channels_(info.channels)
    , fd_(fd)
    , file_(file)
    , seekable_(info.seekable != 0)
    , rate_(info.samplerate)
    , format_(info.format)
{
    NoteFileState();
}

namespace {

// The size and modification time of `fd`; false when they cannot be had.
bool FileState(int fd, std::int64_t& size, std::int64_t& modified) noexcept
{
    struct stat file { };
    if (::fstat(fd, &file) != 0)
        return false;
    size = static_cast<std::int64_t>(file.st_size);
    modified = static_cast<std::int64_t>(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec;
    return true;
}

} // namespace

void WaveDevice::NoteFileState()
{
    if (!FileState(fd_, fileSize_, fileModified_))
        fileSize_ = fileModified_ = -1;
}

bool WaveDevice::FileChanged() const noexcept
{
    std::int64_t size = 0, modified = 0;
    return FileState(fd_, size, modified) && (size != fileSize_ || modified != fileModified_);
}

MCIERROR WaveDevice::Reread(std::uint64_t& lengthFrames, bool& changed)
{
    changed = false;
    std::int64_t size = 0, modified = 0;
    if (!FileState(fd_, size, modified))
        return MCIERR_FILE_READ;
    if (size == fileSize_ && modified == fileModified_)
        return 0;
    // Rewritten in place: the frames from here on are read by the new header, or not at all.
    SF_INFO info {};
    SNDFILE* fresh = OpenHandle(fd_, info);
    if (fresh == nullptr)
        return MCIERR_FILE_CHANGED;
    const int type = info.format & SF_FORMAT_TYPEMASK;
    if ((type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX && type != SF_FORMAT_RF64) || info.frames < 0
        || info.samplerate != rate_ || info.channels != channels_ || PrecisionOf(info.format) != PrecisionOf(format_)) {
        sf_close(fresh);
        return MCIERR_FILE_CHANGED;
    }
    sf_close(file_);
    file_ = fresh;
    seekable_ = info.seekable != 0;
    atStart_ = true;
    fileSize_ = size;
    fileModified_ = modified;
    lengthFrames = static_cast<std::uint64_t>(info.frames);
    changed = true;
    return 0;
}

WaveDevice::~WaveDevice()
{
    Close();
    sf_close(file_);
    ::close(fd_);
}

std::size_t WaveDevice::Render(float* out, std::size_t frames) noexcept
{
    atStart_ = false;
    // A short read before the length the header promised is a read error (the file shrank or the
    // disk failed); the caller ends the play with a failure notice.
    const sf_count_t got = sf_readf_float(file_, out, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool WaveDevice::Reposition(std::uint64_t frame) noexcept
{
    if (sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) != static_cast<sf_count_t>(frame))
        return false;
    atStart_ = frame == 0;
    return true;
}

MCIERROR WaveDevice::Rewind()
{
    if (atStart_)
        return 0;
    if (seekable_ && sf_seek(file_, 0, SEEK_SET) == 0) {
        atStart_ = true;
        return 0;
    }
    // GSM and other formats without seeking: read the file again from its first byte.
    SF_INFO info {};
    SNDFILE* fresh = OpenHandle(fd_, info);
    if (fresh == nullptr)
        return MCIERR_FILE_READ;
    sf_close(file_);
    file_ = fresh;
    atStart_ = true;
    return 0;
}

} // namespace corvane
