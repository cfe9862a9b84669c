#pragma once
// A device bridge for tests: the facts are plain fields, and every URL opened
// is recorded.
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/DeviceBridge.h"

namespace platform::services::testing {

class FakeDeviceBridge : public DeviceBridge {
  public:
    std::string packageIdentifier = "com.example.test";
    std::vector<std::string> installedPackages;
    bool hasGyroscope = true;
    std::filesystem::path dataDirectory;

    std::string PackageIdentifier() const override { return packageIdentifier; }
    std::vector<std::string> InstalledPackages() const override { return installedPackages; }
    bool HasGyroscope() const override { return hasGyroscope; }
    std::filesystem::path PersistentDataPath() const override { return dataDirectory; }
    void OpenUrl(std::string_view url) override;

    // The URLs opened, in order.
    std::vector<std::string> OpenedUrls() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> opened_;
};

}  // namespace platform::services::testing
