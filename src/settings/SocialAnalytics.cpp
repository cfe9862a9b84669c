/*
 * Prefixes a button name and queues the event; the lambda holds its own copy of the finished name.
 */
#include "settings/SocialAnalytics.h"

#include "platform/services/Services.h"
#include "settings/Analytics.h"

using platform::services::Services;

namespace zentik {

void SocialAnalytics::OnSocialButton(const std::string& buttonName) {
    std::string event = "SocialButton_" + buttonName;
    Analytics::Enqueue([event] { Services::Analytics().LogEvent(event); });
}

}  // namespace zentik
