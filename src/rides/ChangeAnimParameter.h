#pragma once
// A trigger volume that sets one parameter of the animation controller of
// `obj` on every contact: a trigger fired, or a float, integer or boolean set.
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class ChangeAnimParameter : public platform::Script {
  public:
    enum animType : int { tBool = 0, tTrigger = 1, tFloat = 2, tInt = 3 };

    platform::Ref<platform::SceneObject> obj;
    // The parameter's name.
    std::string animProperty;
    // An animType value; any other value sets the boolean. Scene files give
    // it inside "fields" (their "type" key names the component's type).
    int type = tBool;
    bool tBoolValue = false;
    float tFloatValue = 0.0f;
    int tIntValue = 0;

    void OnTriggerEnter(platform::Collider& other) override;
};
