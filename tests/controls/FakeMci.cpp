#include "tests/controls/FakeMci.h"

#include <cstdio>
#include <cstring>

#include "platform/system/MessageQueue.h"

namespace corvane {
namespace testing {

FakeMci& FakeMci::Instance()
{
    static FakeMci instance;
    return instance;
}

void FakeMci::Reset()
{
    next = FakeDevice {};
    openError = 0;
    devices.clear();
    calls.clear();
}

std::vector<MciCall> FakeMci::Commands(std::size_t from) const
{
    std::vector<MciCall> commands;
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].command != MCI_STATUS && calls[i].command != MCI_GETDEVCAPS)
            commands.push_back(calls[i]);
    return commands;
}

void FakeMci::Notify(FakeDevice& device, MCIDEVICEID id, std::uintptr_t outcome)
{
    if (device.notifyTo != kNoWindow)
        PostMessage(device.notifyTo, MM_MCINOTIFY, outcome, static_cast<std::intptr_t>(id));
    device.notifyTo = kNoWindow;
}

void FakeMci::FinishPlaying(MCIDEVICEID id)
{
    FakeDevice& device = Device(id);
    device.mode = MCI_MODE_STOP;
    device.position = device.length;
    Notify(device, id, MCI_NOTIFY_SUCCESSFUL);
}

MCIERROR FakeMci::Send(MCIDEVICEID id, std::uint32_t command, std::uint32_t flags, void* params)
{
    // Each command is read through the parameter block the interface names for it.
    MciCall call;
    call.device = id;
    call.command = command;
    call.flags = flags;
    if (command == MCI_OPEN) {
        const auto* open = static_cast<MciOpenParams*>(params);
        call.callback = open->callback;
        call.element = open->elementName ? open->elementName : "";
        call.typed = (flags & MCI_OPEN_TYPE) != 0;
    } else if (command == MCI_STATUS) {
        call.callback = static_cast<MciStatusParams*>(params)->callback;
        call.item = static_cast<MciStatusParams*>(params)->item;
    } else if (command == MCI_GETDEVCAPS) {
        call.callback = static_cast<MciGetDevCapsParams*>(params)->callback;
        call.item = static_cast<MciGetDevCapsParams*>(params)->item;
    } else if (command == MCI_PLAY) {
        call.callback = static_cast<MciPlayParams*>(params)->callback;
    } else if (command == MCI_SEEK) {
        call.callback = static_cast<MciSeekParams*>(params)->callback;
    } else {
        call.callback = static_cast<MciGenericParams*>(params)->callback;
    }
    calls.push_back(call);

    if (command == MCI_OPEN) {
        if (openError)
            return openError;
        const MCIDEVICEID made = nextId_++;
        devices[made] = next;
        static_cast<MciOpenParams*>(params)->deviceId = made;
        return 0;
    }
    const auto found = devices.find(id);
    if (found == devices.end())
        return 1; // any non-zero code: the interface refuses an unknown device
    FakeDevice& device = found->second;
    if (const auto failure = device.failures.find(command); failure != device.failures.end())
        return failure->second;
    switch (command) {
    case MCI_CLOSE:
        Notify(device, id, MCI_NOTIFY_ABORTED);
        devices.erase(found);
        return 0;
    case MCI_PLAY:
    case MCI_RESUME:
        Notify(device, id, MCI_NOTIFY_SUPERSEDED);
        device.mode = MCI_MODE_PLAY;
        if (flags & MCI_NOTIFY)
            device.notifyTo = call.callback;
        return 0;
    case MCI_PAUSE:
        Notify(device, id, MCI_NOTIFY_ABORTED);
        device.mode = MCI_MODE_PAUSE;
        return 0;
    case MCI_STOP:
        Notify(device, id, MCI_NOTIFY_ABORTED);
        device.mode = MCI_MODE_STOP;
        return 0;
    case MCI_SEEK:
        Notify(device, id, MCI_NOTIFY_ABORTED);
        device.mode = MCI_MODE_STOP;
        device.position = (flags & MCI_SEEK_TO_START) ? 0 : device.length;
        return 0;
    case MCI_STATUS: {
        auto* status = static_cast<MciStatusParams*>(params);
        status->value = call.item == MCI_STATUS_MODE ? device.mode
            : call.item == MCI_STATUS_POSITION       ? device.position
            : call.item == MCI_STATUS_LENGTH         ? device.length
                                                     : 0;
        return 0;
    }
    case MCI_GETDEVCAPS:
        static_cast<MciGetDevCapsParams*>(params)->value = call.item == MCI_GETDEVCAPS_CAN_PLAY && device.canPlay;
        return 0;
    default:
        return 2;
    }
}

std::string CommandName(std::uint32_t command)
{
    switch (command) {
    case MCI_OPEN:
        return "MCI_OPEN";
    case MCI_CLOSE:
        return "MCI_CLOSE";
    case MCI_PLAY:
        return "MCI_PLAY";
    case MCI_SEEK:
        return "MCI_SEEK";
    case MCI_STOP:
        return "MCI_STOP";
    case MCI_PAUSE:
        return "MCI_PAUSE";
    case MCI_RESUME:
        return "MCI_RESUME";
    case MCI_STATUS:
        return "MCI_STATUS";
    case MCI_GETDEVCAPS:
        return "MCI_GETDEVCAPS";
    default:
        return std::to_string(command);
    }
}

} // namespace testing

MCIERROR mciSendCommandA(MCIDEVICEID device, std::uint32_t command, std::uint32_t flags, void* params)
{
    return testing::FakeMci::Instance().Send(device, command, flags, params);
}

bool mciGetErrorStringA(MCIERROR error, char* buffer, std::uint32_t length)
{
    std::snprintf(buffer, length, "Scripted media error %u", static_cast<unsigned>(error));
    return true;
}

} // namespace corvane
