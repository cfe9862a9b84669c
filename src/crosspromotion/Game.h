#pragma once
// One game of the maker's catalogue ("games.json"), and the run-time state of
// its promotion (decoded icon, local files), which is never written to a file.
// Game records are shared (std::shared_ptr) between the model and the views.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crosspromotion/Advertisement.h"
#include "crosspromotion/Sprite.h"
#include "platform/io/Json.h"
#include "platform/render/Texture.h"

namespace CrossPromotion {

struct Game {
    std::int32_t AppIdInternal = 0;
    std::string Name;
    std::string Description;
    std::string PlayStoreBundle;
    std::string AppStoreBundle;
    std::string AppStoreID;
    std::string IconAssetPath;
    std::string IconName;
    bool AdvertiseOnlyFirstGameAndroid = false;
    bool AdvertiseOnlyFirstGameiOS = false;
    bool ShowDirectlyFromWidgetAndroid = false;
    bool ShowDirectlyFromWidgetiOS = false;
    // Seconds between the widget's refreshes.
    float WidgetRefreshRate = 0.0f;
    std::string IconUrl;
    std::string VideoIconUrl;
    std::string InterstitialUrl;
    std::string VideoInterstitialUrl;
    std::vector<Advertisement> AdvertisedGamesAndroid;
    std::vector<Advertisement> AdvertisedGamesiOS;

    // --- run-time state -------------------------------------------------
    std::shared_ptr<platform::Texture> Icon;
    // Present once the icon is ready.
    std::shared_ptr<Sprite> IconAsSprite;
    std::string IconPath;
    std::shared_ptr<platform::Texture> VideoTexture;
    // A local video is attached; the views show it instead of the icon.
    bool IsVideoEnabled = false;
    std::string VideoPath;

    // `PlayStoreBundle` ("" when empty).
    std::string GetBundle() const { return PlayStoreBundle; }
    bool GetShowDirectlyFromWidget() const { return ShowDirectlyFromWidgetAndroid; }
    bool GetAdvertiseOnlyFirstGame() const { return AdvertiseOnlyFirstGameAndroid; }
    // The store link of this game with this application as referrer; "" when
    // `PlayStoreBundle` is not a package identifier (it comes from outside and
    // becomes part of a URL).
    std::string GetDownloadUrl() const;
};
DP_JSON_RECORD(Game, AppIdInternal, Name, Description, PlayStoreBundle, AppStoreBundle, AppStoreID,
               IconAssetPath, IconName, AdvertiseOnlyFirstGameAndroid, AdvertiseOnlyFirstGameiOS,
               ShowDirectlyFromWidgetAndroid, ShowDirectlyFromWidgetiOS, WidgetRefreshRate, IconUrl,
               VideoIconUrl, InterstitialUrl, VideoInterstitialUrl, AdvertisedGamesAndroid,
               AdvertisedGamesiOS)

}  // namespace CrossPromotion
