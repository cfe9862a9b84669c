#include "settings/PlayRecord.h"

#include <limits>

#include "platform/core/PreferenceStore.h"

namespace zentik {
namespace {

constexpr const char* kKey = "FinishedAttractions";

}  // namespace

void PlayRecord::Finished() {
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
