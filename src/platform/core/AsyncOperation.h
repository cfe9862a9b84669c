#pragma once
// An operation that runs off the game thread (a scene load, a web request)
// and that the game thread polls once per frame. Routines can co_await a
// std::shared_ptr of one: the routine resumes on the first frame whose
// routine step sees IsDone().
#include <memory>

namespace platform {

class AsyncOperation {
  public:
    virtual ~AsyncOperation() = default;
    // True once the operation has finished, successfully or not. Game thread.
    virtual bool IsDone() const = 0;
    // Progress from 0 to 1. Game thread.
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace platform
