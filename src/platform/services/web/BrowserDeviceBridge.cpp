#include "platform/services/web/BrowserDeviceBridge.h"

#include <emscripten.h>

#include <string>

#include "platform/core/Log.h"

namespace platform::services {
namespace {

// Opens `url` in a new tab without giving it a handle on this page. A browser
// that blocks the tab (no recent tap) gets a link on the page instead, which
// the player can tap.
EM_JS(void, dp_open_tab, (const char* text), {
    var url = UTF8ToString(text);
    var opened = window.open(url, "_blank", "noopener,noreferrer");
    if (!opened && Module.dpOfferLink)
        Module.dpOfferLink(url);
});

bool HttpOrHttps(std::string_view url) {
    auto starts = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) {
            return false;
        }
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) {
                return false;
            }
        }
        return true;
    };
    if (!starts("http://") && !starts("https://")) {
        return false;
    }
    // One line of printable text: nothing that could end the address early.
    for (unsigned char c : url) {
        if (c < 0x21 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace

void BrowserDeviceBridge::OpenUrl(std::string_view url) {
    // The trace and the debug line come first, as on every platform.
    LocalDeviceBridge::OpenUrl(url);
    if (!HttpOrHttps(url)) {
        Log::Debug("the browser opens only http and https addresses; this link is not opened");
        return;
    }
    dp_open_tab(std::string(url).c_str());
}

}  // namespace platform::services
