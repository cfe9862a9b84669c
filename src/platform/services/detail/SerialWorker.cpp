/*
 * Runs queued jobs on one thread. Post and Stop change the queue and the stopping flag under
 * mutex_ and wake Loop, which takes one job at a time and runs it unlocked, so jobs may post
 * further jobs.
 */
#include "platform/services/detail/SerialWorker.h"

#include <pthread.h>

#include <cassert>

#include "platform/services/detail/GuardedJob.h"

namespace platform::services::detail {

SerialWorker::SerialWorker(std::string name) : name_(std::move(name)) {
    thread_ = std::thread([this] { Loop(); });
}

SerialWorker::~SerialWorker() {
    Stop();
}

void SerialWorker::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            jobs_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    // Reached only after a stop, with the lock released, so the cancel part may call back into
    // this worker.
    if (job.cancel) {
        job.cancel();
    }
}

void SerialWorker::PostAndWait(std::function<void()> run) {
    if (OnWorkerThread()) {
        run();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    auto finish = [&] {
        std::lock_guard lock(doneMutex);
        done = true;
        // Notifying under the lock keeps the waiter from returning and destroying these locals
        // before the notification is done.
        doneSignal.notify_one();
    };
    // Signals from a destructor so that the waiter wakes even when run throws.
    struct FinishOnExit {
        std::function<void()>& finish;
        ~FinishOnExit() { finish(); }
    };
    std::function<void()> finishJob = finish;
    Post({[&] {
              FinishOnExit guard{finishJob};
              run();
          },
          finish});
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

bool SerialWorker::OnWorkerThread() const {
    return std::this_thread::get_id() == thread_.get_id();
}

bool SerialWorker::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void SerialWorker::Stop() {
    assert(!OnWorkerThread() && "a service's worker cannot stop itself from one of its jobs");
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !thread_.joinable()) {
            return;
        }
        stopping_ = true;
        wake_.notify_one();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SerialWorker::Loop() {
    // Linux refuses thread names longer than 15 characters, hence the cut.
    pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Checked before taking a job, so those still queued are cancelled, not run.
            if (stopping_) {
                break;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        RunGuarded(job.run, name_);
    }
    // Whatever was queued when the stop came is cancelled, on this thread.
    std::deque<Job> left;
    {
        std::lock_guard lock(mutex_);
        // Post adds nothing once stopping_ is set, so this swap takes all that remains.
        left.swap(jobs_);
    }
    for (Job& job : left) {
        if (job.cancel) {
            RunGuarded(job.cancel, name_);
        }
    }
}

}  // namespace platform::services::detail
