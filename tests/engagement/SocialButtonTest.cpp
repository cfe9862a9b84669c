// The social buttons of the menu: shown from the remote addresses, opening a
// network's app when it is installed, else its web page.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engagement/EngagementWorld.h"
#include "engagement/SocialButton.h"
#include "settings/RemoteConfig.h"
#include "settings/SocialSettings.h"

using engagementtest::MenuWorld;
using engagementtest::ShippedRemote;
using zentik::SocialSettings;
using zentik::SocialType;
using zentik::SocialUrl;

namespace {

// Checks when each social button shows and what its tap opens. The kNetworks table ties a button
// to its app package, its app scheme and the shared address the menu reads. TapWith writes that
// address and the installed apps before opening the menu, then taps and returns the opened links,
// which the first two tests compare over tables of cases. The last two tests instead change the
// addresses while the menu is open and expect the buttons to follow.
struct Network {
    SocialType type;
    const char* name;
    const char* package;
    const char* scheme;  // the one scheme its app link may have
    SocialUrl* url;
};
// Each url points at the shared setting itself, so writing through it changes what the menu reads
// even though the table is const. Instagram must stay first, as the test of refused links takes
// element 0.
const Network kNetworks[] = {
    {SocialType::Instagram, "Instagram", "com.instagram.android", "instagram",
     &SocialSettings::insta_url},
    {SocialType::Facebook, "Facebook", "com.facebook.katana", "fb", &SocialSettings::fb_url},
    {SocialType::Twitter, "Twitter", "com.twitter.android", "twitter",
     &SocialSettings::twitter_url},
};

// The name serves as the object's name in the scene, the target of a tap and the ending of the
// analytics event, so all three must match.
std::string PathOf(const Network& n) {
    return std::string("/Canvas/Main/Social/") + n.name;
}

// Opens the menu with `url` for `network`'s button and `installed` apps, taps
// the button when it shows, and returns the links opened.
std::vector<std::string> TapWith(MenuWorld& menu, const Network& network, const SocialUrl& url,
                                 std::vector<std::string> installed, bool& shown) {
    *network.url = url;
    // Set before the menu opens, together with the address above, so that the button sees both
    // from its first frame.
    menu.device->installedPackages = std::move(installed);
    menu.Open("Menu");
    menu.SendAnalytics();
    // Read before the tap, because a hidden button is reported to the caller and not tapped.
    shown = menu.Object(PathOf(network)).ActiveSelf();
    if (shown) {
        menu.Tap(network.name);
    }
    // A few more frames for the queued click event to reach the analytics service before the
    // caller reads it.
    menu.world.Step(3);
    return menu.device->OpenedUrls();
}

TEST(SocialButtonTest, TheAppOpensWhenInstalledElseTheWebPage) {
    enum Installed { None, Own, Other };
    struct Case {
        const char* name;
        const char* app;
        const char* web;
        Installed installed;
        const char* opens;  // "app", "web" or "" for nothing (button shown)
        bool shown = true;
    };
    // Either address is enough to show the button, so an app link without its app and without a
    // web page gives a button that opens nothing. With both set, the app wins only if this
    // network's own package is installed; another network's app does not count.
    const Case cases[] = {
        {"no address", "", "", Own, "", false},
        {"web only, app installed", "", "web", Own, "web"},
        {"app only, installed", "app", "", Own, "app"},
        {"app only, not installed", "app", "", None, ""},
        {"both, installed", "app", "web", Own, "app"},
        {"both, not installed", "app", "web", None, "web"},
        {"both, another network's app installed", "app", "web", Other, "web"},
    };
    for (const Network& network : kNetworks) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(network.name) + ": " + c.name);
            MenuWorld menu;
            const std::string app =
                *c.app ? std::string(network.scheme) + "://user?id=maker" : std::string();
            const std::string web =
                *c.web ? "https://social.example/" + std::string(network.name) : std::string();
            std::vector<std::string> installed;
            if (c.installed == Own) {
                // The network's package comes second, so looking only at the first installed app
                // would fail.
                installed = {"com.example.other", network.package};
            } else if (c.installed == Other) {
                // Twitter needs a different stand-by, since its own package is the one used as
                // "another" for the other networks.
                installed = {network.type == SocialType::Twitter ? "com.facebook.katana"
                                                                 : "com.twitter.android"};
            }
            bool shown = false;
            const auto opened = TapWith(menu, network, {app, web}, installed, shown);
            EXPECT_EQ(shown, c.shown);
            // The std::string makes this a comparison of text; two const char pointers would
            // compare addresses.
            const std::string expected = std::string(c.opens) == "app"   ? app
                                         : std::string(c.opens) == "web" ? web
                                                                         : "";
            EXPECT_EQ(opened, expected.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{expected});
            EXPECT_EQ(menu.analytics->Names(),
                      c.shown
                          ? std::vector<std::string>{"SocialButton_" + std::string(network.name)}
                          : std::vector<std::string>{})
                << "a click is reported even when nothing opens";
        }
    }
}

