#pragma once
// A picture a material, an image or a video can show. Textures are shared
// (std::shared_ptr): a named asset found by Find(), a decoded picture handed
// over with its pixels, or a render target that a video draws into. Headless
// runs need only the name and size; pixels are kept when the maker has them.
//
// Named assets are the picture files assets/textures/<name>.png, else
// <name>.jpg (the name may hold '/' for sub-folders; photograph-like pictures
// such as the ride pictures are JPEG to keep the browser's download small);
// only the file's header is read. Textures made at run time can be registered
// under a name so that data and scripts find them too.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldTraits.h"

namespace platform {

class Texture {
  public:
    std::string name;
    int width = 0;   // pixels
    int height = 0;  // pixels
    // width * height pixels of red, green, blue, alpha (one byte each), top row
    // first; empty when the pixels are not held.
    std::vector<std::uint8_t> rgba;
    bool renderTarget = false;  // drawn into (by a video), not loaded
    // Set on the stand-in that scene data gets for a named asset whose file is
    // missing or not a PNG or JPEG picture: why it could not be had. Drawn magenta.
    std::string missing;
    // The asset file the texture was found as, relative to the assets folder
    // ("textures/menu/Park.png"); empty for textures made at run time.
    std::string file;

    bool HasPixels() const { return !rgba.empty(); }

    // A texture from decoded pixels (`rgba` empty or width * height * 4 bytes).
    static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                           std::vector<std::uint8_t> rgba = {});
    // A texture that something draws into, `width` x `height` pixels.
    static std::shared_ptr<Texture> CreateRenderTarget(int width, int height,
                                                       std::string name = {});
    // The texture named `name`: a registered one, else the asset file, read
    // once and kept for the engine's life. Null with `error` set when neither
    // exists or the file is not a PNG or JPEG picture.
    static std::shared_ptr<Texture> Find(std::string_view name, std::string* error = nullptr);
    // Makes `texture` findable under its name until the engine ends (replaces
    // an earlier one of that name).
    static void Register(std::shared_ptr<Texture> texture);
    // Why the picture file `file` could not be drawn ("" when it can). Set for the whole
    // process by `dinopark check`, which decodes each named asset in full as drawing
    // would (a cut-short or oversized picture is then a stand-in, reported where it is
    // named); unset, only the header is read. Null unsets it.
    using FileCheck = std::function<std::string(const std::filesystem::path& file)>;
    static void SetFileCheck(FileCheck check);
};

// Scene data names a texture by its asset name (or null for none). A name
// whose file is missing or unreadable gets a stand-in (Texture::missing says
// why) with a warning naming the object and the file: the scene still loads
// and shows magenta there. A name that is no place under assets/textures is
// refused.
template <>
struct FieldTraits<std::shared_ptr<Texture>> {
    static constexpr const char* kKind = "a texture name";
    static bool Read(const nlohmann::json& j, std::shared_ptr<Texture>& out, FieldContext& ctx);
    static void Remap(std::shared_ptr<Texture>&, const CloneMap&) {}
};

}  // namespace platform
