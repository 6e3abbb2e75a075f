#pragma once

// A scripted media control interface for the control tests. It stands in for the real media
// layer at link time (the test executable defines mciSendCommandA and mciGetErrorStringA
// itself), so the tests see every command the media control sends, with its flags, and decide
// what each device reports and which commands fail.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/media/Mci.h"

namespace corvane::testing {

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

class FakeMci {
public:
    static FakeMci& Instance();
    // Forgets every device and call; the next open makes a device like `next`.
    void Reset();

    MCIERROR Send(MCIDEVICEID device, std::uint32_t command, std::uint32_t flags, void* params);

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
    MCIDEVICEID nextId_ = 1;
};

// A short name of a command for test messages ("MCI_PLAY").
std::string CommandName(std::uint32_t command);

} // namespace corvane::testing
