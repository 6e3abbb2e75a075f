#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/ClassRegistry.h"

namespace corvane {

// A stored layout is a small text of our own:
//
//     # A comment runs to the end of its line.
//     Form1: TForm1 {
//         Caption: "Corvane Media Player"
//         Font.Height: -13
//         Gauge1: TGauge {
//             Left: 104
//             ForeColor: clFuchsia
//         }
//     }
//
// An object is `Name: Class { ... }`; inside it, `Property: value` or a child object. A value is
// a whole number (decimal or 0x hex, with an optional "-"), a text in double quotes (with \"
// \\ \n \t escapes), a name (an enumeration value, a colour, a handler), or a set of names in
// brackets. Children are made in the order they stand, which is also their drawing order.
//
// Reading is three steps, each in a file of its own: the lexer (LayoutLexer.h) cuts the text
// into tokens, the parser (ParseLayout, LayoutParser.cpp) builds the tree below from them with
// one token of look-ahead, and the applier (ApplyLayout, LayoutApplier.cpp) makes and sets the
// components through the class registry. All three report through FailInLayout
// (LayoutError.h), so every error at a place in the text reads "RESOURCE, line N: ...".

struct LayoutProperty {
    std::string name;
    LayoutValue value;
    int line = 0;
};

struct LayoutObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<LayoutProperty> properties;
    std::vector<LayoutObject> children;
};

// Parses `text`; a syntax error raises ELayoutError "RESOURCE, line N: ...". Nesting deeper
// than a few levels, or a text larger than a layout can be, is refused the same way.
LayoutObject ParseLayout(std::string_view text, const std::string& resource);

// Applies the parsed layout to `root`: checks that the root names a registered class that is
// `rootClass` or inherits it (a form's own class registers itself with RegisterAbstractClass,
// inheriting "TForm"), sets the root's properties through `rootClass`, makes every child
// component with `root` as its owner, sets their properties, binds references and handlers
// through `bindings`. An unknown class, property or handler, a root of another class, a value
// of the wrong kind, or a reference left unbound raises ELayoutError naming the resource, line
// and name.
void ApplyLayout(const LayoutObject& layout, TComponent& root, const ComponentClass& rootClass,
    const LayoutBindings& bindings, const std::string& resource);

} // namespace corvane
