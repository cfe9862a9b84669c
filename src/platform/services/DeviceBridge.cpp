/*
 * Looks for a package by exact, case-sensitive comparison in a list fetched anew on each call.
 */
#include "platform/services/DeviceBridge.h"

#include <algorithm>

namespace platform::services {

bool DeviceBridge::IsPackageInstalled(std::string_view package) const {
    std::vector<std::string> installed = InstalledPackages();
    return std::find(installed.begin(), installed.end(), package) != installed.end();
}

}  // namespace platform::services
