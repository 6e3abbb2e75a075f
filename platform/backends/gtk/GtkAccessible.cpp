// The ATK side of a window's description: a drawing area type whose accessible lists the form's
// elements as children made on demand. Everything is read from the host when asked; what is kept
// is only what an announcement needs to tell which states changed.
#include "platform/backends/gtk/GtkAccessible.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/backends/gtk/GtkInput.h"

namespace corvane {

namespace {

// ---- The drawing area ---------------------------------------------------------------------

struct Area {
    // First member, as GObject requires: an Area and its GtkWidget share one address, which the
    // reinterpret_casts below depend on.
    GtkDrawingArea parent;
    // Not owned. Null after DetachAccessibleArea or dispose; HostOf then returns null.
    AccessibleHost* host;
    AtkObject* accessible; // the area's accessible once GTK made it; not a reference
};
// Adds no virtual methods; GObject still needs a class struct that begins with the parent's.
struct AreaClass {
    GtkDrawingAreaClass parent;
};

// ---- The area's accessible and its children -----------------------------------------------

struct AreaAccessible {
    GtkWidgetAccessible parent;
    // Holds one reference to each non-null entry. It is a pointer because GObject zero-fills the
    // instance and runs no C++ constructor, so a vector member would never be constructed.
    std::vector<AtkObject*>* children; // by index; null where none was asked for yet
    // The window's enabled state as last announced; AnnounceAccessible compares with it so that
    // only a real change is sent.
    bool windowEnabled;
};
struct AreaAccessibleClass {
    GtkWidgetAccessibleClass parent;
};

// Stands for one form element, with or without a value. A client may keep a reference longer than
// the area lives, so the methods reach the host through HostOf and give a neutral answer when
// there is none.
struct Element {
    AtkObject parent;
    AreaAccessible* area; // null once the area's accessible has gone
    int index;
    AtkStateSet* last; // the states last read, for announcements
};
struct ElementClass {
    AtkObjectClass parent;
};

// The parent classes, for chaining up (the class of an object may be a subclass's).
gpointer elementParent = nullptr;
gpointer areaAccessibleParent = nullptr;
gpointer areaParent = nullptr;

GType AreaGetType();
GType AreaAccessibleGetType();
GType ElementGetType();
GType ValueElementGetType();

// Returns null in three cases: no area, an accessible whose widget is gone, and a widget whose
// host was detached. Callers must check before describing anything.
AccessibleHost* HostOf(AreaAccessible* area)
{
    if (!area)
        return nullptr;
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(area));
    return widget ? reinterpret_cast<Area*>(widget)->host : nullptr;
}

AccessibleHost* HostOf(Element* element) { return element ? HostOf(element->area) : nullptr; }

AtkRole RoleOf(AccessibleRole role)
{
    switch (role) {
    case AccessibleRole::Window:
        return ATK_ROLE_FRAME;
    case AccessibleRole::PushButton:
        return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::ToggleButton:
        return ATK_ROLE_TOGGLE_BUTTON;
    case AccessibleRole::ProgressBar:
        return ATK_ROLE_PROGRESS_BAR;
    case AccessibleRole::Picture:
        return ATK_ROLE_IMAGE;
    }
    return ATK_ROLE_UNKNOWN;
}

// The ATK states of `element` as its host describes it now.
AtkStateSet* StatesOf(Element* element)
{
    AtkStateSet* set = atk_state_set_new();
    AccessibleHost* host = HostOf(element);
    if (!host) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    const AccessibleStates states = host->DescribeChild(element->index).states;
    const bool windowEnabled = host->DescribeWindow().states & state::Enabled;
    const std::pair<AccessibleStates, AtkStateType> map[] = {
        { state::Enabled, ATK_STATE_ENABLED },
        { state::Focusable, ATK_STATE_FOCUSABLE },
        { state::Focused, ATK_STATE_FOCUSED },
        { state::Pressed, ATK_STATE_PRESSED },
        { state::Checked, ATK_STATE_CHECKED },
        { state::Visible, ATK_STATE_VISIBLE },
        { state::Showing, ATK_STATE_SHOWING },
    };
    for (const auto& [ours, atk] : map)
        if (states & ours)
            atk_state_set_add_state(set, atk);
    if ((states & state::Enabled) && windowEnabled)
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    return set;
}

// ---- Element: AtkObject -------------------------------------------------------------------

const gchar* ElementName(AtkObject* object)
{
    auto* element = reinterpret_cast<Element*>(object);
    AccessibleHost* host = HostOf(element);
    // ATK hands out the text without a reference: it is interned, and the names are few.
    return host ? g_intern_string(host->DescribeChild(element->index).name.c_str()) : nullptr;
}

// ATK takes the parent without a reference, so none is added here, unlike in AreaChild.
AtkObject* ElementParent(AtkObject* object)
{
    auto* element = reinterpret_cast<Element*>(object);
    return element->area ? ATK_OBJECT(element->area) : nullptr;
}

// The index is kept after DropChildren, though it names no element from then on.
gint ElementIndex(AtkObject* object) { return reinterpret_cast<Element*>(object)->index; }

// ATK expects a reference of its own, and the new set from StatesOf already is one.
AtkStateSet* ElementStates(AtkObject* object) { return StatesOf(reinterpret_cast<Element*>(object)); }

void ElementFinalize(GObject* object)
{
    auto* element = reinterpret_cast<Element*>(object);
    if (element->last)
        g_object_unref(element->last);
    element->last = nullptr;
    // Chaining up comes last, since it ends with the instance's memory being freed. It uses the
    // saved class: for a value element, the parent of the object's own class is the element class,
    // and calling that would come back here without end.
    G_OBJECT_CLASS(elementParent)->finalize(object);
}

void ElementClassInit(gpointer klass, gpointer)
{
    // Runs for the element type only. The value type has no class init and gets these slots from
    // the copy GObject makes of the parent class.
    elementParent = g_type_class_peek_parent(klass);
    auto* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = ElementName;
    atk->get_parent = ElementParent;
    atk->get_index_in_parent = ElementIndex;
    atk->ref_state_set = ElementStates;
    G_OBJECT_CLASS(klass)->finalize = ElementFinalize;
}

// ---- Element: AtkComponent ----------------------------------------------------------------

void ElementExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type)
{
    auto* element = reinterpret_cast<Element*>(component);
    *x = *y = *width = *height = 0;
    AccessibleHost* host = HostOf(element);
    // The results are already zeroed, so a detached element reports an empty rectangle at 0,0.
    // Past this point element->area is non-null, because a host is found only through it.
    if (!host)
        return;
    // The bounds are the area's client coordinates; the area's own place is GTK's to give.
    gint areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    // Relative to the parent, the area's offset stays 0. With bounds.left at 10 and the area at x
    // 100 on the screen, the answer is 10 for ATK_XY_PARENT and 110 for screen coordinates.
    if (type != ATK_XY_PARENT)
        atk_component_get_extents(ATK_COMPONENT(element->area), &areaX, &areaY, &areaWidth, &areaHeight, type);
    const TRect bounds = host->DescribeChild(element->index).bounds;
    *x = areaX + bounds.left;
    *y = areaY + bounds.top;
    *width = bounds.Width();
    *height = bounds.Height();
}

