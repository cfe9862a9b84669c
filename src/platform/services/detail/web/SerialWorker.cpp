// The services' worker in the browser, where the page has one thread.
//
// Jobs queue in order and run on the page's thread soon after they are
// posted: once the current frame has handed control back to the browser (a
// zero-delay callback), so a completion never lands inside the step that
// asked for it, as with the native worker thread. The rest of the contract
// holds as on the native build: jobs run one at a time in order; Stop cancels
// every job not yet run, in order; a job posted after Stop is cancelled at
// once on the caller; a job that throws is logged and the next one runs;
// PostAndWait runs everything queued before it returns (inline from a job).
// A job runs to its end before the browser gets control back, so a web
// request it waits for is refused at once (io::ServiceJobScope).
#include "platform/services/detail/SerialWorker.h"

#include <emscripten.h>

#include <cassert>
#include <unordered_set>

#include "platform/io/web/ServiceJobScope.h"
#include "platform/services/detail/GuardedJob.h"

namespace platform::services::detail {
namespace {

// The workers alive now: a callback that comes after its worker is gone finds
// it missing here and does nothing.
std::unordered_set<SerialWorker*>& Live() {
    static std::unordered_set<SerialWorker*> workers;
    return workers;
}

// The worker whose jobs are running now; the page has no other thread.
const SerialWorker* gRunning = nullptr;

// A job inside which a web request is refused at once (see above).
void RunJob(const std::function<void()>& step, const std::string& worker) {
    io::ServiceJobScope scope;
    RunGuarded(step, worker);
}

}  // namespace

SerialWorker::SerialWorker(std::string name) : name_(std::move(name)) {
    Live().insert(this);
}

SerialWorker::~SerialWorker() {
    Stop();
    Live().erase(this);
}

void SerialWorker::Post(Job job) {
    if (stopping_) {
        if (job.cancel) {
            job.cancel();
        }
        return;
    }
    const bool first = jobs_.empty();
    jobs_.push_back(std::move(job));
    if (first && !OnWorkerThread()) {
        emscripten_async_call(
            [](void* self) {
                auto* worker = static_cast<SerialWorker*>(self);
                if (Live().count(worker)) {
                    worker->Loop();
                }
            },
            this, 0);
    }
}

void SerialWorker::PostAndWait(std::function<void()> run) {
    if (OnWorkerThread()) {
        run();
        return;
    }
    Post({std::move(run), {}});
    Loop();
}

bool SerialWorker::OnWorkerThread() const {
    return gRunning == this;
}

bool SerialWorker::Stopping() const {
    return stopping_;
}

void SerialWorker::Stop() {
    assert(!OnWorkerThread() && "a service's worker cannot stop itself from one of its jobs");
    stopping_ = true;
    std::deque<Job> left;
    left.swap(jobs_);
    for (Job& job : left) {
        if (job.cancel) {
            RunJob(job.cancel, name_);
        }
    }
}

// Runs what is queued, in order, jobs posted meanwhile included.
void SerialWorker::Loop() {
    if (OnWorkerThread()) {
        return;
    }
    const SerialWorker* outer = gRunning;
    gRunning = this;
    while (!jobs_.empty() && !stopping_) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        RunJob(job.run, name_);
    }
    gRunning = outer;
}

}  // namespace platform::services::detail
