#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// One token of a stored layout (see LayoutReader.h for the format).
struct LayoutToken {
    enum class Kind { End, Name, Integer, String, Punct };
    Kind kind = Kind::End;
    std::string text; // a name, a punctuation mark, a number as written, or a text unescaped
    long long integer = 0;
    int line = 1; // where the token starts

    bool IsPunct(char c) const { return kind == Kind::Punct && text[0] == c; }
    // The token as an error names it: "the end of the layout", "a text", "the number 5", "\"{\"".
    std::string Describe() const;
};

// Cuts a layout's text into tokens, skipping blanks and "#" comments. Every token is read once:
// the parser keeps what it looks ahead at. A character that starts no token, a text without its
// closing quote, an unknown escape, or a number past 2^40 raises ELayoutError "RESOURCE, line N:".
class LayoutLexer {
public:
    // Keeps `text` and `resource`, which must outlive the lexer.
    LayoutLexer(std::string_view text, const std::string& resource)
        : text_(text)
        , resource_(resource)
    {
    }

    // The next token; an End token at the end of the text, and at every call after it.
    LayoutToken Next();

private:
    [[noreturn]] void Fail(const std::string& what) const;
    void SkipBlanks();
    void Number(LayoutToken& token);
    void String(LayoutToken& token);

    std::string_view text_;
    const std::string& resource_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

} // namespace corvane