void ElementComponentInit(gpointer iface, gpointer)
{
    static_cast<AtkComponentIface*>(iface)->get_extents = ElementExtents;
}

// ---- Element: AtkAction -------------------------------------------------------------------

std::vector<AccessibleAction> ActionsOf(AtkAction* action)
{
    // In GObject an interface pointer is the instance pointer, so this cast gives the Element
    // itself.
    auto* element = reinterpret_cast<Element*>(action);
    AccessibleHost* host = HostOf(element);
    return host ? host->DescribeChild(element->index).actions : std::vector<AccessibleAction> {};
}

gint ActionCount(AtkAction* action) { return static_cast<gint>(ActionsOf(action).size()); }

const gchar* ActionName(AtkAction* action, gint i)
{
    // This copy of the list dies on return, so the name is interned to outlive it. An index that
    // is negative or past the end gives null.
    const auto actions = ActionsOf(action);
    return i >= 0 && static_cast<std::size_t>(i) < actions.size() ? g_intern_string(actions[i].name.c_str()) : nullptr;
}

const gchar* ActionDescription(AtkAction* action, gint i)
{
    const auto actions = ActionsOf(action);
    return i >= 0 && static_cast<std::size_t>(i) < actions.size() ? g_intern_string(actions[i].description.c_str())
                                                                  : nullptr;
}

