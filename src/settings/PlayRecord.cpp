#include "settings/PlayRecord.h"

#include <limits>

#include "platform/core/EngineStatics.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"

namespace zentik {
namespace {

constexpr const char* kKey = "FinishedAttractions";

// The scene whose end was counted last: an episode carries two end timers
// that both report the same end.
int countedScene = 0;
REGISTER_ENGINE_STATICS(countedScene);

}  // namespace

void PlayRecord::Finished() {
    const int scene = platform::SceneManager::Active().Handle();
    if (scene != 0 && scene == countedScene) {
        return;
    }
    countedScene = scene;
    platform::PreferenceStore& prefs = platform::PreferenceStore::Current();
    const int count = prefs.GetInt(kKey, 0);
    if (count < std::numeric_limits<int>::max()) {
        prefs.SetInt(kKey, count + 1);
    }
}

int PlayRecord::FinishedCount() {
    return platform::PreferenceStore::Current().GetInt(kKey, 0);
}

}  // namespace zentik
