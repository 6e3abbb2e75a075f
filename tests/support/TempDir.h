#pragma once

#include <string>

namespace corvane::test {

// A folder of its own for one test, made with mkdtemp under the system's temporary folder and
// removed with everything in it at the end. A folder that cannot be made fails the test; Made()
// then says so, and File() names paths under an empty folder name.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool Made() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Makes a one-byte file `name` in the folder and returns its path.
    std::string Touch(const std::string& name) const;

private:
    std::string path_;
};

} // namespace corvane::test
