#pragma once
// The root of the catalogue "games.json": where the icons are hosted and every
// game of the maker, this application's own entry among them.
#include <memory>
#include <string>
#include <vector>

#include "crosspromotion/Game.h"
#include "platform/io/Json.h"

namespace CrossPromotion {

// The catalogue endpoint base of the settings ("crosspromotion.catalogue_base_url"),
// ending in "/"; "" when the settings cannot be read.
std::string CatalogueEndpointBase();

struct GameCollectionFile {
    std::string HostingUrl = CatalogueEndpointBase();
    std::string IconsPath = "icons/";
    std::vector<std::shared_ptr<Game>> Games;

    // The first game whose bundle is `thisGameBundle`, or null.
    std::shared_ptr<Game> GetThisGame(const std::string& thisGameBundle) const;
    // For each advertisement of `game`, in order, the first game of that name
    // (null where none has it). Throws std::invalid_argument for a null game.
    std::vector<std::shared_ptr<Game>> GetAdvertisedGamesListForGame(const Game* game) const;
    // The list above without the games that have no bundle. Throws
    // std::invalid_argument naming a listed game that is not in `Games`.
    std::vector<std::shared_ptr<Game>> GetAdvertisedGamesForThisGame(const Game* thisGame) const;
};
DP_JSON_RECORD(GameCollectionFile, HostingUrl, IconsPath, Games)

}  // namespace CrossPromotion
