// The runner's input scripts (--input).
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    // Parse is called without a try, so bad input has to come back as an empty result, not as an
    // exception.
    auto script = platform::InputScript::Parse(fuzz::Text(data, size), "fuzz.json", error);
    if (script) {
        for (const auto& action : script->Actions()) {
            (void)action.Describe();
        }
    }
    return 0;
}
