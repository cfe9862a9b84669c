/*
 * Shows a social network's button while the settings hold a usable address for it, and opens that
 * address on a click. SetButton runs at start and again after each completed remote fetch, so the
 * button appears, disappears or is bound anew as the settings change. A click goes through
 * OnNetwork, which checks the address again, to OpenUrl, which tries the network's app before the
 * web page and then reports to analytics.
 */
#include "engagement/SocialButton.h"

#include <exception>

#include "engagement/detail/Links.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "settings/RemoteConfig.h"
#include "settings/SocialAnalytics.h"
#include "settings/SocialSettings.h"

using namespace platform;

namespace zentik {

REGISTER_COMPONENT_AS(zentik::SocialButton, "SocialButton",
                      field("socialType", &SocialButton::socialType),
                      method("SetButton", &SocialButton::SetButton),
                      method("OnInstagram", &SocialButton::OnInstagram),
                      method("OnFacebook", &SocialButton::OnFacebook),
                      method("OnTwitter", &SocialButton::OnTwitter));

// Returns a reference to the setting itself, so a caller reads the address as it stands at that
// moment. A value outside the three networks is treated as Instagram.
const SocialUrl& SocialButton::UrlOf(SocialType type) {
    switch (type) {
        case SocialType::Facebook:
            return SocialSettings::fb_url;
        case SocialType::Twitter:
            return SocialSettings::twitter_url;
        case SocialType::Instagram:
        default:
            return SocialSettings::insta_url;
    }
}

namespace {
// Each network's Android app: its package, and the one scheme its links use.
struct NetworkApp {
    const char* package;
    const char* scheme;
};
NetworkApp AppOf(SocialType type) {
    switch (type) {
        case SocialType::Instagram:
            return {"com.instagram.android", "instagram"};
        case SocialType::Facebook:
            return {"com.facebook.katana", "fb"};
        case SocialType::Twitter:
            return {"com.twitter.android", "twitter"};
    }
    // Reached for a value outside the enum; the empty package makes OpenUrl_Android skip the app
    // and go to the web address.
    return {"", ""};
}
}  // namespace

const char* SocialButton::PackageOf(SocialType type) {
    return AppOf(type).package;
}

const char* SocialButton::AppSchemeOf(SocialType type) {
    return AppOf(type).scheme;
}

void SocialButton::OnStart() {
    SetButton();
    // Registered under this object's pointer, the key by which OnDestroy removes it; a listener
    // left behind would call SetButton on a destroyed button.
    RemoteConfig::OnFetchComplete.Subscribe(this, [this] { SetButton(); });
}

void SocialButton::OnDestroy() {
    RemoteConfig::OnFetchComplete.UnsubscribeAll(this);
}

void SocialButton::SetButton() {
    try {
        const bool usable = UrlOf(socialType).IsNotNull();
        // Set in both directions, so a fetch that brings an address shows a button hidden earlier,
        // and one that takes it away hides the button.
        Owner().SetActive(usable);
        // Bound whenever the button is shown, even while its panel is hidden:
        // a button first shown by a fetch during that time would otherwise
        // come back with no handler. The handler checks the address again.
        if (!usable) {
            return;
        }
        if (auto* button = GetComponent<Button>()) {
            const SocialType type = socialType;
            // Replacing rather than adding matters because SetButton runs repeatedly: after two
            // fetches, added handlers would open the page three times on one click.
            button->ReplaceClickListeners([this, type] { OnNetwork(type); });
        }
    } catch (const std::exception& e) {
        Log::Warning(std::string("SocialButton: the ") + std::string(EnumToName(socialType)) +
                     " button could not be set up (" + e.what() + ")");
    }
}

void SocialButton::OnNetwork(SocialType type) {
    const SocialUrl& url = UrlOf(type);
    if (url.IsNotNull()) {
        OpenUrl(url);
    }
}

void SocialButton::OnInstagram() {
    OnNetwork(SocialType::Instagram);
}

void SocialButton::OnFacebook() {
    OnNetwork(SocialType::Facebook);
}

void SocialButton::OnTwitter() {
    OnNetwork(SocialType::Twitter);
}

void SocialButton::OpenUrl(const SocialUrl& socialUrl) {
    try {
        OpenUrl_Android(socialUrl);
    } catch (const std::exception& e) {
        Log::Warning(std::string("SocialButton: opening the ") +
                     std::string(EnumToName(socialType)) + " page failed (" + e.what() + ")");
    }
    // Runs even when opening failed or no link passed its check, so it counts clicks on a usable
    // address rather than pages opened.
    SocialAnalytics::OnSocialButton(std::string(EnumToName(socialType)));
}

void SocialButton::OpenUrl_Android(const SocialUrl& socialUrl) {
    const char* package = PackageOf(socialType);
    // The list of installed packages is asked for last, only when there is an app link and a known
    // package to look for.
    if (!socialUrl.app.empty() && *package && checkPackageAppIsPresent(package)) {
        // An app link that fails the check falls back to the web address, as
        // if none had been given.
        if (engagement::detail::OpenCheckedLink("SocialButton", "the app link", socialUrl.app,
                                                io::LinkUse::AppPage, AppSchemeOf(socialType))) {
            return;
        }
    }
    if (!socialUrl.web.empty()) {
        engagement::detail::OpenCheckedLink("SocialButton", "the web address", socialUrl.web,
                                            io::LinkUse::WebPage);
    }
}

// Looks for an exact, case-sensitive match. The device service is asked on each call and no answer
// is kept here.
bool SocialButton::checkPackageAppIsPresent(const std::string& package) {
    const std::vector<std::string> installed = services::Services::Device().InstalledPackages();
    for (size_t i = 0; i < installed.size(); ++i) {
        if (installed[i] == package) {
            return true;
        }
    }
    return false;
}

}  // namespace zentik
