#include "platform/media/InProcessMedia.h"

#include <mutex>
#include <new>

#include "platform/media/DeviceTable.h"
#include "platform/media/FileProbe.h"
#include "platform/media/MciErrors.h"
#include "platform/media/SequencerDevice.h"
#include "platform/media/WaveDevice.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

namespace {

// Opens are made one at a time: libsndfile keeps its last open error in a global, and the
// synthesizer can be claimed by one sequencer only.
std::mutex& OpenMutex()
{
    static std::mutex mutex;
    return mutex;
}

void Notify(MediaNotice notice, MCIDEVICEID device)
{
    if (notice.wanted && notice.window != kNoWindow)
        PostMessage(notice.window, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<std::intptr_t>(device));
}

// Runs `command` and turns what it throws into the codes for it.
template <class Command> auto Guarded(Command&& command) -> decltype(command())
{
    using Result = decltype(command());
    try {
        return command();
    } catch (const std::bad_alloc&) {
        return Result { MCIERR_OUT_OF_MEMORY };
    } catch (...) {
        return Result { MCIERR_INTERNAL };
    }
}

class Devices final : public MediaLayer {
public:
    MediaResult<MCIDEVICEID> Open(
        const std::string& path, MediaDeviceKind kind, bool shareable, MediaNotice notice) override
    {
        return Guarded([&] { return DoOpen(path, kind, shareable, notice); });
    }

    MCIERROR Close(MCIDEVICEID id, MediaNotice notice) override
    {
        return Guarded([&] {
            DeviceTable::Entry entry = DeviceTable::Instance().Remove(id);
            if (!entry)
                return MCIERR_INVALID_DEVICE_ID;
            {
                std::lock_guard lock(*entry.commands);
                entry.device->Close();
            }
            Notify(notice, id);
            return MCIERROR { 0 };
        });
    }

    MCIERROR Play(MCIDEVICEID id, MediaNotice notice, bool wait) override
    {
        return Plays(
            id, notice, wait, [](MediaDevice& device, MediaNotice n) { return device.Play(n.wanted, n.window); });
    }

    MCIERROR Resume(MCIDEVICEID id, MediaNotice notice, bool wait) override
    {
        return Plays(
            id, notice, wait, [](MediaDevice& device, MediaNotice n) { return device.Resume(n.wanted, n.window); });
    }

    MCIERROR Pause(MCIDEVICEID id, MediaNotice notice) override
    {
        return Commands(id, notice, [](MediaDevice& device) { return device.Pause(); });
    }

    MCIERROR Stop(MCIDEVICEID id, MediaNotice notice) override
    {
        return Commands(id, notice, [](MediaDevice& device) { return device.Stop(); });
    }

    MCIERROR Seek(MCIDEVICEID id, MediaSeekTarget target, MediaNotice notice) override
    {
        return Commands(id, notice, [target](MediaDevice& device) {
            return target == MediaSeekTarget::Start ? device.SeekToStart() : device.SeekToEnd();
        });
    }

    MediaResult<std::uint32_t> Status(MCIDEVICEID id, MediaStatusItem item) override
    {
        return Guarded([&]() -> MediaResult<std::uint32_t> {
            const DeviceTable::Entry entry = Queried(id);
            if (!entry)
                return { MCIERR_INVALID_DEVICE_ID };
            const MediaDevice& device = *entry.device;
            switch (item) {
            case MediaStatusItem::Length:
                return { 0, device.LengthMs() };
            case MediaStatusItem::Position:
                return { 0, device.PositionMs() };
            case MediaStatusItem::Mode:
                return { 0, device.Mode() };
            case MediaStatusItem::Ready:
                return { 0, device.Ready() ? 1u : 0u };
            case MediaStatusItem::OutputOpen:
                return { 0, device.OutputOpen() ? 1u : 0u };
            }
            return { MCIERR_BAD_ITEM };
        });
    }

