#pragma once
// Internal: the engine's scene loads between the request and the activation
// step (step 2). What it guarantees:
// - a background load's file is read and parsed on a thread of its own; a
//   single load's (and every load in a browser page, which has one thread)
//   at the activation step;
// - at each activation step every load not yet read is read (its reader
//   joined); a load whose file has problems is reported, each problem named,
//   and dropped; the others report progress 0.9;
// - loads activate in request order: one held back (its activation not
//   allowed) holds the later ones.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"

namespace platform::detail {

// One requested load: what was asked, and what reading its file found.
struct PendingLoad {
    std::string name;
    LoadMode mode = LoadMode::Single;
    std::shared_ptr<SceneLoadOperation> op;
    std::filesystem::path file;
    // A file a tool named: its absence is a problem (a scene of the build
    // table without a file loads empty).
    bool fileGiven = false;
    std::thread reader;
    bool read = false;
    // Written by the reader thread, read after join.
    bool exists = false;
    bool ok = false;
    nlohmann::json document;
    std::vector<SceneProblem> problems;

    // Reads and parses `file` (on the reader thread or the game thread).
    void Read();
    ~PendingLoad();
};

class SceneLoadQueue {
  public:
    // Queues a load of `file` as scene `name`; a background load starts reading now.
    void Add(std::string name, LoadMode mode, std::shared_ptr<SceneLoadOperation> op,
             std::filesystem::path file, bool fileGiven);
    // Reads every load not yet read; drops those whose file has problems,
    // with the problems in the log.
    void ReadAll();
    // The first load when it may activate now, taken out of the queue; else null.
    std::unique_ptr<PendingLoad> NextToActivate();
    // The operation of a background load of `name` still waiting to activate,
    // else null; it lives as long as its callers hold it.
    std::shared_ptr<SceneLoadOperation> QueuedBackground(std::string_view name) const;
    // Drops every load (their readers joined).
    void Clear() { loads_.clear(); }

  private:
    std::vector<std::unique_ptr<PendingLoad>> loads_;
};

}  // namespace platform::detail
