/*
 * Queues events in an outbox and posts them in batches, one post in flight at a time. Record
 * appends under the mutex. Step, driven by Loop on its own thread or by Pump in the browser,
 * starts a post and later passes its result to Finish, which marks the batch done or sets a retry
 * time through BackOff. Pump reads the preferences, flushes on a pause and traces the batches the
 * server took. No post starts before an install id is known, from the options or from a Pump that
 * finds an engine.
 */
#include "platform/services/LocalAnalyticsService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Trace.h"
#include "platform/services/AnalyticsOtlp.h"
#include "platform/services/detail/Gzip.h"

namespace platform::services {
namespace {

constexpr const char* InstallIdKey = "AnalyticsInstallId";
constexpr const char* SendKey = "PrefSendUsageStatistics";
// Preferences change at a player's pace: a look every few frames is soon enough.
constexpr int FramesBetweenPreferenceReads = 15;
constexpr auto PollWhileInFlight = std::chrono::milliseconds(5);
// The wait when Step has nothing to send. Flush, SetSending and a full batch cut it short.
constexpr auto Idle = std::chrono::hours(1);

// A random id of 128 bits in the usual 8-4-4-4-12 form (version 4). Nothing of the device
// goes into it.
std::string RandomId() {
    std::random_device device;
    unsigned char bytes[16];
    for (std::size_t i = 0; i < sizeof bytes; i += 4) {
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k) {
            bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
        }
    }
    // The high half of byte 6 holds the version and the top two bits of byte 8 the variant; the
    // other bits stay random. A random 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes
    // 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    char hex[3];
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

// Seconds a Retry-After header asks for: a number of seconds or an HTTP date.
std::optional<double> RetryAfterSeconds(const std::map<std::string, std::string>& headers) {
    const auto found = headers.find("retry-after");
    if (found == headers.end()) {
        return std::nullopt;
    }
    const std::string& text = found->second;
    if (!text.empty() && std::all_of(text.begin(), text.end(),
                                     [](unsigned char c) { return std::isdigit(c) != 0; })) {
        // More than seven digits count as 1e7 without parsing, because std::stod throws on a
        // number too large for a double. BackOff cuts the wait to an hour in either case.
        return text.size() > 7 ? 1e7 : std::stod(text);
    }
    std::tm tm{};
    if (strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm) == nullptr) {
        return std::nullopt;
    }
    // timegm reads the fields as UTC, which GMT in the header calls for; mktime would shift them
    // by the local time zone. A date already past gives 0, which BackOff raises to its minimum.
    const std::time_t at = timegm(&tm);
    return std::max(0.0, std::difftime(at, std::time(nullptr)));
}

// The range is checked while the value is still signed: a -1 cast to std::size_t first would
// become an enormous size.
std::size_t PositiveSize(const Settings& settings, const char* key, std::int64_t most) {
    const std::int64_t value = settings.GetInt(key);
    if (value < 1 || value > most) {
        throw SettingsError("setting \"" + std::string(key) + "\" must be from 1 to " +
                            std::to_string(most) + ", got " + std::to_string(value));
    }
    return static_cast<std::size_t>(value);
}

}  // namespace

LocalAnalyticsOptions LocalAnalyticsOptions::FromSettings(
    const Settings& settings, const std::filesystem::path& dataDirectory) {
    LocalAnalyticsOptions options;
    options.dataDirectory = dataDirectory;
    options.endpoint = settings.GetString("analytics.endpoint");
    // An empty endpoint passes, since it means that nothing is sent.
    if (!options.endpoint.empty() && !options.endpoint.starts_with("http://") &&
        !options.endpoint.starts_with("https://")) {
        throw SettingsError("setting \"analytics.endpoint\" must be an http or https address");
    }
    options.batchSize = PositiveSize(settings, "analytics.batch_size", 1000);
    options.outboxSize = PositiveSize(settings, "analytics.outbox_size", 1000000);
    options.intervalSeconds = settings.GetDouble("analytics.interval_seconds");
    // Written as a negated comparison so that NaN is refused too; a test for <= 0 would let it
    // through.
    if (!(options.intervalSeconds > 0) || options.intervalSeconds > 86400) {
        throw SettingsError(
            "setting \"analytics.interval_seconds\" must be above 0 and at most 86400");
    }
    return options;
}

