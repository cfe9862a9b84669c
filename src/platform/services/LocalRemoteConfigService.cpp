// What this file must guarantee:
// - completions of CheckAndFixDependencies and Fetch run exactly once, also when the
//   service shuts down first (then Cancelled): a network fetch's on the worker thread when
//   the transfer ends, local ones (the dependency check, an answer from the stored values,
//   a file:// document) at the next Pump on the pumping thread; in the browser build,
//   which has one thread, a network fetch's at the Pump after its transfer ends;
// - a pump with nothing queued takes no lock and wakes no thread;
// - a failed fetch, or a remote document that is not a JSON object, changes
//   no value (only the last fetch's status) and ends Faulted;
// - the cache file is replaced atomically after every change, and a cache file
//   that cannot be read is kept aside (never overwritten) and treated as absent;
// - the game thread may read values while the worker stores a fetch: one
//   mutex guards the state, and no callback or download runs under it.
#include "platform/services/LocalRemoteConfigService.h"

#include <map>
#include <thread>

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/io/DateTime.h"
#include "platform/io/FileUrl.h"
#include "platform/io/WebRequest.h"
#include "platform/services/ConditionalFetch.h"
#include "platform/services/ConfigValueText.h"
#include "platform/services/detail/SerialWorker.h"

namespace platform::services {

namespace {

using Clock = std::chrono::system_clock;

struct ValueSet {
    Clock::time_point time{};
    std::string source;
    // The answer's validators, sent back so that an unchanged document costs a 304.
    FetchValidators validators;
    std::map<std::string, nlohmann::json, std::less<>> values;
};

// A remote document is a flat object of key to value; a value may hold a list or an object
// of its own (the more-games list), never anything deep or large.
constexpr std::size_t kMaxDocumentBytes = 1024 * 1024;

JsonLimits DocumentLimits() {
    JsonLimits limits;
    limits.maxBytes = kMaxDocumentBytes;
    limits.maxDepth = 64;
    return limits;
}

// The cache holds the fetched and the activated document, a few levels below its top.
JsonLimits CacheLimits() {
    JsonLimits limits;
    limits.maxBytes = 4 * kMaxDocumentBytes;
    limits.maxDepth = DocumentLimits().maxDepth + 4;
    return limits;
}

const char* StatusName(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "success";
        case LastFetchStatus::Failure:
            return "failure";
        case LastFetchStatus::NoFetchYet:
            return "no_fetch_yet";
    }
    return "no_fetch_yet";
}

std::string TimeText(Clock::time_point time) {
    return io::DateTime::FromSystemTime(time).ToUniversalTime().ToIso8601();
}

nlohmann::json SetToJson(const std::optional<ValueSet>& set) {
    if (!set) {
        return nullptr;
    }
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : set->values) {
        values[key] = value;
    }
    nlohmann::json json = {
        {"time", TimeText(set->time)}, {"source", set->source}, {"values", values}};
    if (!set->validators.Empty()) {
        json["validators"] = set->validators.ToJson();
    }
    return json;
}

// Throws std::runtime_error saying what is wrong with the stored set.
std::optional<ValueSet> SetFromJson(const nlohmann::json& node, const char* name) {
    if (node.is_null()) {
        return std::nullopt;
    }
    auto fail = [name](const std::string& what) {
        return std::runtime_error(std::string("\"") + name + "\" " + what);
    };
    if (!node.is_object() || !node.contains("time") || !node["time"].is_string() ||
        !node.contains("values") || !node["values"].is_object()) {
        throw fail("must be null or an object with a \"time\" text and a \"values\" object");
    }
    std::string error;
    auto time = io::DateTime::ParseIso8601(node["time"].get<std::string>(), &error);
    if (!time) {
        throw fail("has an unreadable time: " + error);
    }
    ValueSet set;
    set.time = time->ToSystemTime();
    if (node.contains("source")) {
        if (!node["source"].is_string()) {
            throw fail("has a \"source\" that is not a text");
        }
        set.source = node["source"].get<std::string>();
    }
    for (const auto& [key, value] : node["values"].items()) {
        set.values[key] = value;
    }
    if (node.contains("validators")) {
        set.validators = FetchValidators::FromJson(node["validators"]);
    }
    return set;
}

LastFetchStatus StatusFromJson(const nlohmann::json& node) {
    for (LastFetchStatus status :
         {LastFetchStatus::Success, LastFetchStatus::Failure, LastFetchStatus::NoFetchYet}) {
        if (node.is_string() && node.get<std::string>() == StatusName(status)) {
            return status;
        }
    }
    throw std::runtime_error(
        "\"lastFetchStatus\" must be \"success\", \"failure\" or "
        "\"no_fetch_yet\"");
}

}  // namespace

