/*
 * Reads and writes two integer preferences through the current store. VR mode needs a stored 1
 * exactly, so another value, such as 2, reads as 3D mode.
 */
#include "frame/CUtils.h"

#include "platform/core/PreferenceStore.h"

using platform::PreferenceStore;

bool CUtils::IsVR() {
    return PreferenceStore::Current().GetInt("PrefVRMode", 0) == 1;
}

void CUtils::SetIsVR(bool vr) {
    PreferenceStore::Current().SetInt("PrefVRMode", vr ? 1 : 0);
}

int CUtils::MoreGamesVisitCounter() {
    return PreferenceStore::Current().GetInt("MoreGamesVisitCounter", 0);
}

void CUtils::SetMoreGamesVisitCounter(int visits) {
    PreferenceStore::Current().SetInt("MoreGamesVisitCounter", visits);
}
