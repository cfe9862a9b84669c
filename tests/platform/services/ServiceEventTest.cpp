/*
 * Checks how ServiceEvent behaves when a listener is removed while the event is being raised, both
 * from inside that raise and from another thread.
 */
#include "platform/services/ServiceEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform::services {
namespace {

using namespace std::chrono_literals;

TEST(ServiceEventTest, ListenersMayRemoveThemselvesAndOthersWhileRaised) {
    ServiceEvent<int> event;
    std::vector<std::string> calls;
    int second = 0;
    int first = event.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // Captured by reference: the id is not known until Add has returned, but it is set before
        // any Raise reads it.
        event.Remove(first);
        event.Remove(second);
    });
    second = event.Add([&](int) { calls.push_back("second"); });
    event.Add([&](int v) { calls.push_back("third " + std::to_string(v)); });

    event.Raise(1);
    event.Raise(2);
    // The first raise runs listener one, which removes itself and listener two before two's turn,
    // so only the third still runs. The second raise finds the third alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1", "third 2"}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(ServiceEventTest, RemoveWaitsForARaiseRunningOnAnotherThread) {
    ServiceEvent<> event;
    std::atomic<bool> inListener{false}, listenerDone{false};
    int id = event.Add([&] {
        inListener = true;
        std::this_thread::sleep_for(100ms);
        listenerDone = true;
    });
    std::thread worker([&] { event.Raise(); });
    // Without this wait Remove could run before the worker has entered the listener, and the
    // overlap under test would not happen.
    while (!inListener) {
        std::this_thread::yield();
    }
    event.Remove(id);
    // A script that unregisters in its disable step may be destroyed right after.
    EXPECT_TRUE(listenerDone);
    worker.join();
}

}  // namespace
}  // namespace platform::services