struct LocalRemoteConfigService::State {
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    std::optional<ValueSet> fetched;
    std::optional<ValueSet> activated;
    std::map<std::string, std::string, std::less<>> defaults;
    // The stored cache was unreadable and set aside, and nothing has been fetched since.
    bool storedLost = false;
};

LocalRemoteConfigOptions LocalRemoteConfigOptions::FromSettings(
    const Settings& settings, const std::filesystem::path& dataDirectory) {
    LocalRemoteConfigOptions options;
    options.url = settings.GetString("remote_config.url");
    options.dataDirectory = dataDirectory;
    std::int64_t period = settings.GetInt("remote_config.cache_expiration_seconds");
    if (period < 0) {
        throw SettingsError(
            "setting \"remote_config.cache_expiration_seconds\" must not be "
            "negative, got " +
            std::to_string(period));
    }
    options.defaultCacheExpiration = std::chrono::seconds(period);
    options.fetchTimeoutSeconds = settings.GetDouble("remote_config.fetch_timeout_seconds");
    if (!(options.fetchTimeoutSeconds > 0)) {
        throw SettingsError("setting \"remote_config.fetch_timeout_seconds\" must be above 0");
    }
    return options;
}

std::filesystem::path LocalRemoteConfigService::CacheFile(
    const std::filesystem::path& dataDirectory) {
    return dataDirectory / "remote_config_cache.json";
}

LocalRemoteConfigService::LocalRemoteConfigService(LocalRemoteConfigOptions options)
    : options_(std::move(options)), state_(std::make_unique<State>()) {
    if (!options_.now) {
        options_.now = [] { return Clock::now(); };
    }
    std::filesystem::path file = CacheFile(options_.dataDirectory);
    std::string error;
    std::optional<std::string> text = ReadWholeFile(file, &error);
    if (text || !error.empty()) {
        try {
            if (!text) {
                throw std::runtime_error(error);
            }
            JsonReadError jsonError;
            std::optional<nlohmann::json> read = ReadJson(*text, &jsonError, CacheLimits());
            if (!read) {
                throw std::runtime_error(jsonError.message);
            }
            const nlohmann::json& document = *read;
            if (!document.is_object()) {
                throw std::runtime_error("not a JSON object");
            }
            State stored;
            stored.lastFetchStatus =
                StatusFromJson(document.value("lastFetchStatus", nlohmann::json()));
            stored.fetched = SetFromJson(document.value("fetched", nlohmann::json()), "fetched");
            stored.activated =
                SetFromJson(document.value("activated", nlohmann::json()), "activated");
            *state_ = std::move(stored);
        } catch (const std::exception& e) {
            state_->storedLost = true;
            std::filesystem::path aside = KeepAside(file);
            Log::Warning("remote configuration: the cache " + file.string() + " is unreadable (" +
                         e.what() + "); " +
                         (aside.empty() ? std::string("it could not be moved aside")
                                        : "kept aside as " + aside.string()) +
                         "; starting without stored values");
        }
    }
    worker_ = std::make_unique<detail::SerialWorker>("remote-config");
}

LocalRemoteConfigService::~LocalRemoteConfigService() {
    Shutdown();
}

