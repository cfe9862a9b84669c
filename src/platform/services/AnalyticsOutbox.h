#pragma once
// The phone's store of analytics events not yet delivered: analytics.jsonl in the data
// directory, one JSON line per event {"seq", "session", "ms", "time", "name", "param",
// "value"}, plus analytics_outbox.json {"done", "dropped"} naming the last sequence number
// that needs no sending any more and how many events were dropped unsent.
//
// What it guarantees:
// - An event is on disk (one write(2) with O_APPEND) before Add returns, so a killed
//   process loses none; a torn last line is ended by the next append and skipped on load.
// - Sequence numbers rise by one per event for the life of the install, across runs: the
//   next one is above every number in either file. With the install id they name an event
//   once, so the server can collapse a batch that arrives twice.
// - At most `capacity` events wait; past it the oldest go and their number is counted, to
//   be reported as an event of its own ("analytics_dropped", integer "count").
// - Events leave only through MarkDone (delivered, or refused for good) or Clear; the mark
//   is written atomically, so after a crash an event is either still waiting or done.
// Thread-safe: every operation takes the outbox's lock.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform::services {

class AnalyticsOutbox {
  public:
    struct Event {
        std::uint64_t seq = 0;
        // The run that recorded it.
        std::string session;
        // Wall-clock time of recording, milliseconds since 1970 (UTC).
        std::int64_t unixMillis = 0;
        std::string name;
        // Null, or the parameter's name.
        nlohmann::json param;
        // Null, an integer or a text.
        nlohmann::json value;
    };

    // Loads what `dataDirectory` holds; `capacity` is the most events kept (at least 1).
    AnalyticsOutbox(std::filesystem::path dataDirectory, std::size_t capacity);
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // Appends an event with the next sequence number, the time now and `session`; returns
    // the number given. Drops the oldest waiting event when full.
    std::uint64_t Add(const std::string& session, std::string_view name, nlohmann::json param,
                      nlohmann::json value);
    // Up to `count` of the oldest waiting events, oldest first. Before that, a drop counted
    // since the last report becomes an event of its own (which then waits like any other).
    std::vector<Event> Oldest(std::size_t count, const std::string& session);
    // Events up to and including `seq` need no sending any more.
    void MarkDone(std::uint64_t seq);
    // Forgets every waiting event (and the drop count): the player stopped the sending.
    void Clear();
    // How many events wait.
    std::size_t Size() const;

    // analytics.jsonl in `dataDirectory`.
    static std::filesystem::path EventFile(const std::filesystem::path& dataDirectory);
    // analytics_outbox.json in `dataDirectory`.
    static std::filesystem::path MarkFile(const std::filesystem::path& dataDirectory);

  private:
    void LoadLocked();
    std::uint64_t AppendLocked(const std::string& session, std::string_view name,
                               nlohmann::json param, nlohmann::json value);
    bool OpenLocked();
    void WriteMarkLocked();
    // Drops the oldest while more than the capacity wait, counting them; true when any went.
    bool DropOverflowLocked();
    // Rewrites the event file with the waiting events alone once done ones dominate it.
    void CompactLocked(bool force);

    std::filesystem::path directory_;
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<Event> waiting_;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t done_ = 0;
    std::uint64_t dropped_ = 0;
    // Lines in the event file that are done (or unreadable): what a compaction saves.
    std::size_t deadLines_ = 0;
    int fd_ = -1;
    // Set after a failed write so that a full disk logs one warning, not one per event.
    bool failing_ = false;
};

}  // namespace platform::services
