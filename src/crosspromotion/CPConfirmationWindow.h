#pragma once
// The confirmation window: the promoted game's title, description and large
// picture or video, with "OK" (to the store) and "Cancel". Each set-up fetches
// the game's large media into P/"fullTexture" or P/"fullVideo" and switches
// to it once stored. Keep this script off `window`, which Hide() deactivates
// (its downloads would end with it).
#include <memory>
#include <string>

#include "crosspromotion/Game.h"
#include "crosspromotion/framework/View.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/VideoPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace CrossPromotion {

class CPApplication;

class CPConfirmationWindow : public View<CPApplication> {
  public:
    platform::Ref<platform::SceneObject> window;
    platform::Ref<platform::Text> title;
    // Shows the media; its rectangle takes the media's aspect.
    platform::Ref<platform::RawImage> icon;
    platform::Ref<platform::Text> advertisingLabel;
    platform::Ref<platform::Text> description;
    platform::Ref<platform::Button> okButton;
    platform::Ref<platform::Text> okButtonLabel;
    platform::Ref<platform::Button> cancelButton;
    platform::Ref<platform::Text> cancelButtonLabel;
    platform::Ref<platform::VideoPlayer> videoPlayer;

    // Sets the window up for `game` (null: the model's current game) and opens it.
    void Show(const std::shared_ptr<Game>& game);
    void Hide();
    void Setup(const std::shared_ptr<Game>& mGame);
    // Plays the video file at `path` in the window.
    void SetVideoData(const std::string& path);
    // Shows the picture file at `path`.
    void SetTextureData(const std::string& path);
    // Starts the download of the game's large media.
    void GetFullAsset(const std::shared_ptr<Game>& game);
    // Learns the video's size by preparing it on a temporary player, then
    // fits `icon` to its aspect.
    void CheckVideoDimensions(const std::string& url);
    platform::Routine DownloadVideo(std::shared_ptr<Game> game, std::string url,
                                    std::filesystem::path path);
    platform::Routine DownloadTexture(std::shared_ptr<Game> game, std::string url,
                                      std::filesystem::path path);

    void OnCreate() override;
    void OnEnable() override;

  private:
    void FitIcon(int width, int height);
    void Stored(const std::filesystem::path& file);
    std::shared_ptr<Game> shown_;
};

}  // namespace CrossPromotion
