#pragma once
// Where routines' coroutine frames live. A routine started on every press, every
// lap or every state change would otherwise cost an allocation each time; the
// frames a routine leaves behind are kept, per size, for the next routine of
// that size. Not for use outside the routine's promise.
#include <cstddef>

namespace platform::detail {

// A block of at least `bytes` bytes for a coroutine frame; lives until
// FreeRoutineFrame with the same size.
void* AllocateRoutineFrame(std::size_t bytes);
// Gives a frame back; `bytes` is the size it was asked for.
void FreeRoutineFrame(void* frame, std::size_t bytes) noexcept;

}  // namespace platform::detail
