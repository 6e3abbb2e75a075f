/*
 * Registers open devices under ids and hands out shared ownership, so an entry copied by Find
 * keeps its device and command lock alive even after Remove has taken it out of the map.
 */
#include "platform/media/DeviceTable.h"

namespace corvane {

DeviceTable& DeviceTable::Instance()
{
    // Never destroyed: a device still playing at exit must not find its table gone.
    static DeviceTable* table = new DeviceTable;
    return *table;
}

MCIDEVICEID DeviceTable::Add(std::unique_ptr<MediaDevice> device)
{
    std::lock_guard lock(mutex_);
    const MCIDEVICEID id = nextId_++;
    device->SetId(id);
    devices_.emplace(id, Entry { std::shared_ptr<MediaDevice>(std::move(device)), std::make_shared<std::mutex>() });
    return id;
}

DeviceTable::Entry DeviceTable::Find(MCIDEVICEID id) const
{
    std::lock_guard lock(mutex_);
    const auto it = devices_.find(id);
    return it == devices_.end() ? Entry {} : it->second;
}

DeviceTable::Entry DeviceTable::Remove(MCIDEVICEID id)
{
    std::lock_guard lock(mutex_);
    const auto it = devices_.find(id);
    if (it == devices_.end())
        return Entry {};
    // Moved out before the erase, which destroys the map's node and leaves the iterator invalid.
    Entry entry = std::move(it->second);
    devices_.erase(it);
    return entry;
}

} // namespace corvane
