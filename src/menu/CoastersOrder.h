#pragma once
// The catalogue of ride buttons: for each ride scene the caption and the
// picture its button shows. The menu's and the park's coaster ordering
// (CoastersOrderMenu, CoastersOrderPark) fill their buttons from it in the
// order the remote settings give.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldTraits.h"
#include "platform/core/Script.h"
#include "platform/render/Texture.h"

namespace zentik {

class CoastersOrder : public platform::Script {
  public:
    // One ride's entry. Scene data writes it as
    // {"sceneName": "Condor", "labelText": "Condor", "sprite": texture name or null}.
    struct Param {
        std::string sceneName;
        std::string labelText;
        std::shared_ptr<platform::Texture> sprite;  // may be empty
    };

    // One entry per ride scene, set in the scene.
    std::vector<Param> coastersData;

    // The first entry whose sceneName is exactly `sceneName`; null (and
    // "Null at: " with the name in the error log) when there is none. Valid
    // until coastersData changes.
    const Param* FindParams(std::string_view sceneName) const;
};

}  // namespace zentik

template <>
struct platform::FieldTraits<zentik::CoastersOrder::Param> {
    static constexpr const char* kKind =
        "a ride entry ({\"sceneName\": text, \"labelText\": text, \"sprite\": texture name})";
    static bool Read(const nlohmann::json& j, zentik::CoastersOrder::Param& out, FieldContext& ctx);
    static void Remap(zentik::CoastersOrder::Param&, const CloneMap&) {}
};
