#pragma once
// Shared by the service tests: the test's thread is the game thread (log lines
// and trace events from it are delivered at once, those of workers at the next
// flush), and a way to wait for a completion that arrives on another thread.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/core/detail/GameThread.h"
#include "platform/core/detail/PendingOutput.h"

namespace servicetest {

class GameThreadTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::detail::SetGameThreadToCurrent(); }
    // Delivers what worker threads logged and traced, as a frame would.
    static void Flush() {
        platform::detail::FlushPendingLog();
        platform::detail::FlushPendingTrace();
    }
};

// One completion of type T and the thread it arrived on.
template <typename T>
class Completion {
  public:
    // The callback to hand to the service.
    auto Callback() {
        return [this](T value) { promise_.set_value({value, std::this_thread::get_id()}); };
    }
    // Waits (at most 10 s) for the completion; fails the test when none comes.
    std::pair<T, std::thread::id> Wait() {
        auto future = promise_.get_future();
        if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "no completion within 10 s";
            return {};
        }
        return future.get();
    }

  private:
    std::promise<std::pair<T, std::thread::id>> promise_;
};

}  // namespace servicetest
