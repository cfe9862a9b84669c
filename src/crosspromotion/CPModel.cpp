/*
 * Takes the promotion from start-up to a game that is ready to show. OnStart sweeps expired files,
 * then DownloadConfigFile fetches the catalogue, ParseDataFile replaces the model's state and
 * PrepareNextAdvertisement takes the first game off the queue. An asset not yet loaded passes
 * through DownloadGraphicalAsset and LoadGraphicalAsset, which use the local file or download it,
 * and ends in SetTextureData or SetVideoData, which make the announcement. The queue, the game
 * list and currentGame share the same Game objects, so an icon loaded in one round is still there
 * in the next.
 */
#include "crosspromotion/CPModel.h"

#include <chrono>
#include <system_error>

#include "crosspromotion/CPApplication.h"
#include "crosspromotion/CPNotification.h"
#include "crosspromotion/Utils.h"
#include "crosspromotion/detail/AssetFetch.h"
#include "crosspromotion/framework/detail/Register.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/io/DataFiles.h"
#include "platform/io/FileUrl.h"
#include "platform/io/WebRequest.h"
#include "platform/services/ConditionalFetch.h"
#include "platform/services/Services.h"

using namespace platform;
using platform::io::DateTime;
using platform::io::WebRequest;
using platform::io::WebRequestOptions;

namespace CrossPromotion {

CP_REGISTER(CPModel, "CPModel", field("ConfigFileUrl", &CPModel::ConfigFileUrl),
            field("TimeOut", &CPModel::TimeOut),
            field("AdvertiseOnlyFirstGame", &CPModel::AdvertiseOnlyFirstGame),
            field("ShowDirectlyFromWidget", &CPModel::ShowDirectlyFromWidget),
            field("WidgetRefreshRate", &CPModel::WidgetRefreshRate),
            field("assetExpirationDays", &CPModel::assetExpirationDays),
            method("PrepareNextAdvertisement", &CPModel::PrepareNextAdvertisement));

// The base and the file name are joined as plain text, so the base has to bring its own trailing
// slash.
CPModel::CPModel() : ConfigFileUrl(CatalogueEndpointBase() + "games.json") {}

std::filesystem::path CPModel::DataPath() {
    return Paths::DataDirectory();
}

std::filesystem::path CPModel::AssetsIndexPath() {
    return DataPath() / "downloaded_assets.json";
}

namespace {
// Whether `path` lies inside `folder` (both made absolute and normal, without
// touching the file system).
// Whether `path` is one of the cache's own files: a regular file (not a link) whose real path
// lies inside one of the cache folders, never anything else of the data directory.
bool IsCacheFile(const std::filesystem::path& path, const std::filesystem::path& data) {
    std::error_code ec;
    // symlink_status examines the path itself and does not follow it, so a link is refused here
    // even when its target is a regular file.
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::regular) {
        return false;
    }
    // These are the folders that LoadGraphicalAsset and CPConfirmationWindow::GetFullAsset write
    // to. A new cache folder has to be added here as well, or the sweep drops its entries and
    // leaves the files on disk.
    for (const char* folder : {"icons", "movie", "fullTexture", "fullVideo"}) {
        // A cache folder that is itself a link out of the data directory holds nothing of
        // ours, however the files below it resolve.
        if (platform::io::PathInside(data / folder, data) &&
            platform::io::PathInside(path, data / folder)) {
            return true;
        }
    }
    return false;
}
}  // namespace

void CPModel::OnStart() {
    // The sweep comes first so that an expired file is gone before LoadGraphicalAsset looks for
    // it; otherwise the old copy would be taken as present and used again.
    ProcessAssetsCacheData();
    StartRoutine(DownloadConfigFile());
}

void CPModel::Announce() {
    Notify(CPNotification::AdvertiseLoaded);
}

