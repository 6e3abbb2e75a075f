/*
 * Collects embedded resources in one list as bundles are constructed, and finds them by a linear
 * search on the exact name. If a name is registered twice, the entry added first is the one found.
 */
#include "platform/system/Resources.h"

#include <string>
#include <vector>

#include "platform/system/Exceptions.h"

namespace corvane {

namespace {
std::vector<EmbeddedResource>& Registry()
{
    // A function-local static is built on first use, so bundles in different source files can
    // register whatever their initialisation order.
    static std::vector<EmbeddedResource> resources;
    return resources;
}
} // namespace

ResourceBundle::ResourceBundle(std::initializer_list<EmbeddedResource> resources)
{
    Registry().insert(Registry().end(), resources.begin(), resources.end());
}

std::span<const unsigned char> FindResource(std::string_view name)
{
    for (const EmbeddedResource& resource : Registry())
        if (resource.name == name)
            return resource.data;
    return {};
}

bool HasResource(std::string_view name)
{
    for (const EmbeddedResource& resource : Registry())
        if (resource.name == name)
            return true;
    return false;
}

std::span<const unsigned char> LoadResource(std::string_view name)
{
    // Asked separately because an empty span from FindResource could also be an existing resource
    // with no bytes.
    if (!HasResource(name))
        throw EResNotFound("Resource " + std::string(name) + " not found");
    return FindResource(name);
}

} // namespace corvane
