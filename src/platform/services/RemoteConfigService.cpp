/*
 * Typed reads built on the derived class's GetString, converting its text anew on each call and
 * caching nothing.
 */
#include "platform/services/RemoteConfigService.h"

#include "platform/services/ConfigValueText.h"

namespace platform::services {

bool RemoteConfigService::GetBool(std::string_view key) const {
    return ConfigTextToBool(GetString(key));
}

std::int64_t RemoteConfigService::GetLong(std::string_view key) const {
    return ConfigTextToLong(GetString(key));
}

// An Activate between two reads can change the answer.
double RemoteConfigService::GetDouble(std::string_view key) const {
    return ConfigTextToDouble(GetString(key));
}

}  // namespace platform::services
