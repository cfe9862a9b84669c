/*
 * Runs the promotion widget from enabling to click. Enabling publishes the widget to the view,
 * shows the model's current game and starts the repeating refresh request; AdvertisingLoaded runs
 * the same showing step again. The current game is read from the model on each show and each
 * click, not kept here. A missing game, a missing asset or a caught exception ends in Hide.
 */
#include "crosspromotion/CPWidget.h"

#include "crosspromotion/CPApplication.h"
#include "crosspromotion/CPNotification.h"
#include "crosspromotion/detail/VideoSurface.h"
#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(CPWidget, "CPWidget", field("widget", &CPWidget::widget),
            field("image", &CPWidget::image), field("button", &CPWidget::button),
            field("advertisngLabel", &CPWidget::advertisngLabel),
            field("videoPlayer", &CPWidget::videoPlayer), method("Show", &CPWidget::Show),
            method("Hide", &CPWidget::Hide), method("CallRefresh", &CPWidget::CallRefresh),
            method("AdvertisingLoaded", &CPWidget::AdvertisingLoaded));

void CPWidget::OnEnable() {
    try {
        CPView* view = app().view();
        if (!view) {
            throw std::logic_error("the promotion application has no view");
        }
        view->widget = platform::Ref<CPWidget>(this);
        image->SetEnabled(false);
        advertisngLabel->SetActive(false);
        // Show catches its own exceptions, so a failed show still goes on to schedule the refresh,
        // while a throw from the lines above hides the widget with nothing scheduled.
        Show();
        const float rate = app().model()->WidgetRefreshRate;
        // A period of 0 or less (a catalogue entry without one) means no refresh.
        if (rate > 0.0f) {
            ScheduleCall("CallRefresh", rate, rate);
        } else {
            Log("WidgetRefreshRate is " + std::to_string(rate) + "; the widget will not refresh");
        }
    } catch (const std::exception&) {
        Hide();
    }
}

void CPWidget::OnDisable() {
    // OnEnable schedules a new refresh each time, so one left running here would add up with the
    // next.
    CancelAllCalls();
}

void CPWidget::CallRefresh() {
    Notify(CPNotification::AdvertiseWidgetRefreshRequest);
}

void CPWidget::AdvertisingLoaded() {
    Show();
}

void CPWidget::Hide() {
    if (widget) {
        // Only the visuals go inactive. The refresh calls of this script go on, and a later Show
        // can bring the widget back.
        widget->SetActive(false);
    }
}

void CPWidget::Show() {
    try {
        ShowCurrent();
    } catch (const std::exception&) {
        Hide();
    }
}

void CPWidget::ShowCurrent() {
    CPModel* model = app().model();
    std::shared_ptr<Game> game = model ? model->currentGame : nullptr;
    if (!game || (!game->Icon && game->VideoPath.empty())) {
        Hide();
        return;
    }
    if (game->IsVideoEnabled) {
        // The surface has to be on the image first, because the player's target is read back from
        // the image two lines below.
        image->SetTexture(detail::VideoSurface("CP/Video"));
        videoPlayer->SetEnabled(true);
        videoPlayer->targetTexture = image->GetTexture();
        videoPlayer->isLooping = true;
        videoPlayer->url = game->VideoPath;
        videoPlayer->Play();
    } else {
        videoPlayer->SetEnabled(false);
        image->SetTexture(game->Icon);
    }
    image->SetEnabled(true);
    advertisngLabel->SetActive(true);
    // This runs again for each game shown, so the listener is replaced; adding one would report a
    // single click several times.
    button->ReplaceClickListeners([this] { OnClick(); });
    widget->SetActive(true);
    Notify(game->IsVideoEnabled ? CPNotification::AdvertiseWidgetVideoImpression
                                : CPNotification::AdvertiseWidgetIconImpression);
}

void CPWidget::OnClick() {
    CPModel* model = app().model();
    std::shared_ptr<Game> game = model ? model->currentGame : nullptr;
    Notify(game && game->IsVideoEnabled ? CPNotification::AdvertiseWidgetVideoClicked
                                        : CPNotification::AdvertiseWidgetIconClicked);
    Notify(CPNotification::AdvertiseWidgetClicked, {game});
}

}  // namespace CrossPromotion