// ATK's form is "mnemonic;sequence;shortcut": the elements have no mnemonic and sit on the
// window itself, so only the shortcut is given, in GTK's spelling ("<Primary>o").
const gchar* ActionKeybinding(AtkAction* action, gint i)
{
    const auto actions = ActionsOf(action);
    if (i < 0 || static_cast<std::size_t>(i) >= actions.size() || actions[i].shortCut.IsNone())
        return nullptr;
    const TShortCut& shortCut = actions[i].shortCut;
    const std::string name = AcceleratorName(shortCut.key, shortCut.modifiers);
    return name.empty() ? nullptr : g_intern_string((";;" + name).c_str());
}

gboolean ActionDo(AtkAction* action, gint i)
{
    auto* element = reinterpret_cast<Element*>(action);
    AccessibleHost* host = HostOf(element);
    // Queued by the host and carried out by the loop: a dialog the action opens never holds
    // the client's call.
    return host && host->DoAccessibleAction(element->index, i);
}

void ElementActionInit(gpointer iface, gpointer)
{
    auto* action = static_cast<AtkActionIface*>(iface);
    action->get_n_actions = ActionCount;
    action->get_name = ActionName;
    action->get_description = ActionDescription;
    action->get_keybinding = ActionKeybinding;
    action->do_action = ActionDo;
}

// ---- Value element: AtkValue --------------------------------------------------------------

AccessibleValue ValueOf(AtkValue* value)
{
    auto* element = reinterpret_cast<Element*>(value);
    AccessibleHost* host = HostOf(element);
    if (!host)
        return {};
    // The object's type was settled when it was made, but the description is read anew. If it has
    // no value now, a default AccessibleValue stands in.
    return host->DescribeChild(element->index).value.value_or(AccessibleValue {});
}

// Either result may be null when the caller does not want it. The text is a copy that the caller
// frees.
void ValueAndText(AtkValue* value, gdouble* current, gchar** text)
{
    const AccessibleValue v = ValueOf(value);
    if (current)
        *current = v.current;
    if (text)
        *text = g_strdup(v.text.c_str());
}

// The caller owns the new range; its description is left null.
AtkRange* ValueRange(AtkValue* value)
{
    const AccessibleValue v = ValueOf(value);
    return atk_range_new(v.minimum, v.maximum, nullptr);
}

// Zero tells ATK that the increment is undefined. ValueInit fills in no setter either, so clients
// can read the value but not change it.
gdouble ValueIncrement(AtkValue*) { return 0; }

// The calls of ATK before 2.12, which clients still make.
void ValueCurrent(AtkValue* value, GValue* out)
{
    // The slot initialises the GValue itself, so clients of the old calls find a double.
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, ValueOf(value).current);
}
void ValueMinimum(AtkValue* value, GValue* out)
{
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, ValueOf(value).minimum);
}
void ValueMaximum(AtkValue* value, GValue* out)
{
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, ValueOf(value).maximum);
}

void ValueInit(gpointer iface, gpointer)
{
    auto* value = static_cast<AtkValueIface*>(iface);
    // Both generations of calls are filled in, and all of them read through ValueOf, so they
    // agree.
    value->get_value_and_text = ValueAndText;
    value->get_range = ValueRange;
    value->get_increment = ValueIncrement;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    value->get_current_value = ValueCurrent;
    value->get_minimum_value = ValueMinimum;
    value->get_maximum_value = ValueMaximum;
    G_GNUC_END_IGNORE_DEPRECATIONS
}

