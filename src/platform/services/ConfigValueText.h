#pragma once
// How a remote configuration value, kept as the text the service received,
// reads as each type. Shared by every implementation of the service so that
// the game sees the same conversions whichever is installed.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/services/RemoteConfigService.h"

namespace platform::services {

// "1", "true", "t", "yes", "y" and "on", in any case, are true; anything else false.
bool ConfigTextToBool(std::string_view text);
// A decimal integer; a decimal number is truncated toward zero; a text that is
// not a number, or one out of the 64-bit range, is 0.
std::int64_t ConfigTextToLong(std::string_view text);
// A finite decimal number; anything else is 0.
double ConfigTextToDouble(std::string_view text);

// The text a default value is kept as ("true"/"false", decimal numbers).
std::string ConfigValueToText(const ConfigValue& value);
// The text a fetched JSON value is kept as: a JSON text as itself, null as "",
// anything else as its JSON form.
std::string JsonValueToConfigText(const nlohmann::json& value);

}  // namespace platform::services
