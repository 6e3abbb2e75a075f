#pragma once

#include <string>

#include "platform/system/Exceptions.h"

namespace corvane {

// Raises ELayoutError "RESOURCE, line N: what": the one shape of every error that the layout's
// lexer, parser and applier report at a place in the text.
[[noreturn]] inline void FailInLayout(const std::string& resource, int line, const std::string& what)
{
    throw ELayoutError(resource + ", line " + std::to_string(line) + ": " + what);
}

} // namespace corvane
