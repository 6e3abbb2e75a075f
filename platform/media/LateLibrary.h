#pragma once

// A shared library opened when it is first needed instead of with the code that uses it, for the
// libraries that only some sessions need: FluidSynth (with the ten libraries it brings) plays MIDI
// files only, and SDL 2 is the output only where no sound server answers. A session that never
// needs one never maps it. The functions are taken by name from the library's C interface, with
// the types its own header declares.

#include <dlfcn.h>

namespace corvane {

class LateLibrary {
public:
    // Opens the library by its soname, where the dynamic linker would find it for a link.
    explicit LateLibrary(const char* soname)
        : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
    {
    }
    // The library stays mapped for the life of the process: its threads may still run at exit.
    ~LateLibrary() = default;
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }

    // Points `function` at the library's function `name`; false, leaving it null, when there is none.
    template <typename Function> bool Take(const char* name, Function*& function) const
    {
        function = handle_ != nullptr ? reinterpret_cast<Function*>(dlsym(handle_, name)) : nullptr;
        return function != nullptr;
    }

private:
    void* handle_;
};

} // namespace corvane
