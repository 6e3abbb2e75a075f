/*
 * Cuts the layout text into tokens in a single forward pass whose only moving state is pos_ and
 * line_. Next skips blanks and chooses by the first character; Number and String start at that
 * character and leave pos_ just past the token. Bad input leaves through Fail as an exception with
 * the current line, so callers never see a token for it.
 */
#include "platform/forms/LayoutLexer.h"

#include <cctype>

#include "platform/forms/LayoutError.h"

namespace corvane {

namespace {

// The casts matter: the character functions are undefined for negative values, which bytes above
// 127 can be where char is signed.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool StartsName(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// A dot may stand inside a name but not begin it, so "Font.Height" is one token.
bool InName(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

} // namespace

std::string LayoutToken::Describe() const
{
    switch (kind) {
    case Kind::End:
        return "the end of the layout";
    case Kind::String:
        return "a text";
    case Kind::Integer:
        return "the number " + text;
    default:
        return "\"" + text + "\"";
    }
}

void LayoutLexer::Fail(const std::string& what) const { FailInLayout(resource_, line_, what); }

void LayoutLexer::SkipBlanks()
{
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        // Tested before IsSpace, which would also accept a newline but not count it. No other
        // place advances line_, which is enough because no token spans lines.
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (c == '#') {
            // Stops at the newline without taking it, so the branch above counts it.
            while (pos_ < text_.size() && text_[pos_] != '\n')
                ++pos_;
        } else if (IsSpace(c)) {
            ++pos_;
        } else {
            break;
        }
    }
}

LayoutToken LayoutLexer::Next()
{
    SkipBlanks();
    LayoutToken token;
    // Taken after the blanks, so it is the token's own line and not that of the previous one.
    token.line = line_;
    if (pos_ >= text_.size())
        return token;
    const char c = text_[pos_];
    if (StartsName(c)) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && InName(text_[pos_]))
            ++pos_;
        token.kind = LayoutToken::Kind::Name;
        token.text = std::string(text_.substr(start, pos_ - start));
    } else if (IsDigit(c) || c == '-') {
        Number(token);
    } else if (c == '"') {
        String(token);
    } else if (std::string_view(":{}[],").find(c) != std::string_view::npos) {
        token.kind = LayoutToken::Kind::Punct;
        token.text = std::string(1, c);
        ++pos_;
    } else {
        Fail(std::string("unexpected character \"") + c + "\"");
    }
    return token;
}

void LayoutLexer::Number(LayoutToken& token)
{
    const std::size_t start = pos_;
    const bool negative = text_[pos_] == '-';
    if (negative)
        ++pos_;
    int base = 10;
    // The prefix is looked for after the sign, so "-0x10" is read as -16.
    if (pos_ + 1 < text_.size() && text_[pos_] == '0' && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
        base = 16;
        pos_ += 2;
    }
    unsigned long long magnitude = 0;
    std::size_t digits = 0;
    while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
        const char d = text_[pos_];
        // A decimal number ends at a hex letter: "12ab" gives the number 12 and then the name
        // "ab".
        if (base == 10 && !IsDigit(d))
            break;
        const unsigned value = IsDigit(d)
            ? static_cast<unsigned>(d - '0')
            : static_cast<unsigned>(std::tolower(static_cast<unsigned char>(d)) - 'a' + 10);
        // "0x1F" goes from 1 to 1 * 16 + 15 = 31. As the limit is checked after each digit, the
        // product stays far below what 64 bits hold; 2^40 itself is still accepted.
        magnitude = magnitude * static_cast<unsigned>(base) + value;
        if (magnitude > (1ULL << 40))
            Fail("number too large");
        ++pos_;
        ++digits;
    }
    // Reached with no digits by a lone "-" or by "0x" with nothing after it.
    if (digits == 0)
        Fail("expected a number after \"" + std::string(text_.substr(start, pos_ - start)) + "\"");
    token.kind = LayoutToken::Kind::Integer;
    token.integer = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    token.text = std::string(text_.substr(start, pos_ - start));
}

void LayoutLexer::String(LayoutToken& token)
{
    ++pos_;
    std::string value;
    while (true) {
        // A text must close on its own line, so a forgotten quote is reported where it happened
        // and does not swallow the lines below.
        if (pos_ >= text_.size() || text_[pos_] == '\n')
            Fail("text not closed with a quote");
        char c = text_[pos_++];
        if (c == '"')
            break;
        if (c == '\\') {
            if (pos_ >= text_.size())
                Fail("text not closed with a quote");
            const char e = text_[pos_++];
            // Replaces c with the character meant, which is then appended like an ordinary one: a
            // backslash and a quote add just the quote and do not end the text.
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
                Fail(std::string("unknown escape \"\\") + e + "\"");
            }
        }
        value += c;
    }
    token.kind = LayoutToken::Kind::String;
    token.text = std::move(value);
}

} // namespace corvane