void LocalRemoteConfigService::Pump() {
#ifdef __EMSCRIPTEN__
    FinishTransfers();
#endif
    // The common case, every frame: nothing queued, and nothing but one load.
    if (!localPending_.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<detail::SerialWorker::Job> jobs;
    {
        std::lock_guard lock(localMutex_);
        jobs.swap(local_);
        localPending_.store(false, std::memory_order_release);
    }
    for (auto& job : jobs) {
        try {
            job.run();
        } catch (const std::exception& e) {
            Log::Error(std::string("remote configuration: a request failed: ") + e.what());
        }
    }
}

void LocalRemoteConfigService::PostLocal(detail::SerialWorker::Job job) {
    {
        std::lock_guard lock(localMutex_);
        if (!shutDown_) {
            local_.push_back(std::move(job));
            localPending_.store(true, std::memory_order_release);
            return;
        }
    }
    if (job.cancel) {
        job.cancel();
    }
}

void LocalRemoteConfigService::Shutdown() {
    worker_->Stop();
    std::vector<Transfer> transfers;
    transfers.swap(transfers_);
    for (Transfer& t : transfers) {
        t.request->Cancel();
        t.done(TaskEnd::Cancelled);
    }
    std::vector<detail::SerialWorker::Job> jobs;
    {
        std::lock_guard lock(localMutex_);
        shutDown_ = true;
        jobs.swap(local_);
        localPending_.store(false, std::memory_order_release);
    }
    for (auto& job : jobs) {
        if (job.cancel) {
            job.cancel();
        }
    }
}

void LocalRemoteConfigService::CheckAndFixDependencies(DependencyCallback done) {
    // Everything this service needs ships with the game: local work, answered at the next
    // pump.
    PostLocal({[done] { done(DependencyStatus::Available); },
               [done] { done(DependencyStatus::UnavailableOther); }});
}

AppHandle LocalRemoteConfigService::DefaultApp() const {
    return AppHandle{"default"};
}

void LocalRemoteConfigService::SetDefaults(const ConfigDefaults& defaults) {
    std::lock_guard lock(mutex_);
    state_->defaults.clear();
    for (const auto& [key, value] : defaults) {
        state_->defaults[key] = ConfigValueToText(value);
    }
}

void LocalRemoteConfigService::Fetch(std::chrono::seconds cacheExpiration, FetchCallback done) {
    detail::SerialWorker::Job job{
        [this, cacheExpiration, done] { RunFetch(cacheExpiration, done); },
        [done] { done(TaskEnd::Cancelled); }};
    // An answer from the stored values or from a file on this machine is local work; only a
    // transfer over the network runs on the worker and ends when it ends.
    bool local = io::IsFileUrl(options_.url);
    if (!local) {
        std::lock_guard lock(mutex_);
        local = FreshLocked(options_.now(), cacheExpiration);
    }
    if (local) {
        PostLocal(std::move(job));
        return;
    }
#ifdef __EMSCRIPTEN__
    {
        std::lock_guard lock(localMutex_);
        if (!shutDown_) {
            transfers_.push_back({StartRequest(), options_.now(), std::move(done)});
            return;
        }
    }
    done(TaskEnd::Cancelled);
#else
    worker_->Post(std::move(job));
#endif
}

void LocalRemoteConfigService::FinishTransfers() {
    // Taken out first: a completion may start another fetch.
    for (size_t i = 0; i < transfers_.size();) {
        if (!transfers_[i].request->IsDone()) {
            ++i;
            continue;
        }
        Transfer t = std::move(transfers_[i]);
        transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
        try {
            FinishFetch(t.request->Result(), t.started, t.done);
        } catch (const std::exception& e) {
            Log::Error(std::string("remote configuration: a request failed: ") + e.what());
        }
    }
}

bool LocalRemoteConfigService::FreshLocked(std::chrono::system_clock::time_point now,
                                           std::chrono::seconds cacheExpiration) const {
    const auto& fetched = state_->fetched;
    // Values fetched from another address, or dated in the future (the clock was set back),
    // are not trusted as fresh.
    return fetched && fetched->source == options_.url && fetched->time <= now &&
           now - fetched->time < cacheExpiration;
}

void LocalRemoteConfigService::RunFetch(std::chrono::seconds cacheExpiration,
                                        const FetchCallback& done) {
    if (AnswerFromStore(cacheExpiration, done)) {
        return;
    }
    const Clock::time_point now = options_.now();
    // The request runs on the web pool while this worker watches for a
    // shutdown, so that quitting never waits out a slow server's time-out.
    std::shared_ptr<io::WebRequest> web = StartRequest();
    while (!web->IsDone()) {
        if (worker_->Stopping()) {
            web->Cancel();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (worker_->Stopping()) {
        done(TaskEnd::Cancelled);
        return;
    }
    FinishFetch(web->Result(), now, done);
}

bool LocalRemoteConfigService::AnswerFromStore(std::chrono::seconds cacheExpiration,
                                               const FetchCallback& done) {
    Clock::time_point now = options_.now();
    bool fresh = false;
    {
        std::lock_guard lock(mutex_);
        fresh = FreshLocked(now, cacheExpiration);
        if (fresh && state_->lastFetchStatus != LastFetchStatus::Success) {
            state_->lastFetchStatus = LastFetchStatus::Success;
            StoreLocked();
        }
    }
    if (fresh) {
        Log::Debug("remote configuration: answered from the values fetched at " +
                   TimeText(Info().fetchTime));
        done(TaskEnd::Completed);
        return true;
    }
    return false;
}

std::shared_ptr<io::WebRequest> LocalRemoteConfigService::StartRequest() const {
    io::WebRequestOptions request;
    request.timeoutSeconds = options_.fetchTimeoutSeconds;
    request.maxBytes = kMaxDocumentBytes;
    {
        std::lock_guard lock(mutex_);
        if (state_->fetched && state_->fetched->source == options_.url) {
            state_->fetched->validators.AddTo(request);
        }
    }
    return io::WebRequest::Get(options_.url, request);
}

void LocalRemoteConfigService::FinishFetch(const io::WebResult& result, Clock::time_point now,
                                           const FetchCallback& done) {
    std::string failure;
    nlohmann::json document;
    if (IsNotModified(result)) {
        // Unchanged since the kept answer: it counts as fetched now, as a full answer would.
        bool kept = false;
        {
            std::lock_guard lock(mutex_);
            kept = state_->fetched && state_->fetched->source == options_.url;
            if (kept) {
                state_->fetched->time = now;
                state_->lastFetchStatus = LastFetchStatus::Success;
                state_->storedLost = false;
                StoreLocked();
            }
        }
        if (kept) {
            done(TaskEnd::Completed);
            return;
        }
        failure = "the server answered 304 Not Modified, but no earlier answer is kept";
    } else if (!result.Ok()) {
        failure = "the request failed: " + result.error;
    } else {
        JsonReadError jsonError;
        std::optional<nlohmann::json> read = ReadJson(result.body, &jsonError, DocumentLimits());
        if (!read) {
            failure = "the document is not valid JSON: " + jsonError.message;
        } else if (!read->is_object()) {
            failure = std::string("the document is a JSON ") + read->type_name() +
                      ", not an object of key to value";
        } else {
            document = std::move(*read);
        }
    }
    {
        std::lock_guard lock(mutex_);
        if (failure.empty()) {
            ValueSet set;
            set.time = now;
            set.source = options_.url;
            set.validators = FetchValidators::Of(result);
            for (const auto& [key, value] : document.items()) {
                set.values[key] = value;
            }
            state_->fetched = std::move(set);
            state_->lastFetchStatus = LastFetchStatus::Success;
            state_->storedLost = false;
        } else {
            state_->lastFetchStatus = LastFetchStatus::Failure;
        }
        StoreLocked();
    }
    if (!failure.empty()) {
        Log::Warning("remote configuration: fetch from " + options_.url + " failed: " + failure +
                     "; the values stay as they were");
        done(TaskEnd::Faulted);
        return;
    }
    done(TaskEnd::Completed);
}

bool LocalRemoteConfigService::Activate() {
    std::lock_guard lock(mutex_);
    const std::optional<ValueSet>& fetched = state_->fetched;
    if (!fetched) {
        return false;
    }
    const std::optional<ValueSet>& active = state_->activated;
    if (active && active->time == fetched->time && active->values == fetched->values) {
        return false;
    }
    state_->activated = fetched;
    StoreLocked();
    return true;
}

FetchInfo LocalRemoteConfigService::Info() const {
    std::lock_guard lock(mutex_);
    FetchInfo info;
    info.lastFetchStatus = state_->lastFetchStatus;
    if (state_->fetched) {
        info.fetchTime = state_->fetched->time;
    }
    if (state_->activated) {
        info.activatedFetchTime = state_->activated->time;
    }
    return info;
}

std::string LocalRemoteConfigService::GetString(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (state_->activated) {
        auto value = state_->activated->values.find(key);
        if (value != state_->activated->values.end()) {
            return JsonValueToConfigText(value->second);
        }
    }
    auto fallback = state_->defaults.find(key);
    return fallback == state_->defaults.end() ? std::string() : fallback->second;
}

bool LocalRemoteConfigService::StoredValuesLost() const {
    std::lock_guard lock(mutex_);
    return state_->storedLost;
}

std::chrono::seconds LocalRemoteConfigService::DefaultCacheExpiration() const {
    return options_.defaultCacheExpiration;
}

void LocalRemoteConfigService::StoreLocked() {
    nlohmann::json document = {{"lastFetchStatus", StatusName(state_->lastFetchStatus)},
                               {"fetched", SetToJson(state_->fetched)},
                               {"activated", SetToJson(state_->activated)}};
    std::string error;
    std::filesystem::path file = CacheFile(options_.dataDirectory);
    // Compact: indentation grows with the square of a document's depth, and the values
    // come from outside.
    const std::string text =
        document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!WriteFileAtomically(file, text, &error)) {
        Log::Warning("remote configuration: cannot store the cache " + file.string() + ": " +
                     error);
    }
}

}  // namespace platform::services