// Reads the index, drops entries whose file is missing, foreign or expired, and writes the rest
// back. An index that is unreadable but could be moved aside continues below with an empty list,
// so a fresh index file replaces it.
void CPModel::ProcessAssetsCacheData() {
    const std::filesystem::path path = AssetsIndexPath();
    assetsCache = AssetsCache{};
    try {
        if (auto loaded = Utils::LoadJsonFile<AssetsCache>(path)) {
            assetsCache = *loaded;
        }
    } catch (const std::exception& e) {
        // Kept for inspection; this run starts from an empty index.
        const std::filesystem::path aside = KeepAside(path);
        app().Log(std::string("Asset index unreadable, starting empty: ") + e.what() +
                  (aside.empty() ? std::string(" (it could not be moved aside)")
                                 : " (kept as " + aside.string() + ")"));
        if (aside.empty()) {
            indexBlocked_ = true;  // never write over a file that is still there unread
            return;
        }
    }
    const DateTime now = DateTime::Now();
    auto& entries = assetsCache.cache;
    // Runs from the last entry to the first, since erasing shifts only the entries behind the
    // erased one, and those have been visited. With three entries, i takes the values 2, 1 and 0.
    for (size_t i = entries.size(); i-- > 0;) {
        const std::filesystem::path file(entries[i].path);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(file, ec)) &&
            !IsCacheFile(file, DataPath())) {
            // Only our own cache files are ever deleted.
            app().Log("Asset index entry outside the cache folders dropped: " + entries[i].path);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) {
            // The comparison is strict, so a file is still kept at the exact moment of its expiry.
            if (now > entries[i].expirationDateTime) {
                std::filesystem::remove(file, ec);
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            }
        } else {
            // Nothing is left at this path, so only the entry goes; the asset is fetched again
            // when its game next comes up.
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    SaveIndex();
}

// A failed write is logged and not passed on, so a caller goes on to show its asset. The list in
// memory then still holds the entry, and the next successful save writes it. While indexBlocked_
// is set, entries live in memory only.
void CPModel::SaveIndex() {
    if (indexBlocked_) {
        return;
    }
    try {
        Utils::SaveJsonFile(AssetsIndexPath(), assetsCache);
    } catch (const std::exception& e) {
        app().Log(e.what());
    }
}

void CPModel::UpdateAssetsCacheData(const std::string& filePath) {
    CPAssetCacheData entry;
    entry.path = filePath;
    // The expiry counts from the completed download: with the default of 7 days, a file stored on
    // the 1st at 12:00 expires on the 8th at 12:00. The entry is appended without a search for an
    // earlier one with the same path.
    entry.expirationDateTime = DateTime::Now() + std::chrono::days(assetExpirationDays);
    assetsCache.cache.push_back(entry);
    SaveIndex();
}

// Asks for the catalogue, conditionally if a usable copy is kept, then parses it and prepares the
// first game. A download error ends the routine here, without falling back to the kept copy.
Routine CPModel::DownloadConfigFile() {
    WebRequestOptions options;
    options.allowFileUrls = detail::MayReadFileUrl(ConfigFileUrl);
    options.timeoutSeconds = TimeOut;
    const std::filesystem::path result = DataPath() / "result.txt";
    // The catalogue is a static file: the kept copy's validators ask only for a changed one.
    const std::filesystem::path validatorsFile = DataPath() / "result_validators.json";
    services::FetchValidators validators;
    if (std::optional<std::string> kept = ReadWholeFile(validatorsFile)) {
        const nlohmann::json json = nlohmann::json::parse(*kept, nullptr, false);
        // The validators are used only if they belong to this URL and the copy they describe still
        // exists. Without the copy, an answer of "not modified" would leave nothing to read.
        if (json.is_object() && json.value("url", std::string()) == ConfigFileUrl &&
            std::filesystem::exists(result)) {
            validators = services::FetchValidators::FromJson(json);
        }
    }
    validators.AddTo(options);
    auto request = WebRequest::GetFile(ConfigFileUrl, result, options);
    co_await request;
    // "Not modified" counts as success only if validators were sent with the request; otherwise it
    // falls to the error branch.
    if (services::IsNotModified(request->Result()) && !validators.Empty()) {
        // Unchanged: the kept copy is read as a fresh answer would be.
    } else if (!request->Result().Ok()) {
        app().Log("Datafile download error: " + request->Result().error);
        co_return;
    } else {
        // The URL is stored with the validators so that a later run with a different ConfigFileUrl
        // ignores them and asks for the whole file.
        nlohmann::json kept = services::FetchValidators::Of(request->Result()).ToJson();
        kept["url"] = ConfigFileUrl;
        WriteFileAtomically(validatorsFile, kept.dump() + "\n");
    }
    // Both a fresh and an unchanged catalogue are read back from the file on disk. An exception
    // from reading or parsing is logged, and gamesToAdvertise keeps its earlier value, which is
    // null on the first run and ends the routine below.
    try {
        std::string error;
        std::optional<std::string> text = ReadWholeFile(result, &error);
        if (!text) {
            throw std::runtime_error(result.string() + ": " + error);
        }
        ParseDataFile(*text);
        AddGamesToAdvertisingQueue();
    } catch (const std::exception& e) {
        app().Log("Datafile parse error");
        app().Log(e.what());
    }
    if (!gamesToAdvertise) {
        co_return;
    }
    if (!gamesToAdvertise->empty()) {
        PrepareNextAdvertisement();
    }
}

