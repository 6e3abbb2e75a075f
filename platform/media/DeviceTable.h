#pragma once

// The open devices of the process, by id.
//
// Ids count up from 1 and are never reused, so a notice that arrives for a device closed in the
// meantime names an id that nobody holds any more. Each device has its own command lock: commands
// to one device take turns, while a status query or another device's command never waits on it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/media/MediaDevice.h"

namespace corvane {

class DeviceTable {
public:
    struct Entry {
        std::shared_ptr<MediaDevice> device;
        std::shared_ptr<std::mutex> commands; // held while a command runs on the device
        explicit operator bool() const { return device != nullptr; }
    };

    static DeviceTable& Instance();

    // Gives `device` a new id (set on the device before anyone else can see it) and keeps it.
    MCIDEVICEID Add(std::unique_ptr<MediaDevice> device);
    // The device with this id, or an empty entry when none is open under it.
    Entry Find(MCIDEVICEID id) const;
    // Takes the device out of the table and returns it; an empty entry when there was none. The
    // caller closes it.
    Entry Remove(MCIDEVICEID id);

private:
    DeviceTable() = default;

    mutable std::mutex mutex_;
    std::unordered_map<MCIDEVICEID, Entry> devices_;
    MCIDEVICEID nextId_ = 1;
};

} // namespace corvane
