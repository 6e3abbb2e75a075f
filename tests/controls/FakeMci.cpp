/*
 * Answers media commands from memory: a call is logged, the device it names is looked up, and then
 * either a scripted error is returned or the device's state is changed or read. Open copies the
 * template `next` under a fresh id, and the transport commands share one helper that takes their
 * change as a lambda. A pending notice is kept in its device and posted when playing finishes or a
 * later command cuts it short.
 */
#include "tests/controls/FakeMci.h"

#include <cstdio>
#include <cstring>

#include "platform/system/MessageQueue.h"

namespace corvane {
namespace test {

FakeMci& FakeMci::Instance()
{
    // Built on first use and kept until the program ends, so scripts, devices and calls carry over
    // between tests unless Reset is called.
    static FakeMci instance;
    return instance;
}

void FakeMci::Reset()
{
    next = FakeDevice {};
    openError = 0;
    // Devices go without posting their pending notices. nextId_ is left alone, so an id kept from
    // before the reset cannot name a later device.
    devices.clear();
    calls.clear();
}

std::vector<MciCall> FakeMci::Commands(std::size_t from) const
{
    std::vector<MciCall> commands;
    // A test can note calls.size() before an action and pass it here to get only that action's
    // commands; a `from` at or past the end gives an empty list.
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].command != MCI_STATUS && calls[i].command != MCI_GETDEVCAPS)
            commands.push_back(calls[i]);
    return commands;
}

void FakeMci::Notify(FakeDevice& device, MCIDEVICEID id, std::uintptr_t outcome)
{
    if (device.notifyTo != kNoWindow)
        PostMessage(device.notifyTo, MM_MCINOTIFY, outcome, static_cast<std::intptr_t>(id));
    // One request gives at most one notice: after FinishPlaying has posted success, a Stop posts
    // nothing more.
    device.notifyTo = kNoWindow;
}

void FakeMci::FinishPlaying(MCIDEVICEID id)
{
    // Throws std::out_of_range when `id` is not open. Nothing is logged, because the device
    // reaches its end without a command.
    FakeDevice& device = Device(id);
    device.mode = MCI_MODE_STOP;
    device.position = device.length;
    Notify(device, id, MCI_NOTIFY_SUCCESSFUL);
}

namespace {

std::uint32_t NotifyFlag(MediaNotice notice) { return notice.wanted ? MCI_NOTIFY : 0; }

} // namespace

FakeDevice* FakeMci::Record(
    MCIDEVICEID id, std::uint32_t command, std::uint32_t flags, MediaNotice notice, std::uint32_t item)
{
    MciCall call;
    call.device = id;
    call.command = command;
    call.flags = flags;
    call.callback = notice.window;
    call.item = item;
    // Logged before the lookup, so commands that are refused or scripted to fail still appear in
    // `calls`.
    calls.push_back(call);
    const auto found = devices.find(id);
    return found == devices.end() ? nullptr : &found->second;
}

MediaResult<MCIDEVICEID> FakeMci::Open(
    const std::string& path, MediaDeviceKind kind, bool shareable, MediaNotice notice)
{
    std::uint32_t flags = MCI_OPEN_ELEMENT | MCI_WAIT | NotifyFlag(notice);
    if (kind != MediaDeviceKind::FromContent)
        flags |= MCI_OPEN_TYPE;
    if (shareable)
        flags |= MCI_OPEN_SHAREABLE;
    // There is no device yet, so the call is logged under id 0, which no device has because ids
    // start at 1. The two lines after it complete this same entry, so nothing else may be logged
    // in between.
    Record(0, MCI_OPEN, flags, notice);
    calls.back().element = path;
    calls.back().typed = kind != MediaDeviceKind::FromContent;
    // A failed open uses up no id and makes no device.
    if (openError)
        return { openError };
    const MCIDEVICEID made = nextId_++;
    // A copy: changing `next` later leaves this device as it is, and further opens start from the
    // same template.
    devices[made] = next;
    return { 0, made };
}

template <class Effect>
MCIERROR FakeMci::Transport(
    MCIDEVICEID id, std::uint32_t command, std::uint32_t flags, MediaNotice notice, Effect effect)
{
    FakeDevice* device = Record(id, command, flags, notice);
    if (!device)
        return 1; // any non-zero code: the layer refuses an unknown device
    // Any entry stops the effect, even one whose error is 0. The device then keeps its mode,
    // position and pending notice.
    if (const auto failure = device->failures.find(command); failure != device->failures.end())
        return failure->second;
    // The effect may erase the device, as Close does, so `device` must not be used after this
    // call.
    effect(*device);
    return 0;
}

