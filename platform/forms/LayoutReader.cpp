/*
 * Turns a layout's text into a tree of LayoutObject, and applies such a tree to a root component.
 * Parser scans the characters itself: Advance makes one token at a time, and the grammar methods
 * consume it by recursive descent from Document down to Value. The tree is the only link between
 * the two halves, and the line numbers it carries let ApplyLayout name a place in the text long
 * after parsing. ApplyLayout sets up the root first, then creates, names, binds and fills each
 * child in turn, and ends the loading state only when all of them are in place.
 */
#include "platform/forms/LayoutReader.h"

#include <cctype>
#include <set>

#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/system/Exceptions.h"

namespace corvane {

namespace {

// Compared with the depth of a body, where the root's is 0: eight levels of children below the
// root pass and a ninth is refused before its body is read.
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxText = 1 << 20;

// What text holds depends on kind: a name or number as it was spelled, a string with its escapes
// already decoded, or the single punctuation character. integer counts only for Integer, and End
// leaves text empty.
struct Token {
    enum class Kind { End, Name, Integer, String, Punct };
    Kind kind = Kind::End;
    std::string text;
    long long integer = 0;
    int line = 1;
};

// Between calls token_ is the current token and pos_ stands on the character right after it.
// PeekIsBrace relies on this to look past the token without consuming it.
class Parser {
public:
    Parser(std::string_view text, const std::string& resource)
        : text_(text)
        , resource_(resource)
    {
        Advance();
    }

    LayoutObject Document()
    {
        LayoutObject root = Object(0);
        if (token_.kind != Token::Kind::End)
            Fail(token_.line, "unexpected \"" + token_.text + "\" after the layout's end");
        return root;
    }

private:
    [[noreturn]] void Fail(int line, const std::string& what) const
    {
        throw ELayoutError(resource_ + ", line " + std::to_string(line) + ": " + what);
    }

    // The kind is tested first so that a quoted text such as "{" is not taken for punctuation.
    bool IsPunct(char c) const { return token_.kind == Token::Kind::Punct && token_.text[0] == c; }

    void ExpectPunct(char c)
    {
        if (!IsPunct(c))
            Fail(token_.line, std::string("expected \"") + c + "\", found " + Describe(token_));
        Advance();
    }

    std::string ExpectName()
    {
        if (token_.kind != Token::Kind::Name)
            Fail(token_.line, "expected a name, found " + Describe(token_));
        // Copied out before Advance, which replaces token_.
        std::string name = token_.text;
        Advance();
        return name;
    }

    static std::string Describe(const Token& t)
    {
        switch (t.kind) {
        case Token::Kind::End:
            return "the end of the layout";
        case Token::Kind::String:
            return "a text";
        case Token::Kind::Integer:
            return "the number " + t.text;
        default:
            return "\"" + t.text + "\"";
        }
    }

    LayoutObject Object(int depth)
    {
        LayoutObject object;
        object.line = token_.line;
        object.name = ExpectName();
        ExpectPunct(':');
        object.className = ExpectName();
        ExpectPunct('{');
        ObjectBody(object, depth);
        return object;
    }

    // Called with token_ just after "{"; returns with it just after the matching "}". Children
    // recurse with depth + 1, so the check below is what stops unbounded recursion.
    void ObjectBody(LayoutObject& object, int depth)
    {
        if (depth > kMaxDepth)
            Fail(object.line, "objects nested too deeply");
        while (!IsPunct('}')) {
            if (token_.kind == Token::Kind::End)
                Fail(token_.line, "\"" + object.name + "\" is not closed with \"}\"");
            // The line of the name, kept because ExpectName and the value move token_ on, perhaps
            // to a later line.
            const int line = token_.line;
            std::string name = ExpectName();
            ExpectPunct(':');
            if (token_.kind == Token::Kind::Name && PeekIsBrace()) {
                // "Name: Class {" opens a child object; anything else is a property's value.
                LayoutObject child;
                child.line = line;
                child.name = std::move(name);
                child.className = ExpectName();
                ExpectPunct('{');
                ObjectBody(child, depth + 1);
                object.children.push_back(std::move(child));
            } else {
                object.properties.push_back(LayoutProperty { std::move(name), Value(), line });
            }
        }
        Advance();
    }

    // Consumes one whole value. A single token is told by its kind; "[" starts a set, whose items
    // must be names.
    LayoutValue Value()
    {
        LayoutValue value;
        switch (token_.kind) {
        case Token::Kind::Integer:
            value.kind = LayoutValue::Kind::Integer;
            value.integer = token_.integer;
            Advance();
            return value;
        case Token::Kind::String:
            value.kind = LayoutValue::Kind::String;
            value.text = token_.text;
            Advance();
            return value;
        case Token::Kind::Name:
            value.kind = LayoutValue::Kind::Identifier;
            value.text = token_.text;
            Advance();
            return value;
        default:
            break;
        }
        if (!IsPunct('['))
            Fail(token_.line, "expected a value, found " + Describe(token_));
        Advance();
        value.kind = LayoutValue::Kind::Set;
        // After a comma the loop tests for "]" again, so "[a, b]" and "[a, b, ]" both give two
        // items and "[]" gives none. A missing comma leaves the loop and fails in ExpectPunct.
        while (!IsPunct(']')) {
            value.items.push_back(ExpectName());
            if (!IsPunct(','))
                break;
            Advance();
        }
        ExpectPunct(']');
        return value;
    }

