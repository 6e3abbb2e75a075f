#pragma once

// The media control interface: one entry point that sends a command to a device, and one that
// turns an error code into a sentence for the user. Devices are chosen from the file's content
// (a WAVE file: the wave device; a Standard MIDI File or an RMID file: the sequencer). The
// command entry point is a thin adapter over the in-process media layer (MediaLayer.h): it reads
// the parameter blocks, refuses wrong calls, and answers with the same codes as the typed calls.
// The constants below (modes, device types, notice outcomes) are those of the typed calls too.
//
// Every command runs on the calling thread and returns when the command is complete, except
// MCI_PLAY and MCI_RESUME without MCI_WAIT, which start the sound and return at once. With
// MCI_NOTIFY the device posts MM_MCINOTIFY to the callback window when the command completes
// (wParam: one of MCI_NOTIFY_*, lParam: the device id). Lengths and positions are milliseconds.
// This header includes nothing of a window system: notices travel through the message queue.

#include <cstdint>

#include "platform/system/Messages.h"

namespace corvane {

using MCIDEVICEID = std::uint32_t; // 0 is never a device
using MCIERROR = std::uint32_t; // 0 is success

// Commands.
inline constexpr std::uint32_t MCI_OPEN = 0x0803;
inline constexpr std::uint32_t MCI_CLOSE = 0x0804;
inline constexpr std::uint32_t MCI_PLAY = 0x0806;
inline constexpr std::uint32_t MCI_SEEK = 0x0807;
inline constexpr std::uint32_t MCI_STOP = 0x0808;
inline constexpr std::uint32_t MCI_PAUSE = 0x0809;
inline constexpr std::uint32_t MCI_GETDEVCAPS = 0x080B;
inline constexpr std::uint32_t MCI_STATUS = 0x0814;
inline constexpr std::uint32_t MCI_RESUME = 0x0855;

// Flags common to every command.
inline constexpr std::uint32_t MCI_NOTIFY = 0x00000001;
inline constexpr std::uint32_t MCI_WAIT = 0x00000002;

// MCI_OPEN flags.
inline constexpr std::uint32_t MCI_OPEN_SHAREABLE = 0x00000100;
inline constexpr std::uint32_t MCI_OPEN_ELEMENT = 0x00000200;
inline constexpr std::uint32_t MCI_OPEN_TYPE = 0x00002000;

// MCI_SEEK flags.
inline constexpr std::uint32_t MCI_SEEK_TO_START = 0x00000100;
inline constexpr std::uint32_t MCI_SEEK_TO_END = 0x00000200;

// MCI_STATUS and MCI_GETDEVCAPS flags and items.
inline constexpr std::uint32_t MCI_STATUS_ITEM = 0x00000100;
inline constexpr std::uint32_t MCI_GETDEVCAPS_ITEM = 0x00000100;

inline constexpr std::uint32_t MCI_STATUS_LENGTH = 0x00000001;
inline constexpr std::uint32_t MCI_STATUS_POSITION = 0x00000002;
inline constexpr std::uint32_t MCI_STATUS_MODE = 0x00000004;
inline constexpr std::uint32_t MCI_STATUS_READY = 0x00000007;
// This platform's own item: 1 while the device holds an open sound output (from Play or Resume
// until the sound has stopped and the output was let go), else 0. A paused or stopped device
// holds none, so it costs nothing while it waits.
inline constexpr std::uint32_t MCI_STATUS_OUTPUT_OPEN = 0x00004001;

inline constexpr std::uint32_t MCI_GETDEVCAPS_CAN_RECORD = 0x00000001;
inline constexpr std::uint32_t MCI_GETDEVCAPS_HAS_AUDIO = 0x00000002;
inline constexpr std::uint32_t MCI_GETDEVCAPS_HAS_VIDEO = 0x00000003;
inline constexpr std::uint32_t MCI_GETDEVCAPS_DEVICE_TYPE = 0x00000004;
inline constexpr std::uint32_t MCI_GETDEVCAPS_CAN_EJECT = 0x00000007;
inline constexpr std::uint32_t MCI_GETDEVCAPS_CAN_PLAY = 0x00000008;

// Device modes reported by MCI_STATUS_MODE.
inline constexpr std::uint32_t MCI_MODE_NOT_READY = 524;
inline constexpr std::uint32_t MCI_MODE_STOP = 525;
inline constexpr std::uint32_t MCI_MODE_PLAY = 526;
inline constexpr std::uint32_t MCI_MODE_RECORD = 527;
inline constexpr std::uint32_t MCI_MODE_SEEK = 528;
inline constexpr std::uint32_t MCI_MODE_PAUSE = 529;
inline constexpr std::uint32_t MCI_MODE_OPEN = 530;

// Device types reported by MCI_GETDEVCAPS_DEVICE_TYPE.
inline constexpr std::uint32_t MCI_DEVTYPE_WAVEFORM_AUDIO = 522;
inline constexpr std::uint32_t MCI_DEVTYPE_SEQUENCER = 523;

// The completion notice and its outcomes.
inline constexpr std::uint32_t MM_MCINOTIFY = 0x03B9;
inline constexpr std::uintptr_t MCI_NOTIFY_SUCCESSFUL = 0x0001;
inline constexpr std::uintptr_t MCI_NOTIFY_SUPERSEDED = 0x0002;
inline constexpr std::uintptr_t MCI_NOTIFY_ABORTED = 0x0004;
inline constexpr std::uintptr_t MCI_NOTIFY_FAILURE = 0x0008;

// The media layer's own message to its end receiver on the GUI thread (MediaDevice.h): a play
// ended by itself; lParam: the device id. It never reaches a callback window.
inline constexpr std::uint32_t kMediaPlayEnded = MM_MCINOTIFY + 0x100;

// Parameter blocks. `callback` is the window that MCI_NOTIFY notices go to.
struct MciGenericParams {
    WindowHandle callback = kNoWindow;
};

struct MciOpenParams {
    WindowHandle callback = kNoWindow;
    MCIDEVICEID deviceId = 0; // out: the new device
    const char* deviceType = nullptr; // with MCI_OPEN_TYPE: "waveaudio" or "sequencer"
    const char* elementName = nullptr; // with MCI_OPEN_ELEMENT: the file's path
};

struct MciPlayParams {
    WindowHandle callback = kNoWindow;
};

struct MciSeekParams {
    WindowHandle callback = kNoWindow;
};

struct MciStatusParams {
    WindowHandle callback = kNoWindow;
    std::uint32_t item = 0; // MCI_STATUS_*
    std::uint32_t value = 0; // out
};

struct MciGetDevCapsParams {
    WindowHandle callback = kNoWindow;
    std::uint32_t item = 0; // MCI_GETDEVCAPS_*
    std::uint32_t value = 0; // out: a flag (0 or 1) or a device type
};

// Sends `command` to `device` (0 for MCI_OPEN). `params` points to the command's parameter
// block (MciOpenParams for MCI_OPEN, MciStatusParams for MCI_STATUS, ...; MciGenericParams for
// the others); it may be null where the command needs no block. Returns 0 or an error code.
MCIERROR mciSendCommandA(MCIDEVICEID device, std::uint32_t command, std::uint32_t flags, void* params);

// Copies the text for `error` into `buffer` (always terminated, cut to fit). False for a
// code that has no text, in which case the buffer holds a sentence saying so.
bool mciGetErrorStringA(MCIERROR error, char* buffer, std::uint32_t length);

} // namespace corvane
