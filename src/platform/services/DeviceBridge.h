#pragma once
// What the game asks of the phone itself: its own package identifier, the
// installed packages (to open a social network's app when it is there), the
// gyroscope, the persistent data directory, and opening a URL.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

class DeviceBridge {
  public:
    virtual ~DeviceBridge() = default;

    // The application's package identifier ("com.example.game").
    virtual std::string PackageIdentifier() const = 0;
    // The package identifiers of the installed applications, in the phone's order.
    virtual std::vector<std::string> InstalledPackages() const = 0;
    // True when the phone has a gyroscope.
    virtual bool HasGyroscope() const = 0;
    // The folder where the application keeps its data between runs.
    virtual std::filesystem::path PersistentDataPath() const = 0;
    // Hands `url` to the phone, which opens it in the app that handles it.
    virtual void OpenUrl(std::string_view url) = 0;

    // True when `package` is among InstalledPackages().
    bool IsPackageInstalled(std::string_view package) const;
};

}  // namespace platform::services