// Builds everything in locals first and assigns the members last, so an exception on the way
// leaves the previous catalogue in use. It does not catch anything itself; DownloadConfigFile
// does.
void CPModel::ParseDataFile(const std::string& json) {
    std::shared_ptr<GameCollectionFile> parsed = Utils::DeserializeJson<GameCollectionFile>(json);
    if (!parsed) {
        throw std::invalid_argument("the catalogue is null");
    }
    std::shared_ptr<Game> own =
        parsed->GetThisGame(services::Services::Device().PackageIdentifier());
    auto games = std::make_shared<std::vector<std::shared_ptr<Game>>>(
        parsed->GetAdvertisedGamesForThisGame(own.get()));
    // Only a catalogue that passed every check replaces the model's state.
    dataFile = parsed;
    // From here on the catalogue's settings for this application override the registered field
    // values, so the flags must be set before AddGamesToAdvertisingQueue reads them.
    thisGame = own;
    gamesToAdvertise = games;
    AdvertiseOnlyFirstGame = own->AdvertiseOnlyFirstGameAndroid;
    ShowDirectlyFromWidget = own->ShowDirectlyFromWidgetAndroid;
    WidgetRefreshRate = own->WidgetRefreshRate;
}

void CPModel::AddGamesToAdvertisingQueue() {
    if (!gamesToAdvertise) {
        return;
    }
    for (const auto& game : *gamesToAdvertise) {
        gameAdvertisingQueue.push_back(game);
        // With this flag the queue gets just the first game, and each refill brings the same one
        // again.
        if (ShowDirectlyFromWidget) {
            break;
        }
    }
}

// Refills the queue when it has run out, so the games come round in a circle: a catalogue of A and
// B gives A, B, A, B. If the refill brings nothing, currentGame becomes null and nothing is
// announced.
void CPModel::PrepareNextAdvertisement() {
    if (gameAdvertisingQueue.empty()) {
        AddGamesToAdvertisingQueue();
    }
    if (gameAdvertisingQueue.empty()) {
        currentGame = nullptr;
        return;
    }
    currentGame = gameAdvertisingQueue.front();
    gameAdvertisingQueue.pop_front();
    // An icon loaded in an earlier round is announced at once. A video game gets no sprite from
    // SetVideoData, so it takes the loading path each round, finds its file on disk and is
    // announced from there.
    if (!currentGame->IconAsSprite) {
        try {
            // Asked before the start: a routine that finishes at once (the asset is already
            // on disk) leaves no handle, and is no failure.
            if (!Owner().ActiveInHierarchy()) {
                throw std::runtime_error("the model's object is inactive");
            }
            StartRoutine(DownloadGraphicalAsset(currentGame));
        } catch (const std::exception& e) {
            app().Log(std::string("Download image exception: \n") + e.what());
        }
        // No announcement here: the loading routine makes it once the asset is ready, and not at
        // all if loading fails.
        return;
    }
    Announce();
}

