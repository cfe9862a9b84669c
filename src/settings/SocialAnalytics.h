#pragma once
// The social-button event. Game thread only.
#include <string>

namespace zentik {

class SocialAnalytics {
  public:
    // Queues "SocialButton_" + `buttonName` ("Instagram", "Facebook" or "Twitter").
    static void OnSocialButton(const std::string& buttonName);
};

}  // namespace zentik
