// mciSendCommandA over the typed media layer: it reads the command's parameter block, checks the
// flags, and makes the one typed call the command stands for. The calling errors (a flag a
// command does not take, a missing block or item) are found here, before the device is asked.
#include "platform/media/Mci.h"

#include <strings.h>

#include <new>

#include "platform/media/DeviceTable.h"
#include "platform/media/InProcessMedia.h"
#include "platform/media/MciErrors.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

namespace {

// Each flag check in this file starts from these two bits (0x3 together) and adds the command's
// own; a bit outside that sum is refused.
constexpr std::uint32_t kCommonFlags = MCI_NOTIFY | MCI_WAIT;

// Reads any block as MciGenericParams, which works because `callback` is the first member of each
// block in Mci.h. A new block must keep it first, or a wrong value is taken for the window.
WindowHandle CallbackOf(const void* params)
{
    return params == nullptr ? kNoWindow : static_cast<const MciGenericParams*>(params)->callback;
}

// The window is carried even without MCI_NOTIFY, so whoever posts the notice must test `wanted` as
// well.
MediaNotice NoticeOf(std::uint32_t flags, const void* params)
{
    return { CallbackOf(params), (flags & MCI_NOTIFY) != 0 };
}

// Used for queries only: the typed Status and Capability calls take no notice, while the other
// commands hand theirs to the layer, which does the posting.
void Notify(MediaNotice notice, MCIDEVICEID device)
{
    if (notice.wanted && notice.window != kNoWindow)
        PostMessage(notice.window, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<std::intptr_t>(device));
}

MCIERROR Open(std::uint32_t flags, MciOpenParams* params)
{
    if ((flags & ~(kCommonFlags | MCI_OPEN_SHAREABLE | MCI_OPEN_ELEMENT | MCI_OPEN_TYPE)) != 0)
        return MCIERR_BAD_FLAGS;
    if (params == nullptr)
        return MCIERR_MISSING_PARAMETER;
    // Cleared ahead of the checks below, so a refusal there leaves 0, which is never a device. A
    // bad flag or a null block returns earlier and writes nothing.
    params->deviceId = 0; // until an open succeeds
    if (flags & MCI_OPEN_SHAREABLE)
        return MCIERR_CANNOT_SHARE;
    // Both are needed: a path without its flag is refused just like the flag without a path.
    if ((flags & MCI_OPEN_ELEMENT) == 0 || params->elementName == nullptr)
        return MCIERR_MISSING_ELEMENT;
    // Stays this way without MCI_OPEN_TYPE, and `deviceType` is then not looked at.
    MediaDeviceKind kind = MediaDeviceKind::FromContent;
    if (flags & MCI_OPEN_TYPE) {
        if (params->deviceType == nullptr)
            return MCIERR_MISSING_PARAMETER;
        // The comparison ignores case, so "WaveAudio" names the wave device too.
        if (strcasecmp(params->deviceType, "waveaudio") == 0)
            kind = MediaDeviceKind::WaveAudio;
        else if (strcasecmp(params->deviceType, "sequencer") == 0)
            kind = MediaDeviceKind::Sequencer;
        else
            return MCIERR_UNKNOWN_DEVICE_TYPE;
    }
    const MediaResult<MCIDEVICEID> opened
        = LocalMedia().Open(params->elementName, kind, false, NoticeOf(flags, params));
    params->deviceId = opened.value;
    return opened.error;
}

// The id is not looked up here: the layer reports an unknown one when it finds nothing to remove.
// A bad flag is therefore reported before a bad id, the reverse of Transport.
MCIERROR Close(MCIDEVICEID id, std::uint32_t flags, const void* params)
{
    if ((flags & ~kCommonFlags) != 0)
        return MCIERR_BAD_FLAGS;
    return LocalMedia().Close(id, NoticeOf(flags, params));
}

// MCI_STATUS and MCI_GETDEVCAPS: the item is the block's, and so is the answer.
template <class Params, class Item, class Ask>
MCIERROR Query(MCIDEVICEID id, std::uint32_t flags, std::uint32_t itemFlag, Params* params, Ask&& query)
{
    // With an item flag of 0x100 the mask is 0x103, so 0x200 is refused.
    if ((flags & ~(kCommonFlags | itemFlag)) != 0)
        return MCIERR_BAD_FLAGS;
    if (params == nullptr || (flags & itemFlag) == 0)
        return MCIERR_MISSING_PARAMETER;
    // The number is cast without any translation, so the enumerators of `Item` must equal the
    // MCI_* numbers. The callers' lambdas check the raw number before the layer sees it.
    const MediaResult<std::uint32_t> answer = query(static_cast<Item>(params->item));
    // A failed query leaves `value` untouched and posts no notice.
    if (!answer.Ok())
        return answer.error;
    params->value = answer.value;
    Notify(NoticeOf(flags, params), id);
    return 0;
}

// Takes the raw number from the block. The list must grow with the MCI_STATUS_* items, since one
// left out, like 3 now, is answered with MCIERR_BAD_ITEM.
bool KnownStatusItem(std::uint32_t item)
{
    return item == MCI_STATUS_LENGTH || item == MCI_STATUS_POSITION || item == MCI_STATUS_MODE
        || item == MCI_STATUS_READY || item == MCI_STATUS_OUTPUT_OPEN;
}

// The capability numbers have gaps: 5 and 6 are refused although they lie between known ones.
bool KnownCapability(std::uint32_t item)
{
    return item == MCI_GETDEVCAPS_CAN_RECORD || item == MCI_GETDEVCAPS_HAS_AUDIO || item == MCI_GETDEVCAPS_HAS_VIDEO
        || item == MCI_GETDEVCAPS_DEVICE_TYPE || item == MCI_GETDEVCAPS_CAN_EJECT || item == MCI_GETDEVCAPS_CAN_PLAY;
}

MCIERROR Transport(MCIDEVICEID id, std::uint32_t command, std::uint32_t flags, void* params)
{
    // Comes first so that an unknown id is reported ahead of any flag error. The entry is not
    // kept: another thread may close the device after this, and the layer looks it up again.
    if (!DeviceTable::Instance().Find(id))
        return MCIERR_INVALID_DEVICE_ID;
    MediaLayer& media = LocalMedia();
    if (command == MCI_STATUS) {
        auto* status = static_cast<MciStatusParams*>(params);
        return Query<MciStatusParams, MediaStatusItem>(id, flags, MCI_STATUS_ITEM, status, [&](MediaStatusItem item) {
            return KnownStatusItem(status->item) ? media.Status(id, item)
                                                 : MediaResult<std::uint32_t> { MCIERR_BAD_ITEM };
        });
    }
    if (command == MCI_GETDEVCAPS) {
        auto* caps = static_cast<MciGetDevCapsParams*>(params);
        return Query<MciGetDevCapsParams, MediaCapability>(
            id, flags, MCI_GETDEVCAPS_ITEM, caps, [&](MediaCapability item) {
                return KnownCapability(caps->item) ? media.Capability(id, item)
                                                   : MediaResult<std::uint32_t> { MCIERR_BAD_ITEM };
            });
    }

    // For MCI_SEEK this gives 0x303, for the rest 0x3. MCI_PLAY with 0x100 is thus refused,
    // although the same bit is valid for a seek or a query.
    const std::uint32_t allowed = kCommonFlags | (command == MCI_SEEK ? MCI_SEEK_TO_START | MCI_SEEK_TO_END : 0);
    if ((flags & ~allowed) != 0)
        return MCIERR_BAD_FLAGS;
    const MediaNotice notice = NoticeOf(flags, params);
    // Refused before the device is touched. Queries returned above, and there a notice without a
    // window is just dropped.
    if (notice.wanted && notice.window == kNoWindow)
        return MCIERR_MISSING_PARAMETER;
    if (command == MCI_SEEK && (flags & MCI_SEEK_TO_START) && (flags & MCI_SEEK_TO_END))
        return MCIERR_FLAGS_NOT_COMPATIBLE;
    // Past this check a seek has exactly one of the two targets, which lets the choice below test
    // only MCI_SEEK_TO_START.
    if (command == MCI_SEEK && (flags & (MCI_SEEK_TO_START | MCI_SEEK_TO_END)) == 0)
        return MCIERR_MISSING_PARAMETER;

    // Only play and resume use it; the other commands are complete when they return, so MCI_WAIT
    // is accepted and changes nothing.
    const bool wait = (flags & MCI_WAIT) != 0;
    switch (command) {
    case MCI_PLAY:
        return media.Play(id, notice, wait);
    case MCI_RESUME:
        return media.Resume(id, notice, wait);
    case MCI_PAUSE:
        return media.Pause(id, notice);
    case MCI_STOP:
        return media.Stop(id, notice);
    case MCI_SEEK:
        return media.Seek(id, (flags & MCI_SEEK_TO_START) ? MediaSeekTarget::Start : MediaSeekTarget::End, notice);
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

} // namespace

// `device` is not used for MCI_OPEN. Exceptions become codes here, including those thrown outside
// the layer's own calls, such as by a table lookup.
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
            // An unknown command is blamed only when the device exists; otherwise the id is the
            // error.
            return DeviceTable::Instance().Find(device) ? MCIERR_UNRECOGNIZED_COMMAND : MCIERR_INVALID_DEVICE_ID;
        }
    } catch (const std::bad_alloc&) {
        return MCIERR_OUT_OF_MEMORY;
    } catch (...) {
        return MCIERR_INTERNAL;
    }
}

} // namespace corvane
