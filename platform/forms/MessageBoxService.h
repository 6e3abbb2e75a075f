#pragma once

#include <string>

namespace corvane {

class NativeWindow;

struct MessageBoxRequest {
    enum class Icon { None, Error, Warning, Information };
    std::string text;
    std::string caption;
    Icon icon = Icon::Error;
};

// Message boxes: the service through which the application object shows an error that escaped
// a handler. Called on the GUI thread.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows a modal message box over `owner` (none: a free-standing box) and returns when it is
    // answered.
    virtual void ShowMessageBox(NativeWindow* owner, const MessageBoxRequest& request) = 0;
};

} // namespace corvane
