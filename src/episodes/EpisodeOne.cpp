/*
 * Plays the episode as a fixed timetable. OnStart launches every routine at once, and each waits
 * its own absolute delay before a single action, so changing one time moves no other. Sounds go
 * through the shared `places_` helper, area switches through SetArea, and the last two routines
 * darken the view and change the scene.
 */
#include "episodes/EpisodeOne.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/tween/Tween.h"

using namespace platform;

// OnStart launches the routines by the names given here, so a renamed routine must be changed in
// both places.
REGISTER_SCRIPT(
    EpisodeOne, field("GatePos", &EpisodeOne::GatePos), field("TRexPos", &EpisodeOne::TRexPos),
    field("Fade", &EpisodeOne::Fade), field("MonsterSoundPos", &EpisodeOne::MonsterSoundPos),
    field("Obszar1", &EpisodeOne::Obszar1), field("Obszar2", &EpisodeOne::Obszar2),
    field("Obszar3", &EpisodeOne::Obszar3), field("TrexRoarClip", &EpisodeOne::TrexRoarClip),
    field("TrexW8Clip", &EpisodeOne::TrexW8Clip),
    field("TrexWeakRoarClip", &EpisodeOne::TrexWeakRoarClip),
    field("Monster", &EpisodeOne::Monster), routine("GateOpen", &EpisodeOne::GateOpen),
    routine("TrexW8", &EpisodeOne::TrexW8), routine("TrexRaors", &EpisodeOne::TrexRaors),
    routine("TrexRoarsWeak", &EpisodeOne::TrexRoarsWeak),
    routine("TrexRoarsWeak1", &EpisodeOne::TrexRoarsWeak1),
    routine("Kurtyna", &EpisodeOne::Kurtyna), routine("Menu", &EpisodeOne::Menu),
    routine("MonsterSound", &EpisodeOne::MonsterSound),
    routine("WylaczJedynke", &EpisodeOne::WylaczJedynke),
    routine("WlaczDwa", &EpisodeOne::WlaczDwa), routine("WylaczDwa", &EpisodeOne::WylaczDwa),
    routine("WlaczTrzy", &EpisodeOne::WlaczTrzy));

namespace {

constexpr const char* kWho = "EpisodeOne";

}  // namespace

void EpisodeOne::OnStart() {
    // All twelve count from this same moment.
    for (const char* name :
         {"GateOpen", "TrexW8", "TrexRaors", "TrexRoarsWeak", "TrexRoarsWeak1", "Kurtyna", "Menu",
          "MonsterSound", "WylaczJedynke", "WlaczDwa", "WylaczDwa", "WlaczTrzy"}) {
        StartRoutine(name);
    }
}

void EpisodeOne::PlayOnTRex(const AudioClip* clip) {
    places_.PlayClipOn(TRexPos, "TRexPos", clip);
}

// `field` serves only the log line; an unset area costs a warning and the rest of the timetable
// goes on.
void EpisodeOne::SetArea(const Ref<SceneObject>& area, const char* field, bool on) {
    if (area) {
        area->SetActive(on);
    } else {
        Log::Warning(std::string(kWho) + ": " + field + " is not set, no area switched");
    }
}

Routine EpisodeOne::GateOpen() {
    co_await Wait(5.75);
    places_.PlayHeldClip(GatePos, "GatePos");
}

Routine EpisodeOne::WlaczDwa() {
    // The second area comes on 60 s before the first goes off at 130 s, so both are active in
    // between.
    co_await Wait(70.0);
    SetArea(Obszar2, "Obszar2", true);
}

Routine EpisodeOne::WylaczJedynke() {
    co_await Wait(130.0);
    SetArea(Obszar1, "Obszar1", false);
}

Routine EpisodeOne::WlaczTrzy() {
    // The third area likewise overlaps the second, which stays on until 400 s, 85 s later.
    co_await Wait(315.0);
    SetArea(Obszar3, "Obszar3", true);
}

Routine EpisodeOne::TrexW8() {
    co_await Wait(400.0);
    PlayOnTRex(TrexW8Clip);
}

Routine EpisodeOne::WylaczDwa() {
    // Falls at the same moment as the TrexW8 sound; the two routines do not depend on each other's
    // order.
    co_await Wait(400.0);
    SetArea(Obszar2, "Obszar2", false);
}

Routine EpisodeOne::MonsterSound() {
    co_await Wait(401.0);
    places_.PlayClipOn(MonsterSoundPos, "MonsterSoundPos", Monster);
}

Routine EpisodeOne::TrexRaors() {
    // The full roar cuts off whatever is left of the TrexW8 clip after 4.5 s, as both use the
    // T-rex's one source.
    co_await Wait(404.5);
    PlayOnTRex(TrexRoarClip);
}

Routine EpisodeOne::TrexRoarsWeak() {
    co_await Wait(422.5);
    PlayOnTRex(TrexWeakRoarClip);
}

Routine EpisodeOne::TrexRoarsWeak1() {
    co_await Wait(440.0);
    PlayOnTRex(TrexWeakRoarClip);
}

Routine EpisodeOne::Kurtyna() {
    co_await Wait(443.0);
    // Opaque black by 445 s, when the next scene starts loading.
    Tween::Value(Fade.Get(), 0.0f, 1.0f, "fadeIN", {.duration = 2.0f, .easing = Ease::InExpo});
}

Routine EpisodeOne::Menu() {
    // Must not come before the curtain's start plus its duration, 443 + 2 = 445 s, or the load
    // would begin while the view is still darkening.
    co_await Wait(445.0);
    co_await SceneManager::LoadAsync("RevardedVideo");
}
