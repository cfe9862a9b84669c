#pragma once
// Scene data reaches the private fields of the runtime's components through
// this friend, so that run-time changes go through their setters.
namespace platform::detail {

template <class T>
struct VRFields;

}  // namespace platform::detail
