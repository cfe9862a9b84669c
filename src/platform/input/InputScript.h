#pragma once
// The runner's input script: a JSON array of timed actions,
//
//   [{"at": 4.0, "gaze": "/Canvas/Main/ParkButton"},   rest the gaze (null: take it off)
//    {"at": 5.0, "tap": "ParkButton"},                 press and release over it
//    {"at": 5.2, "press": "ParkButton"},               press over it and hold...
//    {"at": 5.4, "release": true},                     ...until here (a click if still over it)
//    {"at": 5.5, "tapAt": [640, 360]},                 a touch at a pixel (ScreenHit.h)
//    {"at": 6.0, "head": {"pitch": 14, "yaw": 0, "roll": 0}},   degrees
//    {"at": 7.0, "stick": [0, 1]},                     the virtual stick's axes
//    {"at": 8.0, "pause": true},                       to the background (false: back)
//    {"at": 9.0, "timeScale": 0},
//    {"at": 9.5, "back": true},                        the phone's back key (BackKey.h)
//    {"at": 9.8, "recenter": true}]                    the head's direction becomes forward
//
// `at` is unscaled seconds since the run started; an action plays at the
// input stage of the first frame whose unscaled time is at or after it,
// actions due together in file order (a file out of time order is played in
// time order). Targets are found when the action plays (SceneObject::
// FindByPath); one that names no object shows on the trace as `input.miss`
// {target} and the run goes on, as does a stick action when no virtual stick
// is active (target "VirtualStick").
//
// In VR mode (VRSettings::IsVRActive()) gaze, tap and press go through the
// gaze pointer: the gaze rests on the target (VRInput::SetGazeTarget) and a
// tap presses the viewer's button there (a press holds it down); the gaze stays on the target. In
// 3D mode they go through the touch pointer, which also stays where the tap left it. A head pose
// turns the camera only in VR mode (VRInput.h). A tapAt lands on what lies under the pixel of the
// screen (Screen::Width() x Height(), the run's size), shown on the trace as `input.hit` {pixel,
// target}; a pixel off the screen is an `input.miss`. In VR mode a tapAt is the viewer's button,
// wherever it lands, as a phone in a viewer has no other touch. In VR mode a stick's sideways
// push turns the view (VRInput::SetTurnAxis) when no virtual stick is active.
//
// While the application is paused the engine runs only the input stage:
// pause and timeScale actions still play, the others are skipped (a player's
// touches do not reach a game in the background) and traced as skipped.
// Every action shows on the trace as `input.action` {index, at, action}.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputAction.h"

namespace platform {

class InputScript {
  public:
    // Reads the script in `text`, named `label` in messages. A malformed one
    // gives nullopt and one `error` naming the label, the action's index and
    // what is wrong.
    static std::optional<InputScript> Parse(std::string_view text, const std::string& label,
                                            std::string& error);
    // Reads the script in `file`; as Parse, and an unreadable file is an error.
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);

    // The actions in the order they play.
    const std::vector<InputAction>& Actions() const { return actions_; }

    // Plays the actions on the current engine from its next input stage,
    // replacing any script it was playing; actions already due play then.
    void Play() const;
    // Actions of the playing script not yet played (0 when none plays).
    static size_t Pending();

  private:
    std::vector<InputAction> actions_;
};

}  // namespace platform