    MediaResult<std::uint32_t> Capability(MCIDEVICEID id, MediaCapability item) override
    {
        return Guarded([&]() -> MediaResult<std::uint32_t> {
            const DeviceTable::Entry entry = Queried(id);
            if (!entry)
                return { MCIERR_INVALID_DEVICE_ID };
            switch (item) {
            case MediaCapability::CanPlay:
            case MediaCapability::HasAudio:
                return { 0, 1 };
            case MediaCapability::CanRecord:
            case MediaCapability::CanEject:
            case MediaCapability::HasVideo:
                return { 0, 0 };
            case MediaCapability::DeviceType:
                return { 0, entry.device->DeviceType() };
            }
            return { MCIERR_BAD_ITEM };
        });
    }

    std::string ErrorText(MCIERROR error) override
    {
        char text[256];
        mciGetErrorStringA(error, text, sizeof text);
        return text;
    }

private:
    static MediaResult<MCIDEVICEID> DoOpen(
        const std::string& path, MediaDeviceKind kind, bool shareable, MediaNotice notice)
    {
        // Each open gets a device of its own and the synthesizer serves one sequencer at a time,
        // so a device that others could share is not something this layer can give.
        if (shareable)
            return { MCIERR_CANNOT_SHARE };
        std::lock_guard lock(OpenMutex());
        FileProbe probe;
        if (const MCIERROR error = probe.Open(path.c_str()); error != 0)
            return { error };
        const bool isWave = probe.Kind() == MediaKind::Wave;
        if ((kind == MediaDeviceKind::WaveAudio && !isWave) || (kind == MediaDeviceKind::Sequencer && isWave))
            return { MCIERR_TYPE_MISMATCH };
        std::unique_ptr<MediaDevice> device;
        const MCIERROR error = isWave ? WaveDevice::Create(probe.TakeDescriptor(), device)
                                      : SequencerDevice::Create(probe.TakeDescriptor(), probe.Size(), device);
        if (error != 0)
            return { error };
        device->SetMediaName(path);
        const MCIDEVICEID id = DeviceTable::Instance().Add(std::move(device));
        Notify(notice, id);
        return { 0, id };
    }

    // The device for a status query or a capability, whose values come from atomics and
    // constants: a query never waits on a command, and changes nothing.
    static DeviceTable::Entry Queried(MCIDEVICEID id) { return DeviceTable::Instance().Find(id); }

    // Runs `command` on the entry's device under its command lock; a device that is not in the
    // table, or was closed while the lock was awaited, is no device.
    template <class Command> static MCIERROR UnderLock(const DeviceTable::Entry& entry, Command&& command)
    {
        if (!entry)
            return MCIERR_INVALID_DEVICE_ID;
        std::lock_guard lock(*entry.commands);
        if (entry.device->Closed())
            return MCIERR_INVALID_DEVICE_ID;
        return command(*entry.device);
    }

    // Runs a command under the device's command lock; its notice is posted as it returns.
    template <class Command> static MCIERROR Commands(MCIDEVICEID id, MediaNotice notice, Command&& command)
    {
        return Guarded([&]() -> MCIERROR {
            if (const MCIERROR error = UnderLock(DeviceTable::Instance().Find(id), command))
                return error;
            Notify(notice, id);
            return 0;
        });
    }

    // Starts a play under the command lock. Its notice is posted by the device when the play
    // ends; the wait is made without the lock, so a Stop or Close from another thread can end it.
    template <class Start> static MCIERROR Plays(MCIDEVICEID id, MediaNotice notice, bool wait, Start&& start)
    {
        return Guarded([&]() -> MCIERROR {
            const DeviceTable::Entry entry = DeviceTable::Instance().Find(id);
            if (const MCIERROR error = UnderLock(entry, [&](MediaDevice& device) { return start(device, notice); }))
                return error;
            if (wait)
                entry.device->WaitWhilePlaying();
            return 0;
        });
    }
};

} // namespace

MediaLayer& InProcessMedia()
{
    static Devices devices;
    return devices;
}

void ReleaseEndedPlay(MCIDEVICEID id)
{
    try {
        const DeviceTable::Entry entry = DeviceTable::Instance().Find(id);
        if (!entry)
            return;
        // A play that ended by itself leaves its output open, since the output's thread cannot
        // close its own stream; here, on the GUI thread, it goes.
        std::lock_guard lock(*entry.commands);
        if (!entry.device->Closed())
            entry.device->ReleaseFinished();
    } catch (...) {
        // The lock or the table failed: the output stays open until the next command.
    }
}

} // namespace corvane