    // True when the character after the current name token (skipping blanks and comments)
    // starts an object body.
    bool PeekIsBrace() const
    {
        // Works on a copy of the position, so neither the current token nor the line count
        // changes. A newline counts as a blank here, so the brace may stand on the line below the
        // class name.
        std::size_t i = pos_;
        while (i < text_.size()) {
            const char c = text_[i];
            if (c == '#') {
                while (i < text_.size() && text_[i] != '\n')
                    ++i;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
            } else {
                return c == '{';
            }
        }
        return false;
    }

    void Advance()
    {
        // Skip blanks and comments.
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // Tested before isspace, which also accepts a newline and would skip it without
            // counting the line.
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == '#') {
                // Stops on the newline rather than after it, so the branch above counts that line
                // too.
                while (pos_ < text_.size() && text_[pos_] != '\n')
                    ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else {
                break;
            }
        }
        token_ = Token {};
        // Set after the blanks are skipped, so it is the line the token itself starts on.
        token_.line = line_;
        // The fresh token already has kind End, and pos_ no longer moves, so further calls keep
        // giving End.
        if (pos_ >= text_.size())
            return;
        const char c = text_[pos_];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = pos_;
            // A dot is part of a name once it has begun, so "Font.Height" is one token and not
            // three.
            while (pos_ < text_.size()
                && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' || text_[pos_] == '.'))
                ++pos_;
            token_.kind = Token::Kind::Name;
            token_.text = std::string(text_.substr(start, pos_ - start));
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            Number();
        } else if (c == '"') {
            String();
        } else if (std::string_view(":{}[],").find(c) != std::string_view::npos) {
            token_.kind = Token::Kind::Punct;
            token_.text = std::string(1, c);
            ++pos_;
        } else {
            Fail(line_, std::string("unexpected character \"") + c + "\"");
        }
    }

    void Number()
    {
        const std::size_t start = pos_;
        const bool negative = text_[pos_] == '-';
        if (negative)
            ++pos_;
        int base = 10;
        // Needs two characters, so a lone "0" at the end of the text stays a decimal zero. The
        // sign is already skipped, which lets "-0x10" be read as hexadecimal.
        if (pos_ + 1 < text_.size() && text_[pos_] == '0' && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
            base = 16;
            pos_ += 2;
        }
        unsigned long long magnitude = 0;
        std::size_t digits = 0;
        while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
            const char d = text_[pos_];
            // The loop condition accepts hex digits for both bases, so a decimal number has to
            // stop here: "12ab" gives the number 12, and "ab" starts the next token.
            if (base == 10 && !std::isdigit(static_cast<unsigned char>(d)))
                break;
            const unsigned value = std::isdigit(static_cast<unsigned char>(d))
                ? static_cast<unsigned>(d - '0')
                : static_cast<unsigned>(std::tolower(static_cast<unsigned char>(d)) - 'a' + 10);
            magnitude = magnitude * static_cast<unsigned>(base) + value;
            // Checked after each digit: the value before a step is at most 2^40, so one more hex
            // digit stays below 2^45 and cannot wrap the 64-bit magnitude. 2^40 itself is
            // accepted.
            if (magnitude > (1ULL << 40))
                Fail(line_, "number too large");
            ++pos_;
            ++digits;
        }
        // Reached by a bare "-" or by "0x" with no hex digit after it.
        if (digits == 0)
            Fail(line_, "expected a number after \"" + std::string(text_.substr(start, pos_ - start)) + "\"");
        token_.kind = Token::Kind::Integer;
        // Converted to signed before it is negated, since negating the unsigned magnitude would
        // wrap. "-13" has magnitude 13 and gives -13.
        token_.integer = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
        token_.text = std::string(text_.substr(start, pos_ - start));
    }

    void String()
    {
        ++pos_;
        std::string value;
        while (true) {
            // A text cannot run over a line end, so line_ needs no counting inside this method. A
            // line break is written as the escape \n.
            if (pos_ >= text_.size() || text_[pos_] == '\n')
                Fail(line_, "text not closed with a quote");
            char c = text_[pos_++];
            // Tested before escapes are decoded, so only a bare quote ends the text; the quote
            // from \" is set further down and is appended like other characters.
            if (c == '"')
                break;
            if (c == '\\') {
                if (pos_ >= text_.size())
                    Fail(line_, "text not closed with a quote");
                const char e = text_[pos_++];
                switch (e) {
                case 'n':
                    c = '\n';
                    break;
                case 't':
                    c = '\t';
                    break;
                case '"':
                    c = '"';
                    break;
                case '\\':
                    c = '\\';
                    break;
                default:
                    Fail(line_, std::string("unknown escape \"\\") + e + "\"");
                }
            }
            value += c;
        }
        token_.kind = Token::Kind::String;
        token_.text = std::move(value);
    }

