#pragma once
// A button to the maker's page on one social network. It is shown exactly
// while the remote settings give the network an address, decided before its
// first frame and again after every remote fetch; a click opens the page in
// the network's app when that is installed and an app link is given, else the
// web address, and reports the click to analytics.
#include <string>

#include "engagement/SocialType.h"
#include "platform/core/Script.h"
#include "settings/SocialUrl.h"

namespace zentik {

class SocialButton : public platform::Script {
  public:
    // The network; set in the scene.
    SocialType socialType = SocialType::Instagram;

    // Shows or hides this object from the network's address and binds the
    // button's click to the network's handler.
    void SetButton();
    // The click handlers of the three networks.
    void OnInstagram();
    void OnFacebook();
    void OnTwitter();
    // Opens `socialUrl` by the Android rule, then reports the click.
    void OpenUrl(const SocialUrl& socialUrl);
    // Opens the app link when the network's app is installed, else the web address.
    void OpenUrl_Android(const SocialUrl& socialUrl);
    // True when the phone has the package `package` installed.
    static bool checkPackageAppIsPresent(const std::string& package);

    // The address pair of `type` in the remote settings (changed in place by fetches).
    static const SocialUrl& UrlOf(SocialType type);
    // The Android package of the network's app.
    static const char* PackageOf(SocialType type);
    // The scheme the network's own app opens ("instagram", "fb", "twitter"); the only
    // scheme its app link may have.
    static const char* AppSchemeOf(SocialType type);

    void OnStart() override;
    void OnDestroy() override;

  private:
    void OnNetwork(SocialType type);
};

}  // namespace zentik
