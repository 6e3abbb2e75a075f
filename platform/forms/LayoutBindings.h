#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/forms/Component.h"

namespace corvane {

// What a form class offers its stored layout: the references the layout's components are
// stored in, and the handlers its events name. Both are looked up by name; a layout that
// names a handler the form does not have is an error.
struct LayoutBindings {
    // Stores a newly made component into its reference; false when the class does not fit.
    std::map<std::string, std::function<bool(TComponent*)>> fields;
    std::map<std::string, TNotifyEvent> handlers;

    // Binds the reference `field` to the component the layout names `name`.
    template <class T> LayoutBindings& Field(const std::string& name, T*& field)
    {
        fields[name] = [&field](TComponent* component) {
            field = dynamic_cast<T*>(component);
            return field != nullptr;
        };
        return *this;
    }

    LayoutBindings& Handler(const std::string& name, TNotifyEvent handler)
    {
        handlers[name] = std::move(handler);
        return *this;
    }
};

} // namespace corvane
