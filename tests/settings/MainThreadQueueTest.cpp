/*
 * Checks the queue that carries work from other threads to the game thread and runs at most one
 * action per frame. Actions enter through the static Enqueue and run while the world steps, so the
 * tests enqueue, step and then look at what ran and in which frame. One live instance is shared by
 * all callers; without it, actions are dropped.
 */
#include "settings/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

using namespace platform;
using zentik::MainThreadQueue;

namespace {

class MainThreadQueueTest : public ::testing::Test {
  protected:
    // The scene object owns the component, so the returned pointer is valid only until that object
    // is destroyed.
    MainThreadQueue* MakeQueue() {
        return SceneObject::Create("MainThreadQueue")->AddComponent<MainThreadQueue>();
    }
    testutil::TestWorld world;
};

TEST_F(MainThreadQueueTest, ConcurrentEnqueueLosesNothingAndRunsOnePerFrameOnTheGameThread) {
    MakeQueue();
    world.Step();
    struct Ran {
        int thread;
        int sequence;
        long frame;
        std::thread::id on;
    };
    std::vector<Ran> ran;  // written by the actions, on the game thread only
    constexpr int kThreads = 8;
    constexpr int kEach = 250;
    // Holds the producers back until all of them exist, so that they really compete instead of
    // finishing one after another.
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            while (!go) {
                std::this_thread::yield();
            }
            for (int i = 0; i < kEach; ++i) {
                // `t` and `i` are captured by value because the action runs after the loop has
                // moved on. `ran` is captured by reference and outlives the queue's work.
                MainThreadQueue::Enqueue([&ran, t, i] {
                    ran.push_back({t, i, Time::FrameCount(), std::this_thread::get_id()});
                });
            }
        });
    }
    go = true;
    // The game thread keeps taking actions while the producers still add them.
    for (int frame = 0; frame < 200; ++frame) {
        world.Step();
    }
    // Joining first makes the pending count final. Of the 2000 actions at most 200 have run by
    // now, so at least 1800 frames are still needed.
    for (auto& producer : producers) {
        producer.join();
    }
    world.Step(static_cast<int>(MainThreadQueue::PendingCount()) + 1);

    ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kEach));
    // Holds the next sequence number expected from each producer. Producers may interleave freely:
    // (0,0), (3,0), (0,1) passes, while (0,1) before (0,0) fails.
    std::vector<int> next(kThreads, 0);
    for (size_t i = 0; i < ran.size(); ++i) {
        EXPECT_EQ(ran[i].on, std::this_thread::get_id());
        EXPECT_EQ(ran[i].sequence, next[ran[i].thread]++) << "one producer's order is kept";
        if (i > 0) {
            EXPECT_GT(ran[i].frame, ran[i - 1].frame) << "at most one action per frame";
        }
    }
}

TEST_F(MainThreadQueueTest, WithoutALiveQueueActionsAreDropped) {
    int ran = 0;
    MainThreadQueue::Enqueue([&] { ++ran; });
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
    MainThreadQueue* queue = MakeQueue();
    MainThreadQueue::Enqueue([&] { ++ran; });
    EXPECT_EQ(MainThreadQueue::PendingCount(), 1u)
        << "kept from creation on, before the first frame";
    world.Step(3);
    EXPECT_EQ(ran, 1);

    // The amounts differ so that the sum tells which actions ran: 1 + 10 gives 11, while the 20 or
    // the 100 would show up as 31 or 111.
    MainThreadQueue::Enqueue([&] { ran += 10; });
    MainThreadQueue::Enqueue([&] { ran += 20; });
    SceneObject::Destroy(&queue->Owner());
    world.Step(3);
    MainThreadQueue::Enqueue([&] { ran += 100; });
    world.Step(3);
    // The object lives to the end of the frame, which still takes one action;
    // what it held then, and what came later, never runs.
    EXPECT_EQ(ran, 11);
}

TEST_F(MainThreadQueueTest, ASecondQueueRemovesItselfAndTheFirstStaysLiveAcrossLoads) {
    MainThreadQueue* first = MakeQueue();
    MakeQueue();
    world.Step();
    EXPECT_EQ(MainThreadQueue::instance.Get(), first);
    EXPECT_EQ(first->Owner().GetScene(), &world.Engine().LongLivedScene());
    int count = 0;
    for (Scene* scene : world.Engine().LoadedScenes()) {
        // Looking at root objects is enough, since MakeQueue creates its objects without a parent.
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            count += scene->Root(i)->GetComponent<MainThreadQueue>() ? 1 : 0;
        }
    }
    EXPECT_EQ(count, 1);
}

TEST_F(MainThreadQueueTest, AnActionMayEnqueueAndAFailingOneStopsNothing) {
    MakeQueue();
    std::vector<std::pair<char, long>> ran;
    MainThreadQueue::Enqueue([&] {
        ran.emplace_back('a', Time::FrameCount());
        // The nested action goes to the back of the queue. With the first action in frame n, the
        // failing one takes n+1, 'b' runs in n+2 and 'c' in n+3.
        MainThreadQueue::Enqueue([&] { ran.emplace_back('c', Time::FrameCount()); });
    });
    MainThreadQueue::Enqueue([] { throw std::runtime_error("broken action"); });
    MainThreadQueue::Enqueue([&] { ran.emplace_back('b', Time::FrameCount()); });
    world.Step(5);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0].first, 'a');
    EXPECT_EQ(ran[1].first, 'b');
    EXPECT_EQ(ran[2].first, 'c');
    EXPECT_EQ(ran[1].second, ran[0].second + 2) << "the failed action took its frame";
    EXPECT_TRUE(world.log.Contains("broken action"));
}

}  // namespace
