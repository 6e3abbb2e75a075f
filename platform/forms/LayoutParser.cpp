// The layout's parser: the tokens of LayoutLexer into the tree of LayoutObject, with one token
// of look-ahead.
#include <optional>

#include "platform/forms/LayoutError.h"
#include "platform/forms/LayoutLexer.h"
#include "platform/forms/LayoutReader.h"

namespace corvane {

namespace {

// The root's body is depth 0 and a body at depth 8 still passes, so a child may sit at most eight
// levels below the root. The limit bounds ObjectBody's recursion.
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxText = 1 << 20;

using Kind = LayoutToken::Kind;

// Recursive descent with one rule: token_ is the first token not yet consumed, so each grammar
// method starts on its own first token and leaves token_ just after its last.
class Parser {
public:
    Parser(std::string_view text, const std::string& resource)
        : lexer_(text, resource)
        , resource_(resource)
    {
        Advance();
    }

    LayoutObject Document()
    {
        LayoutObject root;
        root.line = token_.line;
        root.name = ExpectName();
        ExpectPunct(':');
        root.className = ExpectName();
        ExpectPunct('{');
        ObjectBody(root, 0);
        // ObjectBody has consumed the root's "}", so a second top-level object ends up here as an
        // error.
        if (token_.kind != Kind::End)
            Fail(token_.line, "unexpected \"" + token_.text + "\" after the layout's end");
        return root;
    }

private:
    [[noreturn]] void Fail(int line, const std::string& what) const { FailInLayout(resource_, line, what); }

    // Moves to the next token: the one looked ahead at, if any, or a new one.
    void Advance()
    {
        if (ahead_) {
            token_ = std::move(*ahead_);
            // Without this reset the next Advance would hand out the same token again.
            ahead_.reset();
        } else {
            token_ = lexer_.Next();
        }
    }

    // The token after the current one, read once and kept for Advance.
    const LayoutToken& Peek()
    {
        // token_ stays as it is. The returned reference holds only until the next Advance empties
        // ahead_.
        if (!ahead_)
            ahead_ = lexer_.Next();
        return *ahead_;
    }

    void ExpectPunct(char c)
    {
        if (!token_.IsPunct(c))
            Fail(token_.line, std::string("expected \"") + c + "\", found " + token_.Describe());
        Advance();
    }

    std::string ExpectName()
    {
        if (token_.kind != Kind::Name)
            Fail(token_.line, "expected a name, found " + token_.Describe());
        std::string name = std::move(token_.text);
        Advance();
        return name;
    }

    // Starts just after "{" and consumes the matching "}", so an empty body is valid.
    void ObjectBody(LayoutObject& object, int depth)
    {
        if (depth > kMaxDepth)
            Fail(object.line, "objects nested too deeply");
        while (!token_.IsPunct('}')) {
            if (token_.kind == Kind::End)
                Fail(token_.line, "\"" + object.name + "\" is not closed with \"}\"");
            // Taken before the name is consumed, so errors point at the name even when the value
            // stands on a later line.
            const int line = token_.line;
            std::string name = ExpectName();
            ExpectPunct(':');
            // The name after the colon does not settle the case: "Align: alClient" and "Gauge1:
            // TGauge {" differ only in the token that follows it.
            if (token_.kind == Kind::Name && Peek().IsPunct('{')) {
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

    LayoutValue Value()
    {
        LayoutValue value;
        switch (token_.kind) {
        case Kind::Integer:
            value.kind = LayoutValue::Kind::Integer;
            value.integer = token_.integer;
            Advance();
            return value;
        case Kind::String:
            value.kind = LayoutValue::Kind::String;
            value.text = std::move(token_.text);
            Advance();
            return value;
        case Kind::Name:
            value.kind = LayoutValue::Kind::Identifier;
            value.text = std::move(token_.text);
            Advance();
            return value;
        default:
            break;
        }
        if (!token_.IsPunct('['))
            Fail(token_.line, "expected a value, found " + token_.Describe());
        Advance();
        value.kind = LayoutValue::Kind::Set;
        // "[]" gives an empty set, and "[a, ]" gives one item, because "]" is tested again after
        // the comma. In "[a b]" the loop breaks at b and ExpectPunct reports it.
        while (!token_.IsPunct(']')) {
            value.items.push_back(ExpectName());
            if (!token_.IsPunct(','))
                break;
            Advance();
        }
        ExpectPunct(']');
        return value;
    }

    LayoutLexer lexer_;
    // Only a reference: the caller's string must outlive the parser, as it does in ParseLayout.
    const std::string& resource_;
    LayoutToken token_;
    std::optional<LayoutToken> ahead_;
};

} // namespace

LayoutObject ParseLayout(std::string_view text, const std::string& resource)
{
    if (text.size() > kMaxText)
        FailInLayout(resource, 1, "the layout is too large");
    return Parser(text, resource).Document();
}

} // namespace corvane
