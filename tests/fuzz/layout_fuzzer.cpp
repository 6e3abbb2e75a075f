// Feeds arbitrary text to the layout reader: parsing, then applying what parsed onto a form
// with every component class the program registers. Any outcome but a layout error is a bug.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/forms/ClassRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/LayoutReader.h"
#include "platform/system/Exceptions.h"

namespace {

class TFuzzForm : public corvane::TForm {
public:
    TFuzzForm()
        : TForm(nullptr)
    {
    }
};

// The seeds' root names the program's form class, as its own layout does.
const bool kRegistered = [] {
    corvane::RegisterAbstractClass<corvane::TForm>("TForm1", "TForm");
    return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace corvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const LayoutObject layout = ParseLayout(text, "FUZZ");
        TFuzzForm form;
        LayoutBindings bindings;
        bindings.Handler("SpeedButton1Click", [](TObject*) {}).Handler("Timer1Timer", [](TObject*) {});
        ApplyLayout(layout, form, *ClassRegistry::Instance().Find("TForm"), bindings, "FUZZ");
    } catch (const ELayoutError&) {
    } catch (const EResNotFound&) {
    }
    return 0;
}