GType ElementGetType()
{
    // A type name can be registered only once per process, and the static local makes sure of
    // that. The info structs may be locals because GObject copies them.
    static const GType type = [] {
        const GTypeInfo info { sizeof(ElementClass), nullptr, nullptr, ElementClassInit, nullptr, nullptr,
            sizeof(Element), 0, nullptr, nullptr };
        const GType t = g_type_register_static(ATK_TYPE_OBJECT, "CorvaneElementAccessible", &info, GTypeFlags {});
        const GInterfaceInfo component { ElementComponentInit, nullptr, nullptr };
        const GInterfaceInfo action { ElementActionInit, nullptr, nullptr };
        // Interfaces are added together with the registration, before the first object is made;
        // GObject refuses to add one to a type whose class is already initialised.
        g_type_add_interface_static(t, ATK_TYPE_COMPONENT, &component);
        g_type_add_interface_static(t, ATK_TYPE_ACTION, &action);
        return t;
    }();
    return type;
}

GType ValueElementGetType()
{
    static const GType type = [] {
        // The value type adds an interface but no fields or slots, so it uses the same structs and
        // has no class init.
        const GTypeInfo info { sizeof(ElementClass), nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(Element), 0,
            nullptr, nullptr };
        const GType t = g_type_register_static(ElementGetType(), "CorvaneValueAccessible", &info, GTypeFlags {});
        const GInterfaceInfo value { ValueInit, nullptr, nullptr };
        g_type_add_interface_static(t, ATK_TYPE_VALUE, &value);
        return t;
    }();
    return type;
}

// ---- The area's accessible ----------------------------------------------------------------

std::vector<AtkObject*>& ChildrenOf(AreaAccessible* area)
{
    if (!area->children)
        area->children = new std::vector<AtkObject*>();
    return *area->children;
}

// Lets the children go: they describe nothing from now on.
void DropChildren(AreaAccessible* area)
{
    if (!area->children)
        return;
    for (AtkObject* child : *area->children)
        if (child) {
            auto* element = reinterpret_cast<Element*>(child);
            // Cut before the notification, so that a listener that reads the element while
            // handling it already finds DEFUNCT and no parent.
            element->area = nullptr;
            atk_object_notify_state_change(child, ATK_STATE_DEFUNCT, TRUE);
            // Gives up the list's reference only; an element that a client still holds lives on,
            // detached.
            g_object_unref(child);
        }
    area->children->clear();
}

// Counts what the host has, not what has been made, so it can exceed the length of the children
// list.
gint AreaChildCount(AtkObject* object)
{
    AccessibleHost* host = HostOf(reinterpret_cast<AreaAccessible*>(object));
    return host ? host->AccessibleChildCount() : 0;
}

AtkObject* AreaChild(AtkObject* object, gint index)
{
    auto* area = reinterpret_cast<AreaAccessible*>(object);
    AccessibleHost* host = HostOf(area);
    if (!host || index < 0 || index >= host->AccessibleChildCount())
        return nullptr;
    auto& children = ChildrenOf(area);
    // The list grows only as far as it is asked for: a first request for index 4 makes it five
    // long, with 0 to 3 null.
    if (children.size() <= static_cast<std::size_t>(index))
        children.resize(static_cast<std::size_t>(index) + 1, nullptr);
    // Taken after the resize, which may move the entries.
    AtkObject*& child = children[static_cast<std::size_t>(index)];
    if (!child) {
        const AccessibleElement described = host->DescribeChild(index);
        // Whether the element supports AtkValue is fixed here for the object's lifetime. One that
        // gains or loses a value shows it only after a Children announcement has dropped the old
        // object.
        child = ATK_OBJECT(g_object_new(described.value ? ValueElementGetType() : ElementGetType(), nullptr));
        auto* element = reinterpret_cast<Element*>(child);
        // Area and index must be set before StatesOf below, which finds the host through the one
        // and the element through the other.
        element->area = area;
        element->index = index;
        // Stored rather than read on demand, so a changed role also waits until the child is made
        // again.
        child->role = RoleOf(described.role);
        // The starting point for AnnounceStates; without it, the first announcement would report
        // every state that is on as new.
        element->last = StatesOf(element);
    }
    // The list keeps its own reference and the caller gets another, which it must release.
    return ATK_OBJECT(g_object_ref(child));
}

