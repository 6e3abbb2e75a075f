#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane {

// The root of the component classes.
class TObject {
public:
    virtual ~TObject() = default;
};

// An event handler: called with the object that raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component that an owner frees: destroying a component destroys the components it owns,
// the last created first. A component removes itself from its owner when it is destroyed.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The owned components in creation order.
    const std::vector<TComponent*>& Components() const { return components_; }
    // The owned component named `name`, or null.
    TComponent* FindComponent(const std::string& name) const;

    // Called once the stored layout has set every property, in creation order.
    virtual void Loaded() { }
    bool Loading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }

protected:
    // Frees the owned components now, the last created first.
    void DestroyComponents();

private:
    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
    bool loading_ = false;
};

} // namespace corvane
