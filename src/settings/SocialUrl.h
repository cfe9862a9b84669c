#pragma once
// A social network's address pair: a link that opens the network's own app on
// the maker's page, and the web address of that page.
#include <string>

namespace zentik {

struct SocialUrl {
    std::string app;
    std::string web;

    // True when either address is given.
    bool IsNotNull() const { return !app.empty() || !web.empty(); }
};

}  // namespace zentik
