#pragma once

// The media layer as the controls see it: one typed call a command, each answering with an error
// code of MciErrors.h (0: done) and, where it has one, a value. Devices are chosen from the
// file's content (a WAVE file: the wave device; a Standard MIDI File or an RMID file: the
// sequencer). Lengths and positions are milliseconds.
//
// Every call runs on the calling thread and returns when the command is complete, except Play
// and Resume without `wait`, which start the sound and return at once. A command given a Notice
// that is `wanted` posts MM_MCINOTIFY to its window when the command completes (wParam: one of
// MCI_NOTIFY_*, lParam: the device id). A device id that names no open device (0 included) is
// refused with MCIERR_INVALID_DEVICE_ID. The error codes and their sentences are those of the
// C-shaped entry points in Mci.h, which are a thin adapter over this interface.
//
// Which implementation answers is the program's choice, made by what it links: the devices in
// process (corvane_media, for tests and benchmarks), the player's media module, loaded at the
// first call (corvane_media_loader), or a test's own.

#include <cstdint>
#include <string>

#include "platform/media/Mci.h"
#include "platform/system/Messages.h"

namespace corvane {

// The device an open asks for.
enum class MediaDeviceKind { FromContent, WaveAudio, Sequencer };

// A command's completion notice: posted to `window` when `wanted`. Play and Resume post theirs
// when the play ends (SUCCESSFUL at the end, ABORTED or SUPERSEDED when a later command ends it,
// FAILURE when the output is lost); every other command posts SUCCESSFUL as it returns.
struct MediaNotice {
    WindowHandle window = kNoWindow;
    bool wanted = false;
};

enum class MediaSeekTarget { Start, End };

// The status items: the values are MCI_STATUS_LENGTH and its kin.
enum class MediaStatusItem : std::uint32_t {
    Length = MCI_STATUS_LENGTH,
    Position = MCI_STATUS_POSITION,
    Mode = MCI_STATUS_MODE, // MCI_MODE_*
    Ready = MCI_STATUS_READY, // 1 or 0
    // 1 while the device holds an open sound output (from Play or Resume until the sound has
    // stopped and the output was let go), else 0.
    OutputOpen = MCI_STATUS_OUTPUT_OPEN,
};

// The capabilities: the values are MCI_GETDEVCAPS_CAN_RECORD and its kin.
enum class MediaCapability : std::uint32_t {
    CanRecord = MCI_GETDEVCAPS_CAN_RECORD,
    HasAudio = MCI_GETDEVCAPS_HAS_AUDIO,
    HasVideo = MCI_GETDEVCAPS_HAS_VIDEO,
    DeviceType = MCI_GETDEVCAPS_DEVICE_TYPE, // MCI_DEVTYPE_*
    CanEject = MCI_GETDEVCAPS_CAN_EJECT,
    CanPlay = MCI_GETDEVCAPS_CAN_PLAY,
};

// An answer with a value: `value` holds when `error` is 0, and is 0 otherwise.
template <class T> struct MediaResult {
    MCIERROR error = 0;
    T value {};
    bool Ok() const { return error == 0; }
};

class MediaLayer {
public:
    virtual ~MediaLayer() = default;

    // Opens a device of `kind` for the file at `path`, waiting; its notice is SUCCESSFUL on
    // success. The new device's id, which is never 0 and never reused.
    virtual MediaResult<MCIDEVICEID> Open(
        const std::string& path, MediaDeviceKind kind, bool shareable, MediaNotice notice)
        = 0;
    // Stops and closes the device, waiting; a notice pending from its play is ABORTED. Its id
    // names nothing afterwards.
    virtual MCIERROR Close(MCIDEVICEID device, MediaNotice notice) = 0;
    // Starts playing from the current position (Resume: from where Pause held it); with `wait`,
    // returns only once the play has ended.
    virtual MCIERROR Play(MCIDEVICEID device, MediaNotice notice, bool wait) = 0;
    virtual MCIERROR Resume(MCIDEVICEID device, MediaNotice notice, bool wait) = 0;
    // Holds the sound where it is; nothing when not playing.
    virtual MCIERROR Pause(MCIDEVICEID device, MediaNotice notice) = 0;
    // Stops the sound and leaves the position where it stopped.
    virtual MCIERROR Stop(MCIDEVICEID device, MediaNotice notice) = 0;
    // Stops and moves to the first frame, or past the last one.
    virtual MCIERROR Seek(MCIDEVICEID device, MediaSeekTarget target, MediaNotice notice) = 0;
    // Reads a status item without waiting for the sound.
    virtual MediaResult<std::uint32_t> Status(MCIDEVICEID device, MediaStatusItem item) = 0;
    // Reads a capability: a flag (0 or 1) or, for DeviceType, MCI_DEVTYPE_*.
    virtual MediaResult<std::uint32_t> Capability(MCIDEVICEID device, MediaCapability item) = 0;
    // The sentence for `error`, for the user; a sentence saying so for a code that has none.
    virtual std::string ErrorText(MCIERROR error) = 0;
};

// The media layer the program links (see above).
MediaLayer& TheMediaLayer();

} // namespace corvane
