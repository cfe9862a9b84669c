/*
 * Turns a scene name and display mode into a queued analytics event; the queued lambda owns copies
 * of both strings.
 */
#include "settings/ScenesAnalytics.h"

#include "platform/services/Services.h"
#include "settings/Analytics.h"

using platform::services::Services;

namespace zentik {

void ScenesAnalytics::OnScene(const std::string& sceneName, const std::string& mode) {
    if (sceneName.empty()) {
        return;
    }
    Analytics::Enqueue([sceneName, mode] {
        Services::Analytics().LogEvent(sceneName, "mode", std::string_view(mode));
    });
}

}  // namespace zentik