namespace {
// The other options keep their defaults, so the endpoint is empty and the constructor starts no
// thread.
LocalAnalyticsOptions OptionsFor(std::filesystem::path dataDirectory) {
    LocalAnalyticsOptions options;
    options.dataDirectory = std::move(dataDirectory);
    return options;
}
}  // namespace

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path dataDirectory)
    : LocalAnalyticsService(OptionsFor(std::move(dataDirectory))) {}

// options_ is declared before outbox_ and so is ready when the outbox reads it. The thread starts
// last, in the body, because Loop uses the other members at once.
LocalAnalyticsService::LocalAnalyticsService(LocalAnalyticsOptions options)
    : options_(std::move(options)),
      outbox_(options_.dataDirectory, options_.outboxSize),
      session_(RandomId()),
      installId_(options_.installId),
      random_(std::random_device{}()) {
    if (outbox_.Size() > 0) {
        // Left from an earlier run: due at once.
        pendingSince_ = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(options_.intervalSeconds));
    }
#ifndef __EMSCRIPTEN__
    if (!options_.endpoint.empty()) {
        thread_ = std::thread([this] { Loop(); });
    }
#endif
}

// The order matters: flush, wait, stop, join, and only then touch inFlight_, which belongs to the
// sender until its thread has ended. The acknowledged batches are traced last so that those
// finished during the wait are included.
LocalAnalyticsService::~LocalAnalyticsService() {
    if (!options_.endpoint.empty()) {
        Flush();
        const auto until =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(options_.quitWaitSeconds));
        std::unique_lock lock(mutex_);
        // Step clears flush_ when the outbox is empty, and Finish clears it on a failure worth
        // retrying, so the wait can end before its limit. With sending off or no install id Step
        // would never get that far, hence those two tests.
        while (thread_.joinable() && flush_ && sending_ && !installId_.empty() &&
               Clock::now() < until) {
            // The sender needs the mutex to make progress, so it is released during the sleep.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            lock.lock();
        }
        // Set under the mutex, so that Loop cannot test its condition, miss the change and then go
        // to sleep past the notification.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    // A post still running is cancelled with the request; its events stay for the next start.
    inFlight_.reset();
    TraceAcknowledged();
}

std::filesystem::path LocalAnalyticsService::EventFile(const std::filesystem::path& dataDirectory) {
    return AnalyticsOutbox::EventFile(dataDirectory);
}

std::vector<nlohmann::json> LocalAnalyticsService::ReadEvents(
    const std::filesystem::path& dataDirectory) {
    std::vector<nlohmann::json> events;
    // A capacity far above any outbox: reading drops nothing.
    AnalyticsOutbox outbox(dataDirectory, SIZE_MAX / 2);
    for (AnalyticsOutbox::Event& event : outbox.Oldest(SIZE_MAX, {})) {
        events.push_back({{"seq", event.seq},
                          {"session", event.session},
                          {"ms", event.unixMillis},
                          {"name", std::move(event.name)},
                          {"param", std::move(event.param)},
                          {"value", std::move(event.value)}});
    }
    return events;
}

void LocalAnalyticsService::LogEvent(std::string_view name) {
    Record(name, nullptr, nullptr);
}

void LocalAnalyticsService::LogEvent(std::string_view name, std::string_view parameter,
                                     std::int32_t value) {
    Record(name, std::string(parameter), value);
}

void LocalAnalyticsService::LogEvent(std::string_view name, std::string_view parameter,
                                     std::string_view value) {
    Record(name, std::string(parameter), std::string(value));
}

