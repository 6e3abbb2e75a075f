#include "platform/media/Mci.h"

#include <strings.h>

#include <new>

#include "platform/media/DeviceTable.h"
#include "platform/media/FileProbe.h"
#include "platform/media/MciErrors.h"
#include "platform/media/SequencerDevice.h"
#include "platform/media/WaveDevice.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

namespace {

constexpr std::uint32_t kCommonFlags = MCI_NOTIFY | MCI_WAIT;

// Opens are made one at a time: libsndfile keeps its last open error in a global, and the
// synthesizer can be claimed by one sequencer only.
std::mutex& OpenMutex()
{
    static std::mutex mutex;
    return mutex;
}

WindowHandle CallbackOf(const void* params)
{
    return params == nullptr ? kNoWindow : static_cast<const MciGenericParams*>(params)->callback;
}

void Notify(std::uint32_t flags, WindowHandle callback, MCIDEVICEID device)
{
    if ((flags & MCI_NOTIFY) != 0 && callback != kNoWindow)
        PostMessage(callback, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<std::intptr_t>(device));
}

MCIERROR Open(std::uint32_t flags, MciOpenParams* params)
{
    if ((flags & ~(kCommonFlags | MCI_OPEN_SHAREABLE | MCI_OPEN_ELEMENT | MCI_OPEN_TYPE)) != 0)
        return MCIERR_BAD_FLAGS;
    if (params == nullptr)
        return MCIERR_MISSING_PARAMETER;
    params->deviceId = 0; // until an open succeeds
    // Each open gets a device of its own and the synthesizer serves one sequencer at a time, so a
    // device that others could share is not something this layer can give.
    if (flags & MCI_OPEN_SHAREABLE)
        return MCIERR_CANNOT_SHARE;
    if ((flags & MCI_OPEN_ELEMENT) == 0 || params->elementName == nullptr)
        return MCIERR_MISSING_ELEMENT;
    bool wantWave = false, wantMidi = false;
    if (flags & MCI_OPEN_TYPE) {
        if (params->deviceType == nullptr)
            return MCIERR_MISSING_PARAMETER;
        wantWave = strcasecmp(params->deviceType, "waveaudio") == 0;
        wantMidi = strcasecmp(params->deviceType, "sequencer") == 0;
        if (!wantWave && !wantMidi)
            return MCIERR_UNKNOWN_DEVICE_TYPE;
    }

    std::lock_guard lock(OpenMutex());
    FileProbe probe;
    if (const MCIERROR error = probe.Open(params->elementName); error != 0)
        return error;
    const bool isWave = probe.Kind() == MediaKind::Wave;
    if ((wantWave && !isWave) || (wantMidi && isWave))
        return MCIERR_TYPE_MISMATCH;
    std::unique_ptr<MediaDevice> device;
    const MCIERROR error = isWave ? WaveDevice::Create(probe.TakeDescriptor(), device)
                                  : SequencerDevice::Create(probe.TakeDescriptor(), probe.Size(), device);
    if (error != 0)
        return error;
    device->SetMediaName(params->elementName);
    params->deviceId = DeviceTable::Instance().Add(std::move(device));
    Notify(flags, params->callback, params->deviceId);
    return 0;
}

MCIERROR Close(MCIDEVICEID id, std::uint32_t flags, const void* params)
{
    if ((flags & ~kCommonFlags) != 0)
        return MCIERR_BAD_FLAGS;
    DeviceTable::Entry entry = DeviceTable::Instance().Remove(id);
    if (!entry)
        return MCIERR_INVALID_DEVICE_ID;
    {
        std::lock_guard lock(*entry.commands);
        entry.device->Close();
    }
    Notify(flags, CallbackOf(params), id);
    return 0;
}

MCIERROR Status(MediaDevice& device, std::uint32_t flags, MciStatusParams* params)
{
    if ((flags & ~(kCommonFlags | MCI_STATUS_ITEM)) != 0)
        return MCIERR_BAD_FLAGS;
    if (params == nullptr || (flags & MCI_STATUS_ITEM) == 0)
        return MCIERR_MISSING_PARAMETER;
    switch (params->item) {
    case MCI_STATUS_LENGTH:
        params->value = device.LengthMs();
        break;
    case MCI_STATUS_POSITION:
        params->value = device.PositionMs();
        break;
    case MCI_STATUS_MODE:
        params->value = device.Mode();
        break;
    case MCI_STATUS_READY:
        params->value = device.Ready() ? 1 : 0;
        break;
    case MCI_STATUS_OUTPUT_OPEN:
        params->value = device.OutputOpen() ? 1 : 0;
        break;
    default:
        return MCIERR_BAD_ITEM;
    }
    Notify(flags, params->callback, device.Id());
    return 0;
}

MCIERROR Capabilities(MediaDevice& device, std::uint32_t flags, MciGetDevCapsParams* params)
{
    if ((flags & ~(kCommonFlags | MCI_GETDEVCAPS_ITEM)) != 0)
        return MCIERR_BAD_FLAGS;
    if (params == nullptr || (flags & MCI_GETDEVCAPS_ITEM) == 0)
        return MCIERR_MISSING_PARAMETER;
    switch (params->item) {
    case MCI_GETDEVCAPS_CAN_PLAY:
    case MCI_GETDEVCAPS_HAS_AUDIO:
        params->value = 1;
        break;
    case MCI_GETDEVCAPS_CAN_RECORD:
    case MCI_GETDEVCAPS_CAN_EJECT:
    case MCI_GETDEVCAPS_HAS_VIDEO:
        params->value = 0;
        break;
    case MCI_GETDEVCAPS_DEVICE_TYPE:
        params->value = device.DeviceType();
        break;
    default:
        return MCIERR_BAD_ITEM;
    }
    Notify(flags, params->callback, device.Id());
    return 0;
}

MCIERROR Transport(MCIDEVICEID id, std::uint32_t command, std::uint32_t flags, void* params)
{
    const DeviceTable::Entry entry = DeviceTable::Instance().Find(id);
    if (!entry)
        return MCIERR_INVALID_DEVICE_ID;
    MediaDevice& device = *entry.device;
    if (command == MCI_STATUS || command == MCI_GETDEVCAPS) {
        // A play that ended by itself leaves its output open, since the audio thread cannot close
        // its own device; the next query lets it go. The query only tries the command lock: a
        // command that holds it closes the output itself, and the query never waits on one.
        std::unique_lock lock(*entry.commands, std::try_to_lock);
        if (lock.owns_lock() && !device.Closed())
            device.ReleaseFinished();
    }
    // Queries read atomics and constants only, so they never wait on a command.
    if (command == MCI_STATUS)
        return Status(device, flags, static_cast<MciStatusParams*>(params));
    if (command == MCI_GETDEVCAPS)
        return Capabilities(device, flags, static_cast<MciGetDevCapsParams*>(params));

    const std::uint32_t allowed = kCommonFlags | (command == MCI_SEEK ? MCI_SEEK_TO_START | MCI_SEEK_TO_END : 0);
    if ((flags & ~allowed) != 0)
        return MCIERR_BAD_FLAGS;
    const bool notify = (flags & MCI_NOTIFY) != 0;
    const WindowHandle callback = CallbackOf(params);
    if (notify && callback == kNoWindow)
        return MCIERR_MISSING_PARAMETER;
    if (command == MCI_SEEK && (flags & MCI_SEEK_TO_START) && (flags & MCI_SEEK_TO_END))
        return MCIERR_FLAGS_NOT_COMPATIBLE;
    if (command == MCI_SEEK && (flags & (MCI_SEEK_TO_START | MCI_SEEK_TO_END)) == 0)
        return MCIERR_MISSING_PARAMETER;

    const bool plays = command == MCI_PLAY || command == MCI_RESUME;
    MCIERROR error = 0;
    {
        std::lock_guard lock(*entry.commands);
        if (device.Closed())
            return MCIERR_INVALID_DEVICE_ID;
        switch (command) {
        case MCI_PLAY:
            error = device.Play(notify, callback);
            break;
        case MCI_RESUME:
            error = device.Resume(notify, callback);
            break;
        case MCI_PAUSE:
            error = device.Pause();
            break;
        case MCI_STOP:
            error = device.Stop();
            break;
        case MCI_SEEK:
            error = (flags & MCI_SEEK_TO_START) ? device.SeekToStart() : device.SeekToEnd();
            break;
        default:
            return MCIERR_UNRECOGNIZED_COMMAND;
        }
    }
    if (error != 0)
        return error;
    if (plays) {
        // A play's notice is posted by the device when the play ends; the wait is made without
        // the command lock, so a Stop or Close from another thread can end it.
        if (flags & MCI_WAIT)
            device.WaitWhilePlaying();
    } else {
        Notify(flags, callback, id);
    }
    return 0;
}

} // namespace

MCIERROR mciSendCommandA(MCIDEVICEID device, std::uint32_t command, std::uint32_t flags, void* params)
{
    try {
        switch (command) {
        case MCI_OPEN:
            return Open(flags, static_cast<MciOpenParams*>(params));
        case MCI_CLOSE:
            return Close(device, flags, params);
        case MCI_PLAY:
        case MCI_RESUME:
        case MCI_PAUSE:
        case MCI_STOP:
        case MCI_SEEK:
        case MCI_STATUS:
        case MCI_GETDEVCAPS:
            return Transport(device, command, flags, params);
        default:
            return DeviceTable::Instance().Find(device) ? MCIERR_UNRECOGNIZED_COMMAND : MCIERR_INVALID_DEVICE_ID;
        }
    } catch (const std::bad_alloc&) {
        return MCIERR_OUT_OF_MEMORY;
    } catch (...) {
        return MCIERR_INTERNAL;
    }
}

} // namespace corvane
