#pragma once
// Internal: log lines and trace events written on worker threads are held
// until the game thread delivers them; the engine does so at the start of
// each frame, tests that wait for a worker whenever they like.
namespace platform::detail {

// Delivers the log lines that worker threads wrote since the last call.
void FlushPendingLog();
// Delivers the trace events that worker threads emitted since the last call.
void FlushPendingTrace();

}  // namespace platform::detail