TEST(SocialButtonTest, LinksThatAreNotSafeToOpenAreRefused) {
    struct Case {
        const char* app;
        const char* web;
        const char* opens;  // "" for nothing
        int refused;        // log lines
    };
    // A refused app link falls back to the web page, as in the first row, and each refused address
    // logs its own line, so the row with two bad ones expects 2. The app scheme must be this
    // network's own, which is why the fb link is refused on Instagram's button. Case does not
    // matter in a scheme, and the link is opened as written.
    const Case cases[] = {
        {"intent://scan/#Intent;scheme=x;end", "https://social.example/a",
         "https://social.example/a", 1},
        {"file:///sdcard/secret", "", "", 1},
        {"", "javascript:alert(1)", "", 1},
        {"", "ftp://social.example/a", "", 1},
        {"", "https://", "", 1},
        {"", "https://social.example/a b", "", 1},
        {"", "https://social.example/a\n", "", 1},
        {"rm -rf /", "data:text/html,x", "", 2},
        // Only the network's own app scheme opens its app: a deny-list let these through.
        {"android-app://com.evil/https/x", "https://social.example/a", "https://social.example/a",
         1},
        {"tel:+4412345", "", "", 1},
        {"market://details?id=com.evil&referrer=utm_source%3Dus", "", "", 1},
        {"fb://page/maker", "", "", 1},
        {"", "https://user@evil.example/a", "", 1},
        {"INSTAGRAM://user?id=maker", "", "INSTAGRAM://user?id=maker", 0},
        {"", "HTTP://social.example", "HTTP://social.example", 0},
    };
    const Network& instagram = kNetworks[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + " | " + c.web);
        MenuWorld menu;
        bool shown = false;
        // Instagram's app is installed for every row, so an app link that does not open was
        // refused for its form and not for a missing app.
        const auto opened = TapWith(menu, instagram, {c.app, c.web}, {instagram.package}, shown);
        // A refused address still shows its button. Without this stop a hidden button would give
        // the same empty result as a refusal.
        ASSERT_TRUE(shown);
        EXPECT_EQ(opened,
                  *c.opens ? std::vector<std::string>{c.opens} : std::vector<std::string>{});
        EXPECT_EQ(menu.world.log.Count("is not a link that may be opened"), c.refused)
            << menu.LogText();
    }
}

TEST(SocialButtonTest, ARemoteFetchShowsAndHidesTheButtonsWithoutAReload) {
    MenuWorld menu;
    menu.device->installedPackages = {"com.instagram.android"};
    // The document holds both addresses in one text, the app link before the semicolon and the web
    // page after it, so a lone ";" means neither and hides the button.
    menu.ServeRemote(ShippedRemote({{"insta_url", ";"}}));
    menu.OpenFromSplash();
    EXPECT_FALSE(menu.Object("/Canvas/Main/Social/Instagram").ActiveSelf());
    EXPECT_TRUE(menu.Object("/Canvas/Main/Social/Facebook").ActiveSelf()) << "the shipped address";

    menu.Publish(ShippedRemote(
        {{"insta_url", "instagram://user?id=new;https://social.example/new"}, {"fb_url", ";"}}));
    // The new document takes effect only through the fetch on resume; the menu scene is not loaded
    // again.
    menu.PauseAndResume();
    EXPECT_TRUE(menu.Object("/Canvas/Main/Social/Instagram").ActiveSelf());
    EXPECT_FALSE(menu.Object("/Canvas/Main/Social/Facebook").ActiveSelf());
    menu.Tap("Instagram");
    menu.world.Step(3);
    EXPECT_EQ(menu.device->OpenedUrls(), std::vector<std::string>{"instagram://user?id=new"});
    const auto names = menu.analytics->Names();
    // Looks for the one event among all, because a start from the splash may report others.
    EXPECT_NE(std::find(names.begin(), names.end(), "SocialButton_Instagram"), names.end());
}

TEST(SocialButtonTest, AButtonShownWhileItsPanelIsHiddenStillOpensItsPage) {
    MenuWorld menu;
    menu.Open("Menu");
    EXPECT_FALSE(menu.Object("/Canvas/Main/Social/Twitter").ActiveSelf());
    // The address arrives while the whole panel is off, so the button is switched on under an
    // inactive parent and becomes active in the scene only when the panel returns.
    menu.Object("/Canvas/Main").SetActive(false);
    SocialSettings::twitter_url = {"", "https://social.example/t"};
    // Raised by hand in place of a fetch, after the address is set, since this is what makes the
    // buttons look at their addresses again.
    zentik::RemoteConfig::OnFetchComplete.Raise();
    menu.Object("/Canvas/Main").SetActive(true);
    menu.Tap("Twitter");
    EXPECT_EQ(menu.device->OpenedUrls(), std::vector<std::string>{"https://social.example/t"});
}

}  // namespace
