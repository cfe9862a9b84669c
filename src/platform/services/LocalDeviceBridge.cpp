#include "platform/services/LocalDeviceBridge.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace platform::services {
namespace {

// A link comes from outside (a remote document); control characters would
// forge log lines, so they are written as \xNN.
std::string Printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

LocalDeviceOptions LocalDeviceOptions::FromSettings(const Settings& settings,
                                                    const std::filesystem::path& dataDirectory) {
    LocalDeviceOptions options;
    options.packageIdentifier = settings.GetString("application.package_identifier");
    options.installedPackages = settings.GetStringList("device.installed_packages");
    options.hasGyroscope = settings.GetBool("device.has_gyroscope");
    options.dataDirectory = dataDirectory;
    return options;
}

LocalDeviceBridge::LocalDeviceBridge(LocalDeviceOptions options) : options_(std::move(options)) {}

std::string LocalDeviceBridge::PackageIdentifier() const {
    return options_.packageIdentifier;
}

std::vector<std::string> LocalDeviceBridge::InstalledPackages() const {
    return options_.installedPackages;
}

bool LocalDeviceBridge::HasGyroscope() const {
    return options_.hasGyroscope;
}

std::filesystem::path LocalDeviceBridge::PersistentDataPath() const {
    return options_.dataDirectory;
}

void LocalDeviceBridge::OpenUrl(std::string_view url) {
    // Store links (market://) have no handler on this machine, and web or app
    // links are not handed on either: the trace is the only effect.
    if (Trace::Enabled()) {
        Trace::Emit("url.open", {{"url", std::string(url)}});
    }
    Log::Debug("Open URL: " + Printable(url));
}

}  // namespace platform::services
