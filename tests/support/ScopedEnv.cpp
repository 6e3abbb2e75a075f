/*
 * Keeps the variable's presence apart from its text, so that an empty value and an unset variable
 * are each restored as they were.
 */
#include "tests/support/ScopedEnv.h"

#include <cstdlib>

namespace corvane::test {

ScopedEnv::ScopedEnv(const char* name, const char* value)
    : name_(name)
{
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied before the change below, which may invalidate the pointer getenv returned.
    if (had_)
        old_ = old;
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

} // namespace corvane::test
