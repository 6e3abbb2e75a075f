#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Component.h"
#include "platform/forms/LayoutBindings.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace corvane {

// A property value as a stored layout writes it.
struct LayoutValue {
    enum class Kind { Integer, String, Identifier, Set };
    Kind kind = Kind::Integer;
    long long integer = 0;
    std::string text; // a string, or an identifier
    std::vector<std::string> items; // the identifiers of a set

    std::string Describe() const;
};

// Raised by a property setter for a value it cannot take; the reader adds resource and line.
class PropertyValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using PropertySetter = std::function<void(TComponent&, const LayoutValue&, const LayoutBindings&)>;

// A class that stored layouts can name: how to make one and the properties it takes.
struct ComponentClass {
    std::string name;
    std::function<TComponent*(TComponent* owner)> create; // empty for form classes
    std::map<std::string, PropertySetter> properties;
    std::string base; // whose properties it inherits

    // The setter for `property`, looked up here and then in the bases; null when unknown.
    const PropertySetter* FindProperty(const std::string& property) const;
    // True when this class is `other` or inherits from it (through registered bases).
    bool IsA(const ComponentClass& other) const;
};

// Every class that layouts can name, by name.
class ClassRegistry {
public:
    static ClassRegistry& Instance();
    // Adds (or replaces) a class; `base` names an already registered class or is empty.
    ComponentClass& Add(
        const std::string& name, const std::string& base, std::function<TComponent*(TComponent*)> create);
    const ComponentClass* Find(const std::string& name) const;

private:
    std::map<std::string, ComponentClass> classes_;
};

// Declares a class's typed properties, each with the setter that takes it.
template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ComponentClass& cls)
        : cls_(cls)
    {
    }

    ClassBuilder& Integer(const std::string& name, void (T::*set)(int))
    {
        return Add(name, [set](T& c, const LayoutValue& v, const LayoutBindings&) {
            (c.*set)(IntegerValue(v, -2147483648LL, 2147483647LL));
        });
    }

    ClassBuilder& Text(const std::string& name, void (T::*set)(std::string))
    {
        return Add(name, [set](T& c, const LayoutValue& v, const LayoutBindings&) {
            Expect(v, LayoutValue::Kind::String, "a quoted text");
            (c.*set)(v.text);
        });
    }

    ClassBuilder& Boolean(const std::string& name, void (T::*set)(bool))
    {
        return Enumeration<bool>(name, set, { { "false", false }, { "true", true } });
    }

    ClassBuilder& Color(const std::string& name, void (T::*set)(TColor))
    {
        return Add(name, [set](T& c, const LayoutValue& v, const LayoutBindings&) { (c.*set)(ColorValue(v)); });
    }

    template <class E>
    ClassBuilder& Enumeration(
        const std::string& name, void (T::*set)(E), std::initializer_list<std::pair<const char*, E>> names)
    {
        std::vector<std::pair<std::string, E>> table(names.begin(), names.end());
        return Add(name, [set, table](T& c, const LayoutValue& v, const LayoutBindings&) {
            Expect(v, LayoutValue::Kind::Identifier, "a name");
            for (const auto& [text, value] : table)
                if (text == v.text) {
                    (c.*set)(value);
                    return;
                }
            throw PropertyValueError("unknown value \"" + v.text + "\"");
        });
    }

    // A set of named flags, given as [a, b, c]; the setter receives the flags or-ed together.
    ClassBuilder& Flags(const std::string& name, void (T::*set)(unsigned),
        std::initializer_list<std::pair<const char*, unsigned>> names)
    {
        std::vector<std::pair<std::string, unsigned>> table(names.begin(), names.end());
        return Add(name, [set, table](T& c, const LayoutValue& v, const LayoutBindings&) {
            Expect(v, LayoutValue::Kind::Set, "a set in brackets");
            unsigned flags = 0;
            for (const std::string& item : v.items) {
                bool known = false;
                for (const auto& [text, value] : table)
                    if (text == item) {
                        flags |= value;
                        known = true;
                    }
                if (!known)
                    throw PropertyValueError("unknown value \"" + item + "\"");
            }
            (c.*set)(flags);
        });
    }

    // An event, given as the name of one of the form's handlers.
    ClassBuilder& Event(const std::string& name, void (T::*set)(TNotifyEvent))
    {
        return Add(name, [set](T& c, const LayoutValue& v, const LayoutBindings& bindings) {
            Expect(v, LayoutValue::Kind::Identifier, "a handler's name");
            const auto it = bindings.handlers.find(v.text);
            if (it == bindings.handlers.end())
                throw PropertyValueError("unknown handler \"" + v.text + "\"");
            (c.*set)(it->second);
        });
    }

    // The sub-properties of a font: Prefix.Name, .Height, .Charset, .Color, .Style.
    ClassBuilder& Font(const std::string& prefix, TFont& (T::*get)())
    {
        Add(prefix + ".Name", [get](T& c, const LayoutValue& v, const LayoutBindings&) {
            Expect(v, LayoutValue::Kind::String, "a quoted text");
            (c.*get)().SetName(v.text);
        });
        Add(prefix + ".Height", [get](T& c, const LayoutValue& v, const LayoutBindings&) {
            (c.*get)().SetHeight(IntegerValue(v, -TFont::kMaxHeight, TFont::kMaxHeight));
        });
        Add(prefix + ".Color",
            [get](T& c, const LayoutValue& v, const LayoutBindings&) { (c.*get)().SetColor(ColorValue(v)); });
        Add(prefix + ".Charset",
            [get](T& c, const LayoutValue& v, const LayoutBindings&) { (c.*get)().SetCharset(CharsetValue(v)); });
        return Add(prefix + ".Style",
            [get](T& c, const LayoutValue& v, const LayoutBindings&) { (c.*get)().SetStyle(StyleValue(v)); });
    }

    ClassBuilder& Custom(const std::string& name, std::function<void(T&, const LayoutValue&)> set)
    {
        return Add(name, [set](T& c, const LayoutValue& v, const LayoutBindings&) { set(c, v); });
    }

    static void Expect(const LayoutValue& v, LayoutValue::Kind kind, const char* what)
    {
        if (v.kind != kind)
            throw PropertyValueError(std::string("expected ") + what + ", found " + v.Describe());
    }

    // The whole number `v` holds, when it lies in [min, max].
    static int IntegerValue(const LayoutValue& v, long long min, long long max)
    {
        Expect(v, LayoutValue::Kind::Integer, "a whole number");
        if (v.integer < min || v.integer > max)
            throw PropertyValueError("the number " + std::to_string(v.integer) + " is out of range");
        return static_cast<int>(v.integer);
    }