// Each routine that takes arguments is made into a named local before it is
// awaited: awaited in place, GCC 12 released the argument copies of the call
// a second time after the suspension (AddressSanitizer saw the Game freed
// while the catalogue still held it).
Routine CPModel::DownloadGraphicalAsset(std::shared_ptr<Game> game) {
    // A video address wins over an icon, and it is used whole, while the icon addresses below are
    // completed with IconName.
    if (!game->VideoIconUrl.empty()) {
        Routine load = LoadGraphicalAsset(game, "/movie", game->VideoIconUrl, true);
        co_await std::move(load);
        co_return;
    }
    std::string url;
    if (!game->IconUrl.empty()) {
        // The parts are joined as plain text, so each must bring its own slashes. A game's own
        // IconUrl goes before the catalogue's common HostingUrl and IconsPath.
        url = game->IconUrl + game->IconName;
    } else if (dataFile) {
        url = dataFile->HostingUrl + dataFile->IconsPath + game->IconName;
    }
    Routine load = LoadGraphicalAsset(game, "/icons", url, false);
    co_await std::move(load);
}

Routine CPModel::LoadGraphicalAsset(std::shared_ptr<Game> game, std::string directorySufix,
                                    std::string url, bool isVideo) {
    // The suffix is always one of ours ("/icons", "/movie").
    std::string error;
    const std::optional<std::filesystem::path> folder =
        io::DataFolder(DataPath(), directorySufix.substr(1), &error);
    if (!folder) {
        app().Log("Download image exception: \n" + game->Name + ": " + error);
        co_return;
    }
    std::error_code ec;
    // The video is named after the game, not after its address, so two games with the same Name
    // would share one file.
    const std::string name = isVideo ? game->Name + ".mp4" : game->IconName;
    std::optional<std::filesystem::path> file = io::JoinFileName(*folder, name, &error);
    if (!file) {
        app().Log("Download image exception: \n" + game->Name + ": " + error);
        co_return;
    }
    // A file already on disk is used without a request and without a new index entry, so its
    // expiry still counts from the download.
    if (std::filesystem::is_regular_file(*file, ec)) {
        if (isVideo) {
            SetVideoData(*game, file->string());
        } else {
            SetTextureData(*game, *file);
        }
        co_return;
    }
    // Calls just the one routine that fits, and keeps it in a named local for the reason given
    // above DownloadGraphicalAsset.
    Routine download =
        isVideo ? DownloadVideo(game, url, *file) : DownloadTexture(game, url, *file);
    co_await std::move(download);
}

Routine CPModel::DownloadTexture(std::shared_ptr<Game> game, std::string url,
                                 std::filesystem::path path) {
    Routine fetch = detail::FetchPicture(
        url, path, [this](const std::string& message) { app().Log(message); },
        [this, game](const std::filesystem::path& file) {
            // The file enters the index before it is decoded, so one that turns out to be unusable
            // still expires and is removed.
            UpdateAssetsCacheData(file.string());
            SetTextureData(*game, file);
        });
    co_await std::move(fetch);
}

Routine CPModel::DownloadVideo(std::shared_ptr<Game> game, std::string url,
                               std::filesystem::path path) {
    Routine fetch = detail::FetchFile(
        url, path, [this](const std::string& message) { app().Log(message); },
        [this, game](const std::filesystem::path& file) {
            UpdateAssetsCacheData(file.string());
            SetVideoData(*game, file.string());
        });
    co_await std::move(fetch);
}

void CPModel::SetTextureData(Game& game, const std::filesystem::path& path) {
    try {
        // Set before the picture is decoded, because the confirmation window loads its first
        // picture from this path.
        game.IconPath = path.string();
        std::string error;
        std::optional<io::Picture> picture = io::Picture::Load(path, &error);
        if (!picture) {
            throw std::runtime_error(path.string() + ": " + error);
        }
        game.Icon = Texture::Create(path.filename().string(), picture->width, picture->height,
                                    std::move(picture->rgba));
        game.IconAsSprite = Sprite::Create(game.Icon);
        // Announced only with a sprite in hand, which is also what PrepareNextAdvertisement tests
        // to skip loading next time.
        if (game.IconAsSprite) {
            Announce();
        }
    } catch (const std::exception& e) {
        app().Log(e.what());
    }
}

void CPModel::SetVideoData(Game& game, const std::string& path) {
    try {
        game.VideoPath = path;
        // Makes the confirmation window choose the video and its large version over the picture.
        // The file is not opened here, so the announcement means that it is stored, not that it
        // plays.
        game.IsVideoEnabled = true;
        if (!path.empty()) {
            Announce();
        }
    } catch (const std::exception& e) {
        app().Log(e.what());
    }
}

}  // namespace CrossPromotion
