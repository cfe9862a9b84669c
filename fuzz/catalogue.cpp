// The promotion catalogue "games.json" and the remote more-games list, read by the JSON
// record reader into the game's records, then walked as the model walks them.
#include <cstdint>

#include "FuzzSupport.h"
#include "crosspromotion/GameCollectionFile.h"
#include "crosspromotion/Utils.h"
#include "settings/MoreGamesEntity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    try {
        auto catalogue =
            CrossPromotion::Utils::DeserializeJson<CrossPromotion::GameCollectionFile>(text);
        if (catalogue) {
            for (const auto& game : catalogue->Games) {
                if (game) {
                    auto own = catalogue->GetThisGame(game->GetBundle());
                    if (own) {
                        (void)catalogue->GetAdvertisedGamesForThisGame(own.get());
                    }
                    (void)game->GetDownloadUrl();
                }
            }
        }
    } catch (const std::exception&) {
        // A catalogue that does not fit is refused with an error: that is the reader's answer.
    }
    std::optional<zentik::MoreGamesEntity> list;
    (void)platform::io::TryFromJson(text, list);
    return 0;
}
