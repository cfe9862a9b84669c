#pragma once
// The social networks' addresses. Until a remote value of the form
// "<app link>;<web address>" arrives, each network has its built-in pair: the
// settings social.<network>.app and .web, read once per run when the first
// group object is created.
#include "settings/RemoteSettingsBase.h"
#include "settings/SocialUrl.h"

namespace zentik {

class SocialSettings : public RemoteSettingsBase {
  public:
    // Remote "fb_url", "insta_url" and "twitter_url"; changed in place.
    static SocialUrl fb_url;
    static SocialUrl insta_url;
    static SocialUrl twitter_url;

    void OnCreate() override;
    void Setup() override;
    // Does nothing.
    void FillEditorValues();

    // Fills the three pairs with the built-in values unless that was done in
    // this run already; the group's creation step calls it.
    static void LoadBuiltInUrls();
};

}  // namespace zentik
