#include "platform/forms/Backend.h"

#include <cstdio>
#include <cstdlib>

namespace corvane {

namespace {

BackendFactory& Registered()
{
    // A function's static: registrars run during static initialisation, in any order.
    static BackendFactory factory = nullptr;
    return factory;
}

} // namespace

BackendRegistrar::BackendRegistrar(BackendFactory factory)
{
    if (Registered() && Registered() != factory) {
        std::fprintf(stderr, "Two window systems are linked into this program; link one backend.\n");
        std::abort();
    }
    Registered() = factory;
}

BackendFactory RegisteredBackend() { return Registered(); }

} // namespace corvane