    std::string_view text_;
    const std::string& resource_;
    std::size_t pos_ = 0;
    int line_ = 1;
    Token token_;
};

// Sets the properties in the order they stand and stops at the first failure; those set before it
// stay set.
void ApplyProperties(const std::vector<LayoutProperty>& properties, TComponent& component, const ComponentClass& cls,
    const LayoutBindings& bindings, const std::string& resource)
{
    for (const LayoutProperty& property : properties) {
        const PropertySetter* setter = cls.FindProperty(property.name);
        const std::string where = resource + ", line " + std::to_string(property.line) + ": ";
        if (!setter)
            throw ELayoutError(where + "unknown property \"" + property.name + "\" of " + cls.name);
        // A setter knows nothing of the layout, so its error is raised again with the line,
        // property and component name in front. Exceptions of other types pass through unchanged.
        try {
            (*setter)(component, property.value, bindings);
        } catch (const PropertyValueError& e) {
            throw ELayoutError(where + property.name + " of " + component.Name() + ": " + e.what());
        } catch (const Exception& e) {
            throw ELayoutError(where + property.name + " of " + component.Name() + ": " + e.Message());
        }
    }
}

} // namespace

LayoutObject ParseLayout(std::string_view text, const std::string& resource)
{
    if (text.size() > kMaxText)
        throw ELayoutError(resource + ", line 1: the layout is too large");
    return Parser(text, resource).Document();
}

// Nothing is rolled back on an error: components already made stay with root, and root is left in
// its loading state.
void ApplyLayout(const LayoutObject& layout, TComponent& root, const ComponentClass& rootClass,
    const LayoutBindings& bindings, const std::string& resource)
{
    root.SetName(layout.name);
    // Stays on until every child is made and every reference is checked, so setters run while the
    // component is marked as loading.
    root.SetLoading(true);
    ApplyProperties(layout.properties, root, rootClass, bindings, resource);

    std::set<std::string> bound;
    // Keeps the order of creation for the Loaded calls at the end.
    std::vector<TComponent*> made;
    for (const LayoutObject& child : layout.children) {
        const std::string where = resource + ", line " + std::to_string(child.line) + ": ";
        // Only the root may have children here, although the parser accepts deeper trees.
        if (!child.children.empty())
            throw ELayoutError(where + "\"" + child.name + "\" cannot hold other components");
        const ComponentClass* cls = ClassRegistry::Instance().Find(child.className);
        // A class that is registered without a create function cannot be made from a layout and is
        // reported like an unknown one.
        if (!cls || !cls->create)
            throw ELayoutError(where + "unknown class \"" + child.className + "\"");
        // Must come before the creation and naming below, or the new component could be found as
        // its own duplicate. It also catches a name that root held before this call.
        if (root.FindComponent(child.name))
            throw ELayoutError(where + "a second component named \"" + child.name + "\"");
        TComponent* component = cls->create(&root); // owned by root from here on
        // Named before its properties are applied, because ApplyProperties puts Name() into its
        // error messages.
        component->SetName(child.name);
        component->SetLoading(true);
        made.push_back(component);
        // A child without a reference of its name is fine. Where there is one, it returns false if
        // it cannot take the component.
        if (const auto field = bindings.fields.find(child.name); field != bindings.fields.end()) {
            if (!field->second(component))
                throw ELayoutError(
                    where + "\"" + child.name + "\" is a " + child.className + ", which its reference cannot hold");
            bound.insert(child.name);
        }
        // Parented before its properties are applied, and only if root is a form; a component that
        // is not a control has no parent to set.
        if (auto* control = dynamic_cast<TControl*>(component))
            if (auto* form = dynamic_cast<TForm*>(&root))
                control->SetParent(form);
        ApplyProperties(child.properties, *component, *cls, bindings, resource);
    }
    // The opposite check: each expected reference must have met a child of its name. No line is
    // given, because a missing component has no place in the text.
    for (const auto& [name, assign] : bindings.fields)
        if (!bound.contains(name))
            throw ELayoutError(resource + ": no component named \"" + name + "\"");

    // Loaded runs only after all components exist with their properties and references set, so it
    // may rely on the others. The root goes first, while its children are still marked as loading.
    root.SetLoading(false);
    root.Loaded();
    for (TComponent* component : made) {
        component->SetLoading(false);
        component->Loaded();
    }
}

} // namespace corvane
