/*
 * Keeps the table of classes that stored layouts can name and turns layout values into colours,
 * character sets and font styles. Registration fills the table through Add; lookups then go by
 * name, and a class reaches its base by a second lookup under the base's name. A value that cannot
 * be converted ends in a PropertyValueError whose text is built with Describe, so the parsers
 * return only values they recognised.
 */
#include "platform/forms/ClassRegistry.h"

namespace corvane {

// Gives the phrase that ends an error message: 5 reads as "the number 5", while a string's content
// is left out.
std::string LayoutValue::Describe() const
{
    switch (kind) {
    case Kind::Integer:
        return "the number " + std::to_string(integer);
    case Kind::String:
        return "a text";
    case Kind::Identifier:
        return "the name \"" + text + "\"";
    case Kind::Set:
        return "a set";
    }
    return "a value";
}

// The nearest class wins, so a derived class can replace a base's setter by registering the same
// property name. A base name that is not registered ends the walk just as an empty one does.
const PropertySetter* ComponentClass::FindProperty(const std::string& property) const
{
    // Bases are looked up by name, so classes may register in any order.
    for (const ComponentClass* cls = this; cls;
         cls = cls->base.empty() ? nullptr : ClassRegistry::Instance().Find(cls->base))
        if (const auto it = cls->properties.find(property); it != cls->properties.end())
            return &it->second;
    return nullptr;
}

bool ComponentClass::IsA(const ComponentClass& other) const
{
    // Comparing addresses is enough, because the map holds one entry per name.
    for (const ComponentClass* cls = this; cls;
         cls = cls->base.empty() ? nullptr : ClassRegistry::Instance().Find(cls->base))
        if (cls == &other)
            return true;
    return false;
}

ClassRegistry& ClassRegistry::Instance()
{
    // Built on the first call, so registrations that run during static initialisation find it
    // ready whatever their order.
    static ClassRegistry registry;
    return registry;
}

ComponentClass& ClassRegistry::Add(
    const std::string& name, const std::string& base, std::function<TComponent*(TComponent*)> create)
{
    // A map entry stays where it is when others are added, so the returned reference remains good
    // for the builder.
    ComponentClass& cls = classes_[name];
    cls.name = name;
    cls.create = std::move(create);
    cls.base = base;
    return cls;
}

const ComponentClass* ClassRegistry::Find(const std::string& name) const
{
    const auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

TColor ParseLayoutColor(const LayoutValue& v)
{
    static const std::pair<const char*, TColor> kNames[] = {
        { "clBlack", clBlack },
        { "clWhite", clWhite },
        { "clFuchsia", clFuchsia },
        { "clLime", clLime },
        { "clGray", clGray },
        { "clSilver", clSilver },
        { "clNavy", clNavy },
        { "clGreen", clGreen },
        { "clRed", clRed },
        { "clBtnFace", clBtnFace },
        { "clBtnHighlight", clBtnHighlight },
        { "clBtnShadow", clBtnShadow },
        { "clWindowText", clWindowText },
        { "clGrayText", clGrayText },
        { "clWindow", clWindow },
    };
    if (v.kind == LayoutValue::Kind::Integer) {
        // 16777215 (0xFFFFFF) is accepted; 16777216 and -1 are refused before the cast could hide
        // them.
        if (v.integer < 0 || v.integer > 0xFFFFFF)
            throw PropertyValueError("a colour is 0x000000 to 0xFFFFFF, not " + std::to_string(v.integer));
        return static_cast<TColor>(v.integer);
    }
    if (v.kind == LayoutValue::Kind::Identifier)
        for (const auto& [name, color] : kNames)
            if (v.text == name)
                return color;
    throw PropertyValueError("unknown colour " + v.Describe());
}

TFontCharset ParseLayoutCharset(const LayoutValue& v)
{
    if (v.kind == LayoutValue::Kind::Identifier) {
        if (v.text == "DEFAULT_CHARSET")
            return TFontCharset::Default;
        if (v.text == "ANSI_CHARSET")
            return TFontCharset::Ansi;
        if (v.text == "SYMBOL_CHARSET")
            return TFontCharset::Symbol;
    }
    throw PropertyValueError("unknown character set " + v.Describe());
}

TFontStyles ParseLayoutStyle(const LayoutValue& v)
{
    if (v.kind != LayoutValue::Kind::Set)
        throw PropertyValueError("expected a set in brackets, found " + v.Describe());
    // Flags add up: [fsBold, fsItalic] sets both, and a repeated name changes nothing. One unknown
    // name rejects the whole set.
    TFontStyles style;
    for (const std::string& item : v.items) {
        if (item == "fsBold")
            style.bold = true;
        else if (item == "fsItalic")
            style.italic = true;
        else if (item == "fsUnderline")
            style.underline = true;
        else if (item == "fsStrikeOut")
            style.strikeOut = true;
        else
            throw PropertyValueError("unknown value \"" + item + "\"");
    }
    return style;
}

} // namespace corvane
