#pragma once
// Internal: which thread is the game thread (the one that made the engine).
namespace platform::detail {
void SetGameThreadToCurrent();
bool OnGameThread();
}  // namespace platform::detail
