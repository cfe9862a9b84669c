/*
 * Turns the parsed catalogue into the games to advertise. An application's entry is found by
 * bundle, its advertisements are matched to Games by name, and games without a bundle are then
 * dropped. The lists share their Game records with the catalogue, so a change made through one is
 * seen in the other.
 */
#include "crosspromotion/GameCollectionFile.h"

#include <stdexcept>

#include "platform/services/Services.h"

namespace CrossPromotion {

std::string CatalogueEndpointBase() {
    try {
        return platform::services::Services::CurrentSettings().GetString(
            "crosspromotion.catalogue_base_url");
    } catch (const std::exception&) {
        // HostingUrl takes its default from here, so unreadable settings give a catalogue record
        // an empty base instead of an exception.
        return {};
    }
}

std::shared_ptr<Game> GameCollectionFile::GetThisGame(const std::string& thisGameBundle) const {
    for (const auto& game : Games) {
        if (game && game->GetBundle() == thisGameBundle) {
            return game;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<Game>> GameCollectionFile::GetAdvertisedGamesListForGame(
    const Game* game) const {
    if (!game) {
        throw std::invalid_argument("the catalogue has no entry for this application");
    }
    std::vector<std::shared_ptr<Game>> list;
    for (const Advertisement& ad : game->AdvertisedGamesAndroid) {
        std::shared_ptr<Game> match;
        for (const auto& candidate : Games) {
            if (candidate && candidate->Name == ad.gameName) {
                match = candidate;
                break;
            }
        }
        // A null is stored for an unknown name too, which keeps list[i] in step with
        // AdvertisedGamesAndroid[i]; the error message in GetAdvertisedGamesForThisGame relies on
        // that.
        list.push_back(match);
    }
    return list;
}

std::vector<std::shared_ptr<Game>> GameCollectionFile::GetAdvertisedGamesForThisGame(
    const Game* thisGame) const {
    std::vector<std::shared_ptr<Game>> list = GetAdvertisedGamesListForGame(thisGame);
    std::vector<std::shared_ptr<Game>> advertised;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) {
            throw std::invalid_argument("AdvertisedGamesAndroid[" + std::to_string(i) +
                                        "] names \"" +
                                        thisGame->AdvertisedGamesAndroid[i].gameName +
                                        "\", which is not a game of the catalogue");
        }
        // With A, B and C listed and B without a bundle, the result is A, C; an unknown name fails
        // the whole call instead.
        if (!list[i]->GetBundle().empty()) {
            advertised.push_back(list[i]);
        }
    }
    return advertised;
}

}  // namespace CrossPromotion
