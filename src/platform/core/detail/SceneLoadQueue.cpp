/*
 * Carries scene loads from request to activation. Add queues a request at the back and, for a
 * background load outside the browser, starts a thread that fills in its document and problems.
 * ReadAll joins or reads whatever is left and drops the failures, and NextToActivate hands out the
 * front one. A load's results belong to its reader until the join, so a load only activates after
 * a ReadAll has marked it read.
 */
#include "platform/core/detail/SceneLoadQueue.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneParts.h"

namespace platform::detail {

void PendingLoad::Read() {
    std::string error;
    auto text = ReadWholeFile(file, &error);
    if (!text) {
        exists = false;
        if (!error.empty()) {
            problems.push_back({file.string(), "", "", "", error});
        }
        // No text and no error means the file is absent, which is a failure only when the caller
        // named it; otherwise the load succeeds with its document untouched.
        ok = error.empty() && !fileGiven;
        if (fileGiven && error.empty()) {
            problems.push_back({file.string(), "", "", "", "no such file"});
        }
        return;
    }
    exists = true;
    ok = SceneFile::Parse(*text, file.string(), document, problems) &&
         SceneParts::Expand(document, file.string(), problems);
}

PendingLoad::~PendingLoad() {
    // Destroying a joinable std::thread ends the program, and the reader writes into this object,
    // so it must finish before the members go.
    if (reader.joinable()) {
        reader.join();
    }
}

void SceneLoadQueue::Add(std::string name, LoadMode mode, std::shared_ptr<SceneLoadOperation> op,
                         std::filesystem::path file, bool fileGiven) {
    auto load = std::make_unique<PendingLoad>();
    load->name = std::move(name);
    load->mode = mode;
    load->op = std::move(op);
    load->op->sceneName_ = load->name;
    load->file = std::move(file);
    load->fileGiven = fileGiven;
#ifndef __EMSCRIPTEN__
    // The page in a browser has one thread: there the file is read at step 2,
    // as a single load's is.
    if (mode == LoadMode::Background) {
        // The heap object keeps its address when the unique_ptr moves into loads_, so the raw
        // pointer stays good. The thread starts last, once the fields Read uses are set.
        PendingLoad* raw = load.get();
        load->reader = std::thread([raw] { raw->Read(); });
    }
#endif
    loads_.push_back(std::move(load));
}

void SceneLoadQueue::ReadAll() {
    for (size_t i = 0; i < loads_.size();) {
        PendingLoad& load = *loads_[i];
        if (!load.read) {
            if (load.reader.joinable()) {
                load.reader.join();
            } else {
                load.Read();
            }
            load.read = true;
            if (!load.ok) {
                for (auto& p : load.problems) {
                    Log::Error(p.ToString());
                }
                Log::Error("scene \"" + load.name + "\" was not loaded; the current scene stays");
                load.op->failed_ = true;
                load.op->done_ = true;
                load.op->progress_ = 1.0f;
                // Erasing shifts the next load down to index i, so i is not advanced, and `load`
                // dangles from here on.
                loads_.erase(loads_.begin() + static_cast<long>(i));
                continue;
            }
            load.op->progress_ = 0.9f;
        }
        ++i;
    }
}

std::shared_ptr<SceneLoadOperation> SceneLoadQueue::QueuedBackground(std::string_view name) const {
    for (const auto& load : loads_) {
        if (load->mode == LoadMode::Background && load->name == name && !load->op->done_) {
            return load->op;
        }
    }
    return nullptr;
}

std::unique_ptr<PendingLoad> SceneLoadQueue::NextToActivate() {
    if (loads_.empty()) {
        return nullptr;
    }
    PendingLoad& first = *loads_.front();
    // A load asked during this step (by a script of the scene being activated)
    // has not been read: it waits for the next frame, as every load does.
    if (!first.read || (first.mode == LoadMode::Background && !first.op->allowSceneActivation)) {
        return nullptr;
    }
    auto owned = std::move(loads_.front());
    loads_.erase(loads_.begin());
    return owned;
}

}  // namespace platform::detail
