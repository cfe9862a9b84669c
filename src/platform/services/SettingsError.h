#pragma once
// The one error a settings file, an override or a service built from settings
// reports: the message names the file or key and what was wrong with it.
#include <stdexcept>
#include <string>

namespace platform::services {

class SettingsError : public std::runtime_error {
  public:
    explicit SettingsError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform::services
