#pragma once
// Scene data reaches the private fields of the interface components through
// this friend, so that run-time changes go through the setters (which trace).
namespace platform::detail {

template <class T>
struct UIFields;

}  // namespace platform::detail
