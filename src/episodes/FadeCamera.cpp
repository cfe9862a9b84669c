/*
 * Offers two separate effects: a tween that drives the image colour through fadeIN, and an ending
 * that shows an image and loads "Black". Faduj and FadeAfterTime differ only in where their delay
 * comes from; both lead to EndCor, which leads to End. Each link starts the next without awaiting
 * it.
 */
#include "episodes/FadeCamera.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/tween/Tween.h"

using namespace platform;

REGISTER_SCRIPT(FadeCamera, field("img", &FadeCamera::img), field("color", &FadeCamera::color),
                field("time", &FadeCamera::time), method("fadeIN", &FadeCamera::fadeIN),
                method("FadeOut", &FadeCamera::FadeOut),
                routine("FadeAfterTime", &FadeCamera::FadeAfterTime),
                routine("Faduj", &FadeCamera::Faduj), routine("EndCor", &FadeCamera::EndCor),
                routine("End", &FadeCamera::End));

namespace {

// The one episode this script ends by itself, and when its end begins.
constexpr const char* kOwnEpisode = "Epizode12";
// Equals the "Epizode12" entry in FadeInOut's table, so a change to one usually needs the other.
constexpr float kOwnEpisodeEnd = 61.5f;
// Seconds the shown image stays before "Black" loads.
constexpr double kBlackAfterShown = 3.0;

}  // namespace

void FadeCamera::OnStart() {
    if (SceneManager::ActiveName() == kOwnEpisode) {
        // Replaces any value from the scene, and must precede Faduj, which reads the field for its
        // wait.
        time = kOwnEpisodeEnd;
        StartRoutine("Faduj");
    }
}

void FadeCamera::fadeIN(float val) {
    color = Color{0.0f, 0.0f, 0.0f, val};
    if (img) {
        img->SetColor(color);
    }
}

void FadeCamera::FadeOut() {
    // Fully black 5 s after the call: 3 s of delay plus 2 s of tween.
    Tween::Value(&Owner(), 0.0f, 1.0f, "fadeIN",
                 {.duration = 2.0f, .delay = 3.0f, .easing = Ease::InExpo});
}

Routine FadeCamera::FadeAfterTime(float seconds) {
    co_await Wait(seconds);
    StartRoutine("EndCor");
}

Routine FadeCamera::Faduj() {
    co_await Wait(time);
    StartRoutine("EndCor");
}

Routine FadeCamera::EndCor() {
    // This is the image on the script's own object, looked up apart from `img`; without one the
    // wait and the load still follow.
    if (auto* image = GetComponent<Image>()) {
        image->SetEnabled(true);
    }
    co_await Wait(kBlackAfterShown);
    StartRoutine("End");
}

Routine FadeCamera::End() {
    co_await SceneManager::LoadAsync("Black");
}
