/*
 * Puts the link policy's check in front of the device bridge: a refused link is logged with its
 * caller and goes no further.
 */
#include "engagement/detail/Links.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace engagement::detail {

bool OpenCheckedLink(std::string_view who, std::string_view what, std::string_view link,
                     platform::io::LinkUse use, std::string_view appScheme) {
    if (!platform::io::IsAllowedLink(link, use, appScheme)) {
        platform::Log::Warning(std::string(who) + ": " + std::string(what) + " \"" +
                               std::string(link) +
                               "\" is not a link that may be opened; nothing opened");
        return false;
    }
    // The result true means only that the link was handed over, not that a page opened.
    platform::services::Services::Device().OpenUrl(link);
    return true;
}

}  // namespace engagement::detail