AtkStateSet* AreaStates(AtkObject* object)
{
    auto* area = reinterpret_cast<AreaAccessible*>(object);
    // The set comes from GTK's widget and belongs to the caller. A disabled window can only take
    // states away from it; without a host it stays as GTK made it.
    AtkStateSet* set = ATK_OBJECT_CLASS(areaAccessibleParent)->ref_state_set(object);
    AccessibleHost* host = HostOf(area);
    if (host && !(host->DescribeWindow().states & state::Enabled)) {
        atk_state_set_remove_state(set, ATK_STATE_ENABLED);
        atk_state_set_remove_state(set, ATK_STATE_SENSITIVE);
    }
    return set;
}

void AreaInitialize(AtkObject* object, gpointer data)
{
    // The parent goes first, so that the role set below is the one that stays.
    ATK_OBJECT_CLASS(areaAccessibleParent)->initialize(object, data);
    auto* area = reinterpret_cast<AreaAccessible*>(object);
    // A container with no meaning of its own between the frame and the controls.
    object->role = ATK_ROLE_FILLER;
    auto* widget = reinterpret_cast<Area*>(data);
    // From here on AnnounceAccessible has something to tell; until GTK calls this, it returns at
    // once.
    widget->accessible = object;
    AccessibleHost* host = widget->host;
    // The first announcement is compared with this; an area without a host counts as enabled.
    area->windowEnabled = !host || (host->DescribeWindow().states & state::Enabled);
}

void AreaAccessibleFinalize(GObject* object)
{
    auto* area = reinterpret_cast<AreaAccessible*>(object);
    // Must come before the memory goes: elements still held by clients would otherwise keep a
    // pointer to this freed object.
    DropChildren(area);
    delete area->children;
    area->children = nullptr;
    G_OBJECT_CLASS(areaAccessibleParent)->finalize(object);
}

void AreaAccessibleClassInit(gpointer klass, gpointer)
{
    areaAccessibleParent = g_type_class_peek_parent(klass);
    auto* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = AreaChildCount;
    atk->ref_child = AreaChild;
    atk->ref_state_set = AreaStates;
    atk->initialize = AreaInitialize;
    G_OBJECT_CLASS(klass)->finalize = AreaAccessibleFinalize;
}

GType AreaAccessibleGetType()
{
    // Deriving from GtkWidgetAccessible supplies the area's AtkComponent, from which
    // ElementExtents takes the area's position.
    static const GType type = [] {
        const GTypeInfo info { sizeof(AreaAccessibleClass), nullptr, nullptr, AreaAccessibleClassInit, nullptr, nullptr,
            sizeof(AreaAccessible), 0, nullptr, nullptr };
        return g_type_register_static(GTK_TYPE_WIDGET_ACCESSIBLE, "CorvaneAreaAccessible", &info, GTypeFlags {});
    }();
    return type;
}

// ---- The area -----------------------------------------------------------------------------

void AreaDispose(GObject* object)
{
    auto* area = reinterpret_cast<Area*>(object);
    // Done before chaining up, during which GTK may release the accessible. Dispose can run more
    // than once, and the cleared pointers make a second pass do nothing here.
    if (area->accessible) {
        DropChildren(reinterpret_cast<AreaAccessible*>(area->accessible));
        area->accessible = nullptr;
    }
    area->host = nullptr;
    G_OBJECT_CLASS(areaParent)->dispose(object);
}

void AreaClassInit(gpointer klass, gpointer)
{
    areaParent = g_type_class_peek_parent(klass);
    G_OBJECT_CLASS(klass)->dispose = AreaDispose;
    // GTK makes an accessible of this type the first time one is asked for.
    gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), AreaAccessibleGetType());
}

GType AreaGetType()
{
    static const GType type = [] {
        const GTypeInfo info { sizeof(AreaClass), nullptr, nullptr, AreaClassInit, nullptr, nullptr, sizeof(Area), 0,
            nullptr, nullptr };
        return g_type_register_static(GTK_TYPE_DRAWING_AREA, "CorvaneArea", &info, GTypeFlags {});
    }();
    return type;
}

// Tells ATK which of `child`'s states changed since it last looked.
void AnnounceStates(Element* element)
{
    AtkStateSet* now = StatesOf(element);
    const AtkStateType watched[] = { ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_FOCUSABLE, ATK_STATE_FOCUSED,
        ATK_STATE_PRESSED, ATK_STATE_CHECKED, ATK_STATE_VISIBLE, ATK_STATE_SHOWING };
    for (const AtkStateType s : watched) {
        const bool was = element->last && atk_state_set_contains_state(element->last, s);
        const bool is = atk_state_set_contains_state(now, s);
        if (was != is)
            atk_object_notify_state_change(ATK_OBJECT(element), s, is);
    }
    if (element->last)
        g_object_unref(element->last);
    element->last = now;
}

} // namespace