// An event logged while sending is off is still traced, with a null seq, but does not reach the
// outbox.
void LocalAnalyticsService::Record(std::string_view name, nlohmann::json parameter,
                                   nlohmann::json value) {
    nlohmann::json seq = nullptr;
    bool full = false;
    {
        // Held across the append, so that an event never slips in after the switch went off.
        std::lock_guard lock(mutex_);
        if (sending_) {
            seq = outbox_.Add(session_, name, parameter, value);
            full = outbox_.Size() >= options_.batchSize;
            kicked_ = kicked_ || full;
        }
    }
    // Notified after the lock is released, so the woken sender does not run straight into a held
    // mutex.
    if (full) {
        wake_.notify_all();
    }
    // Events may come from any thread; Emit hands those from a worker over to
    // the game thread itself, so no Enabled() test here.
    Trace::Emit("analytics.event", {{"name", std::string(name)},
                                    {"param", std::move(parameter)},
                                    {"value", std::move(value)},
                                    {"seq", seq}});
}

// Raises flags and returns; the posting happens in later steps. flush_ stays set from one batch to
// the next, so an outbox larger than batchSize is not held up by the interval between posts.
void LocalAnalyticsService::Flush() {
    {
        std::lock_guard lock(mutex_);
        flush_ = true;
        kicked_ = true;
    }
    wake_.notify_all();
}

void LocalAnalyticsService::SetSending(bool on) {
    {
        std::lock_guard lock(mutex_);
        if (sending_ == on) {
            return;
        }
        sending_ = on;
        kicked_ = true;
        // Cleared under the same mutex that Record holds for its append, so an event is either
        // cleared here or sees sending_ off.
        if (!on) {
            outbox_.Clear();
        }
    }
    if (!on) {
        Log::Debug("analytics: usage statistics switched off; the outbox is emptied");
    }
    wake_.notify_all();
}

std::size_t LocalAnalyticsService::Pending() const {
    return outbox_.Size();
}

std::string LocalAnalyticsService::InstallId() const {
    std::lock_guard lock(mutex_);
    return installId_;
}

// Without an engine it returns with preferencesRead_ still false, and Pump tries again on the next
// frame. The install id is looked up once, the sending preference on each call.
void LocalAnalyticsService::ReadPreferences() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        return;
    }
    PreferenceStore& prefs = engine->Preferences();
    if (!preferencesRead_) {
        preferencesRead_ = true;
        std::lock_guard lock(mutex_);
        // Made only where it is needed: a game that sends nothing keeps no id.
        if (installId_.empty() && !options_.endpoint.empty()) {
            std::string id = prefs.GetString(InstallIdKey);
            if (id.empty()) {
                id = RandomId();
                prefs.SetString(InstallIdKey, id);
                // Kept at once: an id that changed after a crash would count one phone twice.
                prefs.Save();
            }
            installId_ = id;
            kicked_ = true;
        }
    }
    const int send = prefs.GetInt(SendKey, 1);
    // lastPreference_ starts at 1, matching sending_, so an absent preference changes nothing.
    // Acting on changes alone leaves a direct call of SetSending in force until the preference
    // itself changes. The lock above must be released by now: SetSending takes the same mutex,
    // which is not recursive.
    if (send != lastPreference_) {
        lastPreference_ = send;
        SetSending(send != 0);
    }
}

