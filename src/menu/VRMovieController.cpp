/*
 * Activates the leading movie boards once, when the script starts.
 */
#include "menu/VRMovieController.h"

#include <algorithm>

#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(VRMovieController, field("MoviesBoards", &VRMovieController::MoviesBoards));

void VRMovieController::OnStart() {
    DayCount = PreferenceStore::Current().GetInt("DayCount", 3);
    // A negative count becomes 0 before the cast, since -1 as size_t would be huge and show every
    // board.
    const size_t shown = std::min(MoviesBoards.size(), static_cast<size_t>(std::max(DayCount, 0)));
    for (size_t i = 0; i < shown; ++i) {
        if (MoviesBoards[i]) {
            MoviesBoards[i]->SetActive(true);
        }
    }
}