GtkWidget* NewAccessibleArea(AccessibleHost& host)
{
    // The new widget's reference is floating, as with any GTK widget: the container it is put into
    // takes it over.
    auto* area = reinterpret_cast<Area*>(g_object_new(AreaGetType(), nullptr));
    area->host = &host;
    area->accessible = nullptr;
    return GTK_WIDGET(area);
}

// The area's accessible itself stays, but finds no host any more: it reports no children, and
// AnnounceAccessible returns early.
void DetachAccessibleArea(GtkWidget* widget)
{
    auto* area = reinterpret_cast<Area*>(widget);
    if (area->accessible)
        DropChildren(reinterpret_cast<AreaAccessible*>(area->accessible));
    area->host = nullptr;
}

void AnnounceAccessible(GtkWidget* widget, int index, AccessibleChange change)
{
    auto* area = reinterpret_cast<Area*>(widget);
    if (!area->accessible || !area->host)
        return; // nobody asked yet: nothing to tell
    auto* accessible = reinterpret_cast<AreaAccessible*>(area->accessible);
    if (index == kAccessibleWindow) {
        // The frame is GTK's window, which announces its own title; the area stands for the
        // window's contents, which take no input while the window is disabled.
        if (change != AccessibleChange::States)
            return;
        const bool enabled = area->host->DescribeWindow().states & state::Enabled;
        if (enabled != accessible->windowEnabled) {
            accessible->windowEnabled = enabled;
            atk_object_notify_state_change(area->accessible, ATK_STATE_ENABLED, enabled);
            atk_object_notify_state_change(area->accessible, ATK_STATE_SENSITIVE, enabled);
            if (accessible->children)
                for (AtkObject* child : *accessible->children)
                    if (child)
                        AnnounceStates(reinterpret_cast<Element*>(child));
        }
        return;
    }
    if (change == AccessibleChange::Children) {
        // Indices from this one on may name other elements now: the old children go, and the
        // new ones are made as they are asked for.
        DropChildren(accessible);
        g_signal_emit_by_name(area->accessible, "children-changed::add", index, nullptr);
        return;
    }
    const auto& children = ChildrenOf(accessible);
    AtkObject* child
        = static_cast<std::size_t>(index) < children.size() ? children[static_cast<std::size_t>(index)] : nullptr;
    if (!child) {
        // Never asked for, so its states are read fresh when it is. But the focus coming to it
        // is told as GTK tells it for its own widgets, since that is what a screen reader waits
        // for after a window's activation to say where the focus is.
        if (change == AccessibleChange::States && (area->host->DescribeChild(index).states & state::Focused)) {
            AtkObject* made = AreaChild(area->accessible, index);
            if (made) {
                atk_object_notify_state_change(made, ATK_STATE_FOCUSED, TRUE);
                g_object_unref(made);
            }
        }
        return;
    }
    auto* element = reinterpret_cast<Element*>(child);
    switch (change) {
    case AccessibleChange::Name:
        g_object_notify(G_OBJECT(child), "accessible-name");
        break;
    case AccessibleChange::States:
        AnnounceStates(element);
        break;
    case AccessibleChange::Value: {
        g_object_notify(G_OBJECT(child), "accessible-value");
        const AccessibleValue value = area->host->DescribeChild(index).value.value_or(AccessibleValue {});
        g_signal_emit_by_name(child, "value-changed", static_cast<gdouble>(value.current), value.text.c_str());
        break;
    }
    case AccessibleChange::Bounds: {
        AtkRectangle rect {};
        ElementExtents(ATK_COMPONENT(child), &rect.x, &rect.y, &rect.width, &rect.height, ATK_XY_WINDOW);
        g_signal_emit_by_name(child, "bounds-changed", &rect);
        break;
    }
    case AccessibleChange::Children:
        break;
    }
}

} // namespace corvane
