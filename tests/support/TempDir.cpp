/*
 * Creation fills in the pattern's X's in place, and the path is kept only on success, so an empty
 * path marks failure.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace corvane::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
    else
        ADD_FAILURE() << "mkdtemp " << pattern << " failed";
}

TempDir::~TempDir()
{
    // Removal errors land here instead of being thrown from the destructor.
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Touch(const std::string& name) const
{
    // The temporary stream closes at the end of this statement, before the path is returned.
    std::ofstream(File(name)).put('\0');
    return File(name);
}

} // namespace corvane::test