MCIERROR FakeMci::Close(MCIDEVICEID id, MediaNotice notice)
{
    return Transport(id, MCI_CLOSE, MCI_WAIT | NotifyFlag(notice), notice, [&](FakeDevice& device) {
        // Must come before the erase, which destroys the device that holds the window to notify.
        Notify(device, id, MCI_NOTIFY_ABORTED);
        devices.erase(id);
    });
}

MCIERROR FakeMci::Play(MCIDEVICEID id, MediaNotice notice, bool wait)
{
    // `wait` only adds MCI_WAIT to the logged flags. The call returns at once with the device
    // still playing, and FinishPlaying ends it.
    return Transport(id, MCI_PLAY, NotifyFlag(notice) | (wait ? MCI_WAIT : 0), notice, [&](FakeDevice& device) {
        // The old notice goes out before the new window is stored; in the other order the new
        // request would be reported as superseded. Without a new request, notifyTo stays cleared.
        Notify(device, id, MCI_NOTIFY_SUPERSEDED);
        device.mode = MCI_MODE_PLAY;
        if (notice.wanted)
            device.notifyTo = notice.window;
    });
}

MCIERROR FakeMci::Resume(MCIDEVICEID id, MediaNotice notice, bool wait)
{
    return Transport(id, MCI_RESUME, NotifyFlag(notice) | (wait ? MCI_WAIT : 0), notice, [&](FakeDevice& device) {
        Notify(device, id, MCI_NOTIFY_SUPERSEDED);
        device.mode = MCI_MODE_PLAY;
        if (notice.wanted)
            device.notifyTo = notice.window;
    });
}

MCIERROR FakeMci::Pause(MCIDEVICEID id, MediaNotice notice)
{
    return Transport(id, MCI_PAUSE, MCI_WAIT | NotifyFlag(notice), notice, [&](FakeDevice& device) {
        Notify(device, id, MCI_NOTIFY_ABORTED);
        device.mode = MCI_MODE_PAUSE;
    });
}

MCIERROR FakeMci::Stop(MCIDEVICEID id, MediaNotice notice)
{
    return Transport(id, MCI_STOP, MCI_WAIT | NotifyFlag(notice), notice, [&](FakeDevice& device) {
        Notify(device, id, MCI_NOTIFY_ABORTED);
        device.mode = MCI_MODE_STOP;
    });
}

MCIERROR FakeMci::Seek(MCIDEVICEID id, MediaSeekTarget target, MediaNotice notice)
{
    const bool toStart = target == MediaSeekTarget::Start;
    const std::uint32_t flags = (toStart ? MCI_SEEK_TO_START : MCI_SEEK_TO_END) | MCI_WAIT | NotifyFlag(notice);
    return Transport(id, MCI_SEEK, flags, notice, [&](FakeDevice& device) {
        Notify(device, id, MCI_NOTIFY_ABORTED);
        device.mode = MCI_MODE_STOP;
        // With the default length of 1000, seeking to the end gives position 1000, the same place
        // FinishPlaying leaves it.
        device.position = toStart ? 0 : device.length;
    });
}

MediaResult<std::uint32_t> FakeMci::Status(MCIDEVICEID id, MediaStatusItem item)
{
    const auto code = static_cast<std::uint32_t>(item);
    FakeDevice* device = Record(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, { kNoWindow, false }, code);
    if (!device)
        return { 1 };
    // One MCI_STATUS entry makes the query fail for every item, since failures are keyed by
    // command alone.
    if (const auto failure = device->failures.find(MCI_STATUS); failure != device->failures.end())
        return { failure->second };
    return { 0,
        item == MediaStatusItem::Mode           ? device->mode
            : item == MediaStatusItem::Position ? device->position
            : item == MediaStatusItem::Length   ? device->length
                                                : 0 };
}

MediaResult<std::uint32_t> FakeMci::Capability(MCIDEVICEID id, MediaCapability item)
{
    const auto code = static_cast<std::uint32_t>(item);
    FakeDevice* device = Record(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, { kNoWindow, false }, code);
    if (!device)
        return { 1 };
    if (const auto failure = device->failures.find(MCI_GETDEVCAPS); failure != device->failures.end())
        return { failure->second };
    return { 0, item == MediaCapability::CanPlay && device->canPlay ? 1u : 0u };
}

std::string FakeMci::ErrorText(MCIERROR error) { return "Scripted media error " + std::to_string(error); }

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

} // namespace test

// Hands out the very object that tests script through Instance(), so both sides see the same
// devices and log.
MediaLayer& TheMediaLayer() { return test::FakeMci::Instance(); }

} // namespace corvane
