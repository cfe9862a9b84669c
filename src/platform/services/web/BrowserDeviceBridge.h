#pragma once
// The device bridge of the browser build: the phone's answers are the local
// bridge's (from the settings), and opening a URL opens a new browser tab, for
// http and https addresses only. Store and app links (market://, fb://, ...)
// have no handler in a browser and are refused with a debug line; so is any
// other scheme, so a link from a remote document can never run script in the
// page (javascript:) or reach local resources.
#include "platform/services/LocalDeviceBridge.h"

namespace platform::services {

class BrowserDeviceBridge : public LocalDeviceBridge {
  public:
    using LocalDeviceBridge::LocalDeviceBridge;

    void OpenUrl(std::string_view url) override;
};

}  // namespace platform::services
