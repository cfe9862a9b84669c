#pragma once
// The menu's promotion widget: shows the model's current game as its icon or
// its looping video with the advertising label, asks for the next game every
// `WidgetRefreshRate` seconds of the model while enabled, and reports clicks.
// Any failure while enabling or showing hides it.
#include "crosspromotion/framework/View.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/VideoPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"

namespace CrossPromotion {

class CPApplication;

class CPWidget : public View<CPApplication> {
  public:
    // Holds the visuals; hiding the widget deactivates it. Keep this script off it.
    platform::Ref<platform::SceneObject> widget;
    platform::Ref<platform::RawImage> image;
    platform::Ref<platform::Button> button;
    platform::Ref<platform::SceneObject> advertisngLabel;
    platform::Ref<platform::VideoPlayer> videoPlayer;

    void Show();
    void Hide();
    // Sends "crosspromition.advertise.widget_refresh_request".
    void CallRefresh();
    // Same as Show().
    void AdvertisingLoaded();

    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowCurrent();
    void OnClick();
};

}  // namespace CrossPromotion