void LocalAnalyticsService::TraceAcknowledged() {
    // Pump comes here each frame, and this flag spares it the mutex while nothing waits.
    if (!acknowledgedWaiting_.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<nlohmann::json> batches;
    {
        std::lock_guard lock(mutex_);
        // Taken out by a swap so that Trace::Emit runs without the mutex. The flag is cleared
        // under the same lock, or it could wipe out the mark of a batch Finish has just added.
        batches.swap(acknowledged_);
        acknowledgedWaiting_.store(false, std::memory_order_relaxed);
    }
    for (nlohmann::json& batch : batches) {
        Trace::Emit("analytics.sent", std::move(batch));
    }
}

void LocalAnalyticsService::Pump() {
    TraceAcknowledged();
    // The counter starts at 0, so the first call reads at once and then each fifteenth. Until a
    // read has succeeded, every call tries.
    if (--framesToPreferences_ <= 0 || !preferencesRead_) {
        framesToPreferences_ = FramesBetweenPreferenceReads;
        ReadPreferences();
    }
    if (Engine* engine = Engine::TryCurrent()) {
        const bool paused = engine->ApplicationPaused();
        // Acts on the change from running to paused, not on each paused frame.
        if (paused && !wasPaused_ && !options_.endpoint.empty()) {
            // The phone may end a paused game without another word: what is pending goes now.
            Flush();
        }
        wasPaused_ = paused;
    }
#ifdef __EMSCRIPTEN__
    if (!options_.endpoint.empty()) {
        // The returned wait is not needed here: Step compares the times itself and may be called
        // every frame.
        Step();
    }
#endif
}

void LocalAnalyticsService::Loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Step locks the mutex itself, so it must be called with it released.
        lock.unlock();
        Clock::duration wait = Step();
        lock.lock();
        if (stopping_) {
            break;
        }
        // A notification sent while Step runs finds nobody waiting, but kicked_ remembers it: the
        // condition is then true at once and another step follows.
        wake_.wait_for(lock, wait, [this] { return stopping_ || kicked_; });
        kicked_ = false;
    }
}

// Never blocks on the network: it looks at the post in flight, then tests in turn whether sending
// is possible, something waits, the back-off is over and a batch is due. After finishing a post it
// goes on to the next batch in the same call.
LocalAnalyticsService::Clock::duration LocalAnalyticsService::Step() {
    const Clock::time_point now = Clock::now();
    if (inFlight_) {
        if (!inFlight_->IsDone()) {
            return PollWhileInFlight;
        }
        const io::WebResult result = inFlight_->Result();
        inFlight_.reset();
        Finish(result);
    }
    std::string installId;
    bool flush = false;
    {
        // Copied under the lock, so that building the request below does not hold up threads that
        // log.
        std::lock_guard lock(mutex_);
        if (!sending_ || installId_.empty()) {
            pendingSince_.reset();
            return Idle;
        }
        installId = installId_;
        flush = flush_;
    }
    const std::size_t waiting = outbox_.Size();
    if (waiting == 0) {
        pendingSince_.reset();
        std::lock_guard lock(mutex_);
        // Nothing is left, so the flush is complete; this also ends the destructor's wait.
        flush_ = false;
        return Idle;
    }
    if (!pendingSince_) {
        pendingSince_ = now;
    }
    // Tested before the flush flag, so Flush does not cut a back-off short.
    if (now < retryAt_) {
        return retryAt_ - now;
    }
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options_.intervalSeconds));
    // A flush, a full batch or an elapsed interval is enough to send. With the defaults of 50
    // events and 30 seconds, 12 events pending for 10 seconds return a wait of 20 seconds, while
    // 50 go at once.
    if (!flush && waiting < options_.batchSize && now < *pendingSince_ + interval) {
        return *pendingSince_ + interval - now;
    }
    std::vector<AnalyticsOutbox::Event> batch = outbox_.Oldest(options_.batchSize, session_);
    if (batch.empty()) {
        return Idle;
    }
    io::WebRequestOptions request;
    request.method = "POST";
    request.timeoutSeconds = options_.requestTimeoutSeconds;
    request.maxBytes = 64 * 1024;
    request.allowFileUrls = false;
    request.keepAlive = true;
    std::string body = OtlpLogsBody(installId, batch);
    request.headers.emplace_back("Content-Type", "application/json");
    // Content-Encoding is added only beside a packed body, since the header must match the bytes
    // sent.
    if (std::optional<std::string> packed = detail::Gzip(body)) {
        request.requestBody = std::move(*packed);
        request.headers.emplace_back("Content-Encoding", "gzip");
    } else {
        // The page has no zlib: the browser compresses where it can.
        request.requestBody = std::move(body);
        request.gzipInBrowser = true;
    }
    // Finish receives only the web result, so the range it answers for is noted here. One set of
    // fields is enough because no second post starts while inFlight_ is set.
    inFlightFirst_ = batch.front().seq;
    inFlightLast_ = batch.back().seq;
    inFlightCount_ = batch.size();
    inFlight_ = io::WebRequest::Get(options_.endpoint, std::move(request));
    return PollWhileInFlight;
}

