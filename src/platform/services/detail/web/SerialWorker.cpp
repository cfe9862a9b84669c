// The services' worker in the browser, where the page has one thread.
//
// Jobs queue in order and run on the game thread whenever the game waits for
// its services (Settle and PostAndWait, once per frame from the runner's
// services clock), so completions still arrive between the game's own steps,
// in the order posted, as the native worker thread delivers them. The rest of
// the contract holds as on the native build: Stop cancels every job not yet
// run, in order; a job posted after Stop is cancelled at once on the caller;
// a job that throws is logged and the next one runs; PostAndWait from inside
// a job runs inline.
#include "platform/services/detail/SerialWorker.h"

#include <cassert>
#include <exception>

#include "platform/core/Log.h"
#include "platform/io/web/ServiceJobScope.h"

namespace platform::services::detail {
namespace {

// The worker whose jobs are running now; the page has no other thread.
const SerialWorker* gRunning = nullptr;

void RunGuarded(const std::function<void()>& step, const std::string& worker) {
    io::ServiceJobScope scope;
    try {
        step();
    } catch (const std::exception& e) {
        Log::Error(worker + ": a job failed: " + e.what());
    } catch (...) {
        Log::Error(worker + ": a job failed");
    }
}

}  // namespace

SerialWorker::SerialWorker(std::string name) : name_(std::move(name)) {}

SerialWorker::~SerialWorker() {
    Stop();
}

void SerialWorker::Post(Job job) {
    if (!stopping_) {
        jobs_.push_back(std::move(job));
        return;
    }
    if (job.cancel) {
        job.cancel();
    }
}

void SerialWorker::PostAndWait(std::function<void()> run) {
    if (OnWorkerThread()) {
        run();
        return;
    }
    Post({std::move(run), {}});
    // Everything queued so far runs now, this job last; jobs that those post
    // run as well, in order.
    const SerialWorker* outer = gRunning;
    gRunning = this;
    while (!jobs_.empty() && !stopping_) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        RunGuarded(job.run, name_);
    }
    gRunning = outer;
}

bool SerialWorker::OnWorkerThread() const {
    return gRunning == this;
}

bool SerialWorker::Stopping() const {
    return stopping_;
}

void SerialWorker::Stop() {
    assert(!OnWorkerThread() && "a service's worker cannot stop itself from one of its jobs");
    if (stopping_ && jobs_.empty()) {
        return;
    }
    stopping_ = true;
    std::deque<Job> left;
    left.swap(jobs_);
    for (Job& job : left) {
        if (job.cancel) {
            RunGuarded(job.cancel, name_);
        }
    }
}

void SerialWorker::Loop() {}

}  // namespace platform::services::detail
