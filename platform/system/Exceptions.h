#pragma once

#include <stdexcept>
#include <string>

namespace corvane {

// Base of every error the platform raises. The message is shown to the user as it stands
// (the application object adds a final full stop where one is due).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message)
    {
    }
    std::string Message() const { return what(); }
};

// A request that the object's current state or the value's range forbids.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// The window system could not give a resource (a timer, a window, a surface).
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// A media device command failed; the message is the media layer's text for the error code.
class EMCIDeviceError : public Exception {
public:
    using Exception::Exception;
};

// A named resource is not embedded in the executable: "Resource NAME not found".
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// A stored layout could not be read; the message names the resource, the line and the name.
class ELayoutError : public Exception {
public:
    using Exception::Exception;
};

// The silent kind: raised to leave a handler quietly. The application object shows nothing.
class EAbort : public Exception {
public:
    EAbort()
        : Exception("Operation aborted")
    {
    }
};

// Leaves the current handler without an error box.
[[noreturn]] inline void Abort() { throw EAbort(); }

} // namespace corvane
