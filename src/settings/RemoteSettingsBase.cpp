/*
 * Forwards each typed read straight to the remote configuration service. Nothing is cached here,
 * so a group's Setup gets the values in force at the moment of the call, and the static methods
 * need no group object.
 */
#include "settings/RemoteSettingsBase.h"

#include "platform/core/Registry.h"
#include "platform/services/Services.h"

using platform::services::Services;

namespace zentik {

REGISTER_COMPONENT_AS(zentik::RemoteSettingsBase, "RemoteSettingsBase");

std::string RemoteSettingsBase::GetString(std::string_view name) {
    return Services::RemoteConfig().GetString(name);
}

bool RemoteSettingsBase::GetBool(std::string_view name) {
    return Services::RemoteConfig().GetBool(name);
}

std::int64_t RemoteSettingsBase::GetLong(std::string_view name) {
    return Services::RemoteConfig().GetLong(name);
}

double RemoteSettingsBase::GetDouble(std::string_view name) {
    return Services::RemoteConfig().GetDouble(name);
}

}  // namespace zentik