private:
    ClassBuilder& Add(const std::string& name, std::function<void(T&, const LayoutValue&, const LayoutBindings&)> set)
    {
        cls_.properties[name]
            = [set](TComponent& c, const LayoutValue& v, const LayoutBindings& b) { set(static_cast<T&>(c), v, b); };
        return *this;
    }

    static TColor ColorValue(const LayoutValue& v);
    static TFontCharset CharsetValue(const LayoutValue& v);
    static TFontStyles StyleValue(const LayoutValue& v);

    ComponentClass& cls_;
};

// Value parsers shared by every class's builder.
TColor ParseLayoutColor(const LayoutValue& v);
TFontCharset ParseLayoutCharset(const LayoutValue& v);
TFontStyles ParseLayoutStyle(const LayoutValue& v);

template <class T> TColor ClassBuilder<T>::ColorValue(const LayoutValue& v) { return ParseLayoutColor(v); }
template <class T> TFontCharset ClassBuilder<T>::CharsetValue(const LayoutValue& v) { return ParseLayoutCharset(v); }
template <class T> TFontStyles ClassBuilder<T>::StyleValue(const LayoutValue& v) { return ParseLayoutStyle(v); }

// Registers class T under `name`, inheriting `base`'s properties, and returns its builder.
// Made components are owned by the owner they are made with.
template <class T> ClassBuilder<T> RegisterClass(const std::string& name, const std::string& base)
{
    ComponentClass& cls
        = ClassRegistry::Instance().Add(name, base, [](TComponent* owner) -> TComponent* { return new T(owner); });
    return ClassBuilder<T>(cls);
}

// Registers the properties of a class that layouts describe but never make (a form class).
template <class T> ClassBuilder<T> RegisterAbstractClass(const std::string& name, const std::string& base)
{
    return ClassBuilder<T>(ClassRegistry::Instance().Add(name, base, {}));
}

} // namespace corvane
