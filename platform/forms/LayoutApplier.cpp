// The layout's applier: the parsed tree onto a form, through the classes of the registry.
#include <set>

#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/LayoutError.h"
#include "platform/forms/LayoutReader.h"
#include "platform/system/Exceptions.h"

namespace corvane {

namespace {

// Sets the properties in the order the layout lists them and stops at the first that fails; those
// already set stay set.
void ApplyProperties(const std::vector<LayoutProperty>& properties, TComponent& component, const ComponentClass& cls,
    const LayoutBindings& bindings, const std::string& resource)
{
    for (const LayoutProperty& property : properties) {
        const PropertySetter* setter = cls.FindProperty(property.name);
        if (!setter)
            FailInLayout(resource, property.line, "unknown property \"" + property.name + "\" of " + cls.name);
        // A setter knows nothing of the layout's text, so both kinds of error are raised again
        // with the resource, the line, the property and the component's name.
        try {
            (*setter)(component, property.value, bindings);
        } catch (const PropertyValueError& e) {
            FailInLayout(resource, property.line, property.name + " of " + component.Name() + ": " + e.what());
        } catch (const Exception& e) {
            FailInLayout(resource, property.line, property.name + " of " + component.Name() + ": " + e.Message());
        }
    }
}

} // namespace

// Works in one pass: the root's properties, then each child in turn, then the check of the
// references, then the Loaded calls. An error leaves by exception, and children made before it
// stay owned by the root.
void ApplyLayout(const LayoutObject& layout, TComponent& root, const ComponentClass& rootClass,
    const LayoutBindings& bindings, const std::string& resource)
{
    // The root names its class as a child does: a class the registry knows, here a form class
    // (`rootClass` or one registered as inheriting it). Its properties are `rootClass`'s.
    const ComponentClass* named = ClassRegistry::Instance().Find(layout.className);
    if (!named)
        FailInLayout(resource, layout.line, "unknown class \"" + layout.className + "\"");
    if (!named->IsA(rootClass))
        FailInLayout(resource, layout.line,
            "\"" + layout.name + "\" is a " + layout.className + ", which is not a " + rootClass.name);
    // Named before its properties are set, because their error messages use the name.
    root.SetName(layout.name);
    root.SetLoading(true);
    ApplyProperties(layout.properties, root, rootClass, bindings, resource);

    std::set<std::string> bound;
    std::vector<TComponent*> made;
    for (const LayoutObject& child : layout.children) {
        // Layouts are one level deep: the root has children, and these have none.
        if (!child.children.empty())
            FailInLayout(resource, child.line, "\"" + child.name + "\" cannot hold other components");
        const ComponentClass* cls = ClassRegistry::Instance().Find(child.className);
        // A registered class without a create function is reported just as an unknown one is.
        if (!cls || !cls->create)
            FailInLayout(resource, child.line, "unknown class \"" + child.className + "\"");
        // Checked before the new component exists, so it cannot be mistaken for its own duplicate.
        if (root.FindComponent(child.name))
            FailInLayout(resource, child.line, "a second component named \"" + child.name + "\"");
        TComponent* component = cls->create(&root); // owned by root from here on
        component->SetName(child.name);
        component->SetLoading(true);
        made.push_back(component);
        // A reference is optional from this side: a child that no field asks for is still made.
        // The call stores the component, or null and false if its type does not fit.
        if (const auto field = bindings.fields.find(child.name); field != bindings.fields.end()) {
            if (!field->second(component))
                FailInLayout(resource, child.line,
                    "\"" + child.name + "\" is a " + child.className + ", which its reference cannot hold");
            bound.insert(child.name);
        }
        // A control joins the form before its own properties are applied; components of other
        // kinds skip this.
        if (auto* control = dynamic_cast<TControl*>(component))
            if (auto* form = dynamic_cast<TForm*>(&root))
                control->SetParent(form);
        ApplyProperties(child.properties, *component, *cls, bindings, resource);
    }
    // The opposite check: each reference the form offers must have been filled, so after a
    // successful return none of those bound here is null.
    for (const auto& [name, assign] : bindings.fields)
        if (!bound.contains(name))
            throw ELayoutError(resource + ": no component named \"" + name + "\"");

    // Loading ends only when all components exist with their properties set, so a Loaded call can
    // rely on the others. The root comes first, then the children in layout order.
    root.SetLoading(false);
    root.Loaded();
    for (TComponent* component : made) {
        component->SetLoading(false);
        component->Loaded();
    }
}

} // namespace corvane
