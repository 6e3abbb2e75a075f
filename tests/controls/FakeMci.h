#pragma once

// A scripted media layer for the control tests. The test executable links it in place of the
// real one (it supplies TheMediaLayer), so the tests see every command the media control sends
// and decide what each device reports and which commands fail. Each call is recorded as the
// command-set call it stands for, with its flags (MCI_PLAY with MCI_NOTIFY, for instance).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/media/MediaLayer.h"

namespace corvane::test {

struct MciCall {
    MCIDEVICEID device = 0;
    std::uint32_t command = 0;
    std::uint32_t flags = 0;
    WindowHandle callback = kNoWindow;
    std::uint32_t item = 0; // of MCI_STATUS and MCI_GETDEVCAPS
    std::string element; // of MCI_OPEN
    bool typed = false; // MCI_OPEN named a device type
    bool operator==(const MciCall&) const = default;
};

// What a fake device reports, and the commands it refuses.
struct FakeDevice {
    std::uint32_t mode = MCI_MODE_STOP;
    std::uint32_t position = 0;
    std::uint32_t length = 1000;
    bool canPlay = true;
    std::map<std::uint32_t, MCIERROR> failures; // command -> the error it returns
    WindowHandle notifyTo = kNoWindow; // a pending MCI_NOTIFY's window
};

class FakeMci final : public MediaLayer {
public:
    static FakeMci& Instance();
    // Forgets every device and call; the next open makes a device like `next`.
    void Reset();

    // MediaLayer
    MediaResult<MCIDEVICEID> Open(
        const std::string& path, MediaDeviceKind kind, bool shareable, MediaNotice notice) override;
    MCIERROR Close(MCIDEVICEID device, MediaNotice notice) override;
    MCIERROR Play(MCIDEVICEID device, MediaNotice notice, bool wait) override;
    MCIERROR Resume(MCIDEVICEID device, MediaNotice notice, bool wait) override;
    MCIERROR Pause(MCIDEVICEID device, MediaNotice notice) override;
    MCIERROR Stop(MCIDEVICEID device, MediaNotice notice) override;
    MCIERROR Seek(MCIDEVICEID device, MediaSeekTarget target, MediaNotice notice) override;
    MediaResult<std::uint32_t> Status(MCIDEVICEID device, MediaStatusItem item) override;
    MediaResult<std::uint32_t> Capability(MCIDEVICEID device, MediaCapability item) override;
    // "Scripted media error N".
    std::string ErrorText(MCIERROR error) override;

    // The device that the next MCI_OPEN makes, and the error that open returns instead.
    FakeDevice next;
    MCIERROR openError = 0;
    // The devices now open, by id; ids are never reused.
    std::map<MCIDEVICEID, FakeDevice> devices;
    std::vector<MciCall> calls;

    FakeDevice& Device(MCIDEVICEID id) { return devices.at(id); }
    // The calls made since `from`, without the status and capability queries.
    std::vector<MciCall> Commands(std::size_t from = 0) const;
    // Plays `id` to its end: stopped at the length, with the pending notice posted.
    void FinishPlaying(MCIDEVICEID id);

private:
    void Notify(FakeDevice& device, MCIDEVICEID id, std::uintptr_t outcome);
    // Records the call; the device it names, or null when none is open under that id.
    FakeDevice* Record(
        MCIDEVICEID id, std::uint32_t command, std::uint32_t flags, MediaNotice notice, std::uint32_t item = 0);
    // A transport command: the scripted failure, or `effect` on the device.
    template <class Effect>
    MCIERROR Transport(MCIDEVICEID id, std::uint32_t command, std::uint32_t flags, MediaNotice notice, Effect effect);
    MCIDEVICEID nextId_ = 1;
};

// A short name of a command for test messages ("MCI_PLAY").
std::string CommandName(std::uint32_t command);

} // namespace corvane::test
