#pragma once
// The promotion model: fetches the maker's catalogue once per run, keeps the
// queue of games to advertise for this application and hands out one current
// game at a time, making sure its widget asset (an icon or a short video) is
// on local storage, and announces "crosspromition.advertise.loaded" whenever
// the current game's asset is ready. Downloaded files are listed with an
// expiry in P/"downloaded_assets.json" (P: the persistent data directory) and
// deleted at the next start once expired.
//
// Outside input never picks a local path: file names from the catalogue go
// through platform::io::JoinFileName (one plain name inside its cache folder),
// the expiry sweep deletes only files inside P, and file:// addresses are
// read only below the configured endpoint base. The index is written
// atomically; one that cannot be read is kept aside and the run goes on with
// an empty one.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crosspromotion/AssetsCache.h"
#include "crosspromotion/Game.h"
#include "crosspromotion/GameCollectionFile.h"
#include "crosspromotion/framework/Model.h"
#include "platform/core/Routine.h"

namespace CrossPromotion {

class CPApplication;

class CPModel : public Model<CPApplication> {
  public:
    CPModel();

    // URL of the catalogue.
    std::string ConfigFileUrl;
    // Seconds the catalogue request may take.
    std::int32_t TimeOut = 10;
    // Games to advertise, in catalogue order; null until a catalogue has been parsed.
    std::shared_ptr<std::vector<std::shared_ptr<Game>>> gamesToAdvertise;
    std::shared_ptr<Game> thisGame;
    // The game the views show now.
    std::shared_ptr<Game> currentGame;
    bool AdvertiseOnlyFirstGame = false;
    bool ShowDirectlyFromWidget = false;
    // Seconds between the widget's refreshes.
    float WidgetRefreshRate = 180.0f;
    AssetsCache assetsCache;
    // Days a downloaded file is kept.
    std::int32_t assetExpirationDays = 7;

    // Moves to the next game (refilling the queue after the last) and gets its asset.
    void PrepareNextAdvertisement();
    // Records a completed download of `filePath` and writes the index.
    void UpdateAssetsCacheData(const std::string& filePath);

    void ParseDataFile(const std::string& json);
    void AddGamesToAdvertisingQueue();
    // The expiry sweep of the asset index.
    void ProcessAssetsCacheData();
    platform::Routine DownloadConfigFile();
    platform::Routine DownloadGraphicalAsset(std::shared_ptr<Game> game);
    platform::Routine LoadGraphicalAsset(std::shared_ptr<Game> game, std::string directorySufix,
                                         std::string url, bool isVideo);
    platform::Routine DownloadTexture(std::shared_ptr<Game> game, std::string url,
                                      std::filesystem::path path);
    platform::Routine DownloadVideo(std::shared_ptr<Game> game, std::string url,
                                    std::filesystem::path path);
    void SetTextureData(Game& game, const std::filesystem::path& path);
    void SetVideoData(Game& game, const std::string& path);

    // The persistent data directory P.
    static std::filesystem::path DataPath();
    // P + "/downloaded_assets.json".
    static std::filesystem::path AssetsIndexPath();

    void OnStart() override;

  private:
    void Announce();
    void SaveIndex();

    std::deque<std::shared_ptr<Game>> gameAdvertisingQueue;
    std::shared_ptr<GameCollectionFile> dataFile;
    // An unreadable index that could not be moved aside is never written over.
    bool indexBlocked_ = false;
};

}  // namespace CrossPromotion
