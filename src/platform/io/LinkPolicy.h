#pragma once
// Which links the game may hand to the phone, by what the link is for. Links come from the
// remote settings and the promotion catalogue, that is from outside: each use allows one
// shape of link and nothing else, so that a remote text can never make the phone dial a
// number, open another app's component or a store page with a foreign referrer.
#include <string_view>

namespace platform::io {

enum class LinkUse {
    // A web page: http or https with a host.
    WebPage,
    // A store page: "market://details?id=" + a package identifier, optionally followed by
    // "&referrer=" + a percent-escaped referrer (letters, digits, "%", ".", "_", "-").
    StorePage,
    // A page of one app: "<that app's scheme>://" and a path of link characters.
    AppPage,
};

// An Android package identifier: two or more dot-separated names, each a letter followed by
// letters, digits or underscores ("com.example.game").
bool IsPackageIdentifier(std::string_view text);

// Whether `link` may be opened for `use`; `appScheme` names the one scheme an AppPage link
// may have ("instagram"), compared without regard to case.
bool IsAllowedLink(std::string_view link, LinkUse use, std::string_view appScheme = {});

}  // namespace platform::io
