#pragma once
// An engine for one benchmark: a fresh temporary data directory, the fixed
// 60 fps clock, and the services torn down before the engine.
#include <memory>

#include "common/TempDir.h"
#include "platform/core/Engine.h"
#include "platform/services/Services.h"

namespace bench {

struct BenchWorld {
    testutil::TempDir dir;
    std::unique_ptr<platform::Engine> engine;
    BenchWorld() {
        platform::EngineOptions o;
        o.dataDirectory = dir.Path();
        engine = std::make_unique<platform::Engine>(std::move(o));
    }
    ~BenchWorld() {
        platform::services::Services::Reset();
        engine.reset();
    }
};

}  // namespace bench
