/*
 * Keeps three shared address pairs, filled from the platform settings and later overwritten by
 * remote text. OnCreate loads the built-in pairs first and then registers the remote keys; Setup
 * runs ReadPair over the three remote strings, which changes a pair only when its text holds a
 * separator. Since the pairs are static, all objects of this class read and write the same ones.
 */
#include "settings/SocialSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/services/Services.h"

using namespace platform;
using platform::services::Services;

namespace zentik {

namespace {

bool gBuiltInsLoaded = false;

// A value with at least one ';' gives the pair (further pieces are ignored);
// anything else leaves the pair as it is.
void ReadPair(const std::string& value, SocialUrl& url) {
    size_t first = value.find(';');
    if (first == std::string::npos) {
        return;
    }
    // For "a;b;c" first is 1 and second is 3, so web takes 3 - 1 - 1 = 1 character, "b"; without a
    // second ';' it takes the whole rest.
    size_t second = value.find(';', first + 1);
    url.app = value.substr(0, first);
    url.web = value.substr(first + 1,
                           second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace

SocialUrl SocialSettings::fb_url;
SocialUrl SocialSettings::insta_url;
SocialUrl SocialSettings::twitter_url;

REGISTER_COMPONENT_AS(zentik::SocialSettings, "SocialSettings", base<zentik::RemoteSettingsBase>(),
                      method("FillEditorValues", &SocialSettings::FillEditorValues));
REGISTER_ENGINE_STATICS(SocialSettings::fb_url, SocialSettings::insta_url,
                        SocialSettings::twitter_url, gBuiltInsLoaded);

void SocialSettings::LoadBuiltInUrls() {
    if (gBuiltInsLoaded) {
        return;
    }
    // Set before the reading, so a failed read is not tried again by the next object; pairs
    // assigned before the exception keep their new values.
    gBuiltInsLoaded = true;
    try {
        const auto& settings = Services::CurrentSettings();
        fb_url = {settings.GetString("social.facebook.app"),
                  settings.GetString("social.facebook.web")};
        insta_url = {settings.GetString("social.instagram.app"),
                     settings.GetString("social.instagram.web")};
        twitter_url = {settings.GetString("social.twitter.app"),
                       settings.GetString("social.twitter.web")};
    } catch (const std::exception& e) {
        Log::Warning(std::string("SocialSettings: the built-in social addresses cannot be read (") +
                     e.what() + "); the social buttons stay hidden until remote ones arrive");
    }
}

void SocialSettings::OnCreate() {
    LoadBuiltInUrls();
    AddDefault("fb_url", std::string());
    AddDefault("insta_url", std::string());
    AddDefault("twitter_url", std::string());
}

void SocialSettings::Setup() {
    ReadPair(GetString("fb_url"), fb_url);
    ReadPair(GetString("insta_url"), insta_url);
    ReadPair(GetString("twitter_url"), twitter_url);
}

void SocialSettings::FillEditorValues() {}

}  // namespace zentik
