#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

namespace corvane {

// A named resource built into the executable (a stored layout, a picture, an icon).
struct EmbeddedResource {
    std::string_view name;
    std::span<const unsigned char> data;
};

// Registers the resources that a generated bundle embeds; runs during static initialisation,
// so the bundle's source file is linked into the executable directly, not through a library.
class ResourceBundle {
public:
    ResourceBundle(std::initializer_list<EmbeddedResource> resources);
};

// The bytes of the resource `name` (matched exactly); empty when no resource has that name.
std::span<const unsigned char> FindResource(std::string_view name);
bool HasResource(std::string_view name);

// As FindResource, but a missing resource raises EResNotFound "Resource NAME not found".
std::span<const unsigned char> LoadResource(std::string_view name);

} // namespace corvane
