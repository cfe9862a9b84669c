/*
 * Drives one canvas group's opacity with two tweens that share the fadeIN handler. OnStart begins
 * the fade from black in any scene, then looks the active scene up in a table; only a listed
 * episode also gets Faduj, which waits and fades back to black. The earliest entry is 25 s, long
 * after the 2 s opening fade, so the two tweens do not overlap.
 */
#include "episodes/FadeInOut.h"

#include <array>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/tween/Tween.h"

using namespace platform;

REGISTER_SCRIPT(FadeInOut, field("Group", &FadeInOut::Group), field("time", &FadeInOut::time),
                method("fadeIN", &FadeInOut::fadeIN), routine("Faduj", &FadeInOut::Faduj));

namespace {

// Seconds after each episode's start at which its fade-out begins.
constexpr std::array<std::pair<std::string_view, float>, 12> kFadeOutTimes{{
    {"Epizode1", 119.0f},
    {"Epizode2", 54.0f},
    {"Epizode3", 25.0f},
    {"Epizode4", 100.0f},
    {"Epizode5", 90.0f},
    {"Epizode6", 125.5f},
    {"Epizode7", 35.0f},
    {"Epizode8", 51.0f},
    {"Epizode9", 73.0f},
    {"Epizode10", 53.0f},
    {"Epizode11", 124.0f},
    {"Epizode12", 61.5f},
}};

// Both fades: 2 s, slow start and fast finish.
TweenOptions FadeOptions() {
    return {.duration = 2.0f, .easing = Ease::InExpo};
}

}  // namespace

std::optional<float> FadeInOut::FadeOutTime(std::string_view sceneName) {
    for (const auto& [name, seconds] : kFadeOutTimes) {
        // The whole name must match, so "Epizode12" does not stop at the "Epizode1" entry.
        if (name == sceneName) {
            return seconds;
        }
    }
    return std::nullopt;
}

void FadeInOut::OnStart() {
    Tween::Value(&Owner(), 1.0f, 0.0f, "fadeIN", FadeOptions());
    Group = GetComponent<CanvasGroup>();
    if (!Group) {
        Log::Warning("FadeInOut on " + Owner().Path() +
                     ": no canvas group on the object, the view is not faded");
    }
    // Scene names are unique in the table, so at most one fade-out is set.
    if (const std::optional<float> seconds = FadeOutTime(SceneManager::ActiveName())) {
        // Set before Faduj starts, since the routine takes its wait from this field; in "Epizode3"
        // it becomes 25, and the view is black at about 27 s.
        time = *seconds;
        StartRoutine("Faduj");
    }
}

void FadeInOut::fadeIN(float val) {
    // Without a canvas group the tweens still run and call this, but change nothing.
    if (Group) {
        Group->SetAlpha(val);
    }
}

Routine FadeInOut::Faduj() {
    co_await Wait(time);
    Tween::Value(&Owner(), 0.0f, 1.0f, "fadeIN", FadeOptions());
}
