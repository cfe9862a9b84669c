#pragma once
// What several menu scripts do to the menu's canvas and controls.
#include <string_view>

#include "platform/core/SceneObject.h"

namespace menu::detail {

// Sets `trigger` on the animator of the active object named `objectName`;
// nothing when there is no such object or it has no animator.
void SetTriggerOn(std::string_view objectName, std::string_view trigger);

// SetTriggerOn the menu's canvas, the object named "Canvas".
void SetCanvasTrigger(std::string_view trigger);

// Makes the control on `object` usable or not. A menu control is a button
// (whose flag the player sees) with the dwell-or-tap control beside it that
// does the work; both follow, so that a control that looks unusable also
// ignores the gaze and taps.
void SetControlUsable(platform::SceneObject& object, bool usable);

// SetControlUsable on the object named "BackButton"; nothing when there is none.
void SetBackButtonUsable(bool usable);

}  // namespace menu::detail