// Sorts an answer into three: taken, refused for good, or worth another try. A 400 drops the
// batch; a 408, a 429, a 503 or a failed connection keeps it and backs off.
void LocalAnalyticsService::Finish(const io::WebResult& result) {
    const Clock::time_point now = Clock::now();
    const long status = result.httpStatus;
    if (result.Ok()) {
        outbox_.MarkDone(inFlightLast_);
        failures_ = 0;
        retryAt_ = {};
        // Events that arrived during the post start a fresh interval from this answer.
        pendingSince_ = now;
        std::lock_guard lock(mutex_);
        acknowledged_.push_back(
            {{"first", inFlightFirst_}, {"last", inFlightLast_}, {"count", inFlightCount_}});
        // The release store pairs with the acquire load in TraceAcknowledged.
        acknowledgedWaiting_.store(true, std::memory_order_release);
        return;
    }
    if (result.IsHttpError() && status >= 400 && status < 500 && status != 408 && status != 429) {
        // The server will never take this batch: keeping it would block every later one.
        outbox_.MarkDone(inFlightLast_);
        Log::Warning("analytics: the server refused a batch of " + std::to_string(inFlightCount_) +
                     " events (" + result.error + "); it is dropped");
        Trace::Emit("analytics.refused",
                    {{"first", inFlightFirst_}, {"last", inFlightLast_}, {"status", status}});
        // retryAt_ is left alone, so the next batch need not wait because of this one.
        return;
    }
    std::optional<double> serverSeconds;
    if (status == 429 || status == 503) {
        serverSeconds = RetryAfterSeconds(result.headers);
    }
    BackOff(now, serverSeconds);
    {
        // A flush (pause, quit) ends at the first failure: the rest waits for the back-off.
        std::lock_guard lock(mutex_);
        flush_ = false;
    }
}

// A wait named by the server is kept between the minimum and an hour, and may exceed
// maxBackoffSeconds: with the defaults 0 becomes 1 second and 7200 becomes 3600.
void LocalAnalyticsService::BackOff(Clock::time_point now, std::optional<double> serverSeconds) {
    double seconds = 0;
    if (serverSeconds) {
        seconds = std::clamp(*serverSeconds, options_.minBackoffSeconds, 3600.0);
    } else {
        // The ceiling doubles with each failure in a row. With the defaults, three earlier
        // failures give 8 seconds and a wait of 4 to 8; ten give 1024, cut to 600, and a wait of
        // 300 to 600. The exponent stops at 30 to keep the power bounded.
        const double ceiling =
            std::min(options_.maxBackoffSeconds,
                     options_.minBackoffSeconds * std::pow(2.0, std::min(failures_, 30)));
        // Jitter over the upper half: phones that failed together do not return together.
        std::uniform_real_distribution<double> share(0.5, 1.0);
        // The minimum applies after the jitter: a first failure has a ceiling of 1 second, and its
        // share of 0.5 to 1 is raised back to 1.
        seconds = std::max(options_.minBackoffSeconds, ceiling * share(random_));
    }
    // Counted after the wait is worked out, so the first failure uses a power of 0. Waits set by
    // the server count as well; a success resets the number.
    ++failures_;
    retryAt_ =
        now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace platform::services
