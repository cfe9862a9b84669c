// Handlers are kept in the order they were added; a press copies the list
// first, so a handler that opens or closes a panel (adding or removing
// handlers) never disturbs the walk, and a handler removed by an earlier one
// in the same press is skipped.
#include "platform/input/BackKey.h"

#include <algorithm>
#include <vector>

#include "platform/core/EngineStatics.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

struct Entry {
    int token = 0;
    int rank = 0;
    std::string name;
    BackKey::Handler handler;
};

struct State {
    std::vector<Entry> entries;
    int lastToken = 0;
    bool quit = false;
};

State state;
REGISTER_ENGINE_STATICS(state);

bool Present(int token) {
    return std::any_of(state.entries.begin(), state.entries.end(),
                       [&](const Entry& e) { return e.token == token; });
}

}  // namespace

int BackKey::Add(int rank, std::string name, Handler handler) {
    Entry e;
    e.token = ++state.lastToken;
    e.rank = rank;
    e.name = std::move(name);
    e.handler = std::move(handler);
    state.entries.push_back(std::move(e));
    return state.lastToken;
}

void BackKey::Remove(int token) {
    std::erase_if(state.entries, [&](const Entry& e) { return e.token == token; });
}

bool BackKey::Press() {
    std::vector<Entry> order = state.entries;
    // Newest first within a rank: a panel opened over another closes first.
    std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.token > b.token;
    });
    for (const Entry& e : order) {
        if (!Present(e.token) || !e.handler) {
            continue;
        }
        if (e.handler()) {
            if (Trace::Enabled()) {
                Trace::Emit("input.back", {{"by", e.name}});
            }
            return true;
        }
    }
    if (Trace::Enabled()) {
        Trace::Emit("input.back", {{"by", nullptr}});
    }
    return false;
}

void BackKey::RequestQuit() {
    if (!state.quit && Trace::Enabled()) {
        Trace::Emit("app.quit");
    }
    state.quit = true;
}

bool BackKey::QuitRequested() {
    return state.quit;
}

}  // namespace platform
