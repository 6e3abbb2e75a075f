/*
 * Links each component to its owner's list on construction and unlinks it on destruction, taking
 * its own components down first.
 */
#include "platform/forms/Component.h"

#include <algorithm>

namespace corvane {

TComponent::TComponent(TComponent* owner)
    : owner_(owner)
{
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_)
        std::erase(owner_->components_, this);
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    const auto it
        = std::find_if(components_.begin(), components_.end(), [&](const TComponent* c) { return c->name_ == name; });
    return it == components_.end() ? nullptr : *it;
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // Already off the list and without an owner, the child's destructor leaves this vector
        // alone.
        last->owner_ = nullptr;
        delete last;
    }
}

} // namespace corvane
