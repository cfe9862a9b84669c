/*
 * Fills the promotion window for one game and swaps its small widget media for the large one when
 * that arrives. Setup takes the game passed in, or the model's current one, shows the local icon
 * or video the model has already loaded, rewires both buttons and starts the large download. A
 * finished download goes through Stored into the model's asset index and then into SetVideoData or
 * SetTextureData, the same methods that showed the small media. Button clicks leave as
 * notifications and then hide the window.
 */
#include "crosspromotion/CPConfirmationWindow.h"

#include <system_error>

#include "crosspromotion/CPApplication.h"
#include "crosspromotion/CPNotification.h"
#include "crosspromotion/detail/AssetFetch.h"
#include "crosspromotion/detail/VideoSurface.h"
#include "crosspromotion/framework/detail/Register.h"
#include "platform/io/DataFiles.h"
#include "platform/io/Picture.h"
#include "platform/ui/UIRect.h"

namespace CrossPromotion {

CP_REGISTER(CPConfirmationWindow, "CPConfirmationWindow",
            field("window", &CPConfirmationWindow::window),
            field("title", &CPConfirmationWindow::title),
            field("icon", &CPConfirmationWindow::icon),
            field("advertisingLabel", &CPConfirmationWindow::advertisingLabel),
            field("description", &CPConfirmationWindow::description),
            field("okButton", &CPConfirmationWindow::okButton),
            field("okButtonLabel", &CPConfirmationWindow::okButtonLabel),
            field("cancelButton", &CPConfirmationWindow::cancelButton),
            field("cancelButtonLabel", &CPConfirmationWindow::cancelButtonLabel),
            field("videoPlayer", &CPConfirmationWindow::videoPlayer),
            method("Hide", &CPConfirmationWindow::Hide));

void CPConfirmationWindow::OnCreate() {
    Hide();
}

void CPConfirmationWindow::OnEnable() {
    Notify(CPNotification::AdvertiseWindowShowed);
}

void CPConfirmationWindow::Hide() {
    if (window) {
        window->SetActive(false);
    }
}

// Setup runs before the activation so that the game's texts and media are in place when the window
// becomes visible.
void CPConfirmationWindow::Show(const std::shared_ptr<Game>& game) {
    Setup(game);
    if (window) {
        window->SetActive(true);
    }
}

void CPConfirmationWindow::Setup(const std::shared_ptr<Game>& mGame) {
    std::shared_ptr<Game> game = mGame;
    if (!game) {
        CPModel* model = app().model();
        game = model ? model->currentGame : nullptr;
    }
    if (!game) {
        Log("Nothing to confirm: there is no current game");
        return;
    }
    shown_ = game;
    // CPModel writes IsVideoEnabled and the two paths when it loads the widget asset, so this
    // shows the small local file until GetFullAsset delivers the large one.
    if (game->IsVideoEnabled) {
        SetVideoData(game->VideoPath);
    } else {
        SetTextureData(game->IconPath);
    }
    title->SetText(game->Name);
    // An empty description switches off the text's whole object; the next game that has one
    // switches it on again.
    description->Owner().SetActive(!game->Description.empty());
    if (!game->Description.empty()) {
        description->SetText(game->Description);
    }
    okButtonLabel->SetText("OK");
    // Listeners are replaced, not added, so after several set-ups a click answers only for the
    // latest game. The lambda shares ownership of the Game, which therefore outlives a move of the
    // model to another one. The name is sent before the confirmation.
    okButton->ReplaceClickListeners([this, game] {
        Notify(CPNotification::AdvertiseWindowGameNameConfirmed, {game->Name});
        Notify(CPNotification::AdvertiseWindowConfirmed, {game->IsVideoEnabled});
        Hide();
    });
    cancelButtonLabel->SetText("Cancel");
    cancelButton->ReplaceClickListeners([this, game] {
        Notify(CPNotification::AdvertiseWindowCanceled, {game->IsVideoEnabled});
        Hide();
    });
    GetFullAsset(game);
}

void CPConfirmationWindow::SetVideoData(const std::string& path) {
    CheckVideoDimensions(path);
    // The surface must be on `icon` before the player's target is read back from it below, so that
    // the player draws into the texture the image shows.
    icon->SetTexture(detail::VideoSurface("CP/FullVideo"));
    videoPlayer->SetEnabled(true);
    videoPlayer->targetTexture = icon->GetTexture();
    videoPlayer->url = path;
    videoPlayer->Play();
}

void CPConfirmationWindow::SetTextureData(const std::string& path) {
    try {
        std::string error;
        std::optional<platform::io::Picture> picture = platform::io::Picture::Load(path, &error);
        if (!picture) {
            // Ends in the catch below: the failure is logged and `icon` keeps the texture and
            // width it had.
            throw std::runtime_error(path + ": " + error);
        }
        const int width = picture->width;
        const int height = picture->height;
        icon->SetTexture(platform::Texture::Create(std::filesystem::path(path).filename().string(),
                                                   width, height, std::move(picture->rgba)));
        FitIcon(width, height);
    } catch (const std::exception& e) {
        Log(e.what(), 0);
    }
}

// Keeps the rectangle's height and derives the width from the media's aspect, cut to a whole
// number: 1920 x 1080 at a height of 300 gives 533.33, so 533. A height of zero or less cannot
// give an aspect and changes nothing.
void CPConfirmationWindow::FitIcon(int width, int height) {
    auto* rect = icon ? icon->Owner().GetComponent<platform::UIRect>() : nullptr;
    if (!rect || height <= 0) {
        return;
    }
    rect->SetWidth(static_cast<float>(
        static_cast<int>(static_cast<float>(width) / static_cast<float>(height) * rect->Height())));
}

void CPConfirmationWindow::CheckVideoDimensions(const std::string& url) {
    auto* temp = platform::SceneObject::Create("Temp video for " + url);
    auto* player = temp->AddComponent<platform::VideoPlayer>();
    player->targetTexture = platform::Texture::CreateRenderTarget(1, 1);
    player->url = url;
    // Preparation may finish after this window is gone, so the callback holds a Ref and tests it
    // before fitting the icon. Both callbacks destroy the temporary object, whichever way the
    // preparation ends, and both are subscribed before Prepare() starts.
    platform::Ref<CPConfirmationWindow> self(this);
    player->prepareCompleted.Subscribe(temp, [self, temp](platform::VideoPlayer& prepared) {
        if (self) {
            self->FitIcon(prepared.Width(), prepared.Height());
        }
        platform::SceneObject::Destroy(temp);
    });
    player->errorReceived.Subscribe(temp, [temp](platform::VideoPlayer&, const std::string&) {
        platform::SceneObject::Destroy(temp);
    });
    player->Prepare();
}

void CPConfirmationWindow::GetFullAsset(const std::shared_ptr<Game>& game) {
    const bool video = game->IsVideoEnabled;
    const std::string& url = video ? game->VideoInterstitialUrl : game->InterstitialUrl;
    // Without a large version the small media set by Setup simply stays.
    if (url.empty()) {
        return;
    }
    std::string error;
    const auto folder =
        platform::io::DataFolder(CPModel::DataPath(), video ? "fullVideo" : "fullTexture", &error);
    if (!folder) {
        Log("No large media for \"" + game->Name + "\": " + error);
        return;
    }
    // The large picture reuses the icon's file name; the separate folder keeps the two from
    // overwriting each other. A video is named after the game, so "Foo" becomes "Foo.mp4".
    auto file =
        platform::io::JoinFileName(*folder, video ? game->Name + ".mp4" : game->IconName, &error);
    if (!file) {
        Log("No large media for \"" + game->Name + "\": " + error);
        return;
    }
    if (video) {
        StartRoutine(DownloadVideo(game, url, *file));
    } else {
        StartRoutine(DownloadTexture(game, url, *file));
    }
}

void CPConfirmationWindow::Stored(const std::filesystem::path& file) {
    // The index entry is what lets the model's sweep delete the file after its expiry. With no
    // model the file is shown but not listed.
    if (CPModel* model = app().model()) {
        model->UpdateAssetsCacheData(file.string());
    }
}

platform::Routine CPConfirmationWindow::DownloadVideo(std::shared_ptr<Game>, std::string url,
                                                      std::filesystem::path path) {
    platform::Routine fetch = detail::FetchFile(
        url, path, [this](const std::string& message) { Log(message); },
        [this](const std::filesystem::path& file) {
            // Listed before it is shown, so the file is already in the index whatever happens
            // during playback.
            Stored(file);
            SetVideoData(file.string());
        });
    co_await std::move(fetch);
}

platform::Routine CPConfirmationWindow::DownloadTexture(std::shared_ptr<Game>, std::string url,
                                                        std::filesystem::path path) {
    platform::Routine fetch = detail::FetchPicture(
        url, path, [this](const std::string& message) { Log(message); },
        [this](const std::filesystem::path& file) {
            Stored(file);
            SetTextureData(file.string());
        });
    co_await std::move(fetch);
}

}  // namespace CrossPromotion
