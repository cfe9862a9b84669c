#pragma once
// One worker thread that runs jobs in the order posted: the thread on which a
// local service does its slow work and delivers its completions, as a phone's
// service would deliver them off the game thread.
//
// Guarantees: jobs run one at a time, in order, on the worker thread. Stop()
// lets the running job finish, then calls the `cancel` part of every job not
// yet started (still on the worker thread, in order), then joins; a job
// posted after Stop has its cancel part run at once on the posting thread, so
// a completion is never lost. A job that throws is logged as an error and the
// worker goes on. PostAndWait called on the worker thread itself runs the job
// inline instead of waiting for itself.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform::services::detail {

class SerialWorker {
  public:
    struct Job {
        std::function<void()> run;
        // Called instead of `run` when the worker stops before the job starts.
        std::function<void()> cancel;
    };

    // `name` is the thread's name in debuggers (at most 15 characters are kept).
    explicit SerialWorker(std::string name);
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Queues `job`. After Stop, runs its cancel part on the calling thread.
    void Post(Job job);
    // Queues `run` and returns once it has run (or been dropped by Stop).
    void PostAndWait(std::function<void()> run);
    // True on the worker thread.
    bool OnWorkerThread() const;
    // True once Stop has begun.
    bool Stopping() const;
    // Finishes the running job, cancels the rest, joins. Idempotent.
    void Stop();

  private:
    void Loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
    std::string name_;
};

}  // namespace platform::services::detail
