#pragma once
// The device bridge of this machine: the package identifier, the installed
// packages and the gyroscope come from the settings, the data directory is
// the one given. Opening a URL only reports it: the trace event "url.open"
// {url} and a debug log line. Nothing is ever handed to a shell, a browser or
// another program, so a link from a remote document cannot run anything here.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/DeviceBridge.h"
#include "platform/services/Settings.h"

namespace platform::services {

struct LocalDeviceOptions {
    std::string packageIdentifier;
    std::vector<std::string> installedPackages;
    bool hasGyroscope = true;
    std::filesystem::path dataDirectory;

    // From application.package_identifier, device.installed_packages and
    // device.has_gyroscope.
    static LocalDeviceOptions FromSettings(const Settings& settings,
                                           const std::filesystem::path& dataDirectory);
};

class LocalDeviceBridge : public DeviceBridge {
  public:
    explicit LocalDeviceBridge(LocalDeviceOptions options);

    std::string PackageIdentifier() const override;
    std::vector<std::string> InstalledPackages() const override;
    bool HasGyroscope() const override;
    std::filesystem::path PersistentDataPath() const override;
    void OpenUrl(std::string_view url) override;

  private:
    LocalDeviceOptions options_;
};

}  // namespace platform::services
