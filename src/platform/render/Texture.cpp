#include "platform/render/Texture.h"

#include <array>
#include <fstream>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Paths.h"

namespace platform {

namespace {

std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Named() {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> named;
    return named;
}
REGISTER_ENGINE_STATICS(Named());

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The size a PNG file declares in its header chunk, which the format puts
// first: 8 signature bytes, then the chunk length, "IHDR", width and height.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        !std::equal(std::begin(kSignature), std::end(kSignature), head.begin()) ||
        std::string_view(reinterpret_cast<const char*>(head.data() + 12), 4) != "IHDR") {
        error = file.string() + " is not a PNG picture";
        return false;
    }
    uint32_t w = BigEndian32(head.data() + 16);
    uint32_t h = BigEndian32(head.data() + 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
        error =
            file.string() + " declares a size of " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The size a JPEG file declares in its frame header (a SOF marker), which
// comes after the markers of tables and metadata; each marker segment gives its
// own length, so the walk reads only headers and skips the rest.
bool ReadJpegSize(const std::filesystem::path& file, int& width, int& height, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    auto notJpeg = [&] {
        error = file.string() + " is not a JPEG picture";
        return false;
    };
    unsigned char soi[2] = {};
    if (!in.read(reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8) {
        return notJpeg();
    }
    for (;;) {
        unsigned char marker[4] = {};
        if (!in.read(reinterpret_cast<char*>(marker), 4) || marker[0] != 0xFF) {
            return notJpeg();
        }
        const int kind = marker[1];
        const int length = (marker[2] << 8) | marker[3];
        if (length < 2) {
            return notJpeg();
        }
        // SOF0 to SOF15 but for DHT (C4), JPG (C8) and DAC (CC).
        if (kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC) {
            unsigned char frame[5] = {};
            if (length < 7 || !in.read(reinterpret_cast<char*>(frame), 5)) {
                return notJpeg();
            }
            height = (frame[1] << 8) | frame[2];
            width = (frame[3] << 8) | frame[4];
            if (width == 0 || height == 0) {
                error = file.string() + " declares a size of " + std::to_string(width) + " x " +
                        std::to_string(height);
                return false;
            }
            return true;
        }
        if (kind == 0xD9 || kind == 0xDA) {  // end of image or scan data before any frame
            return notJpeg();
        }
        in.seekg(length - 2, std::ios::cur);
    }
}

Texture::FileCheck& FileChecker() {
    static Texture::FileCheck check;
    return check;
}

// A name is a place under assets/textures, never a way out of it.
bool IsTextureName(std::string_view name) {
    return !name.empty() && name.find("..") == std::string_view::npos && name.front() != '/' &&
           name.find('\\') == std::string_view::npos;
}

}  // namespace

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height,
                                         std::vector<std::uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = width;
    t->height = height;
    if (!rgba.empty() && rgba.size() != static_cast<size_t>(width) * height * 4) {
        // Pixels that do not match the size would be read out of bounds later.
        rgba.clear();
    }
    t->rgba = std::move(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height, std::string name) {
    auto t = Create(std::move(name), width, height);
    t->renderTarget = true;
    return t;
}

std::shared_ptr<Texture> Texture::Find(std::string_view name, std::string* error) {
    auto& named = Named();
    if (auto it = named.find(name); it != named.end()) {
        return it->second;
    }
    std::string why;
    if (!IsTextureName(name)) {
        why = "\"" + std::string(name) + "\" is not a texture name";
    } else {
        const std::string png = "textures/" + std::string(name) + ".png";
        const std::string jpg = "textures/" + std::string(name) + ".jpg";
        const bool isPng = std::filesystem::exists(Paths::Assets() / png);
        const std::string& relative = isPng ? png : jpg;
        const auto file = Paths::Assets() / relative;
        int w = 0;
        int h = 0;
        std::error_code ec;
        if (!isPng && !std::filesystem::exists(file)) {
            why =
                "no texture \"" + std::string(name) + "\" (looked for assets/" + png + " and .jpg)";
        } else if (!std::filesystem::is_regular_file(file, ec)) {
            // A named pipe would hold the read for ever, a folder has no picture.
            why = file.string() + " is not a regular file";
        } else if ((isPng ? ReadPngSize(file, w, h, why) : ReadJpegSize(file, w, h, why)) &&
                   (!FileChecker() || (why = FileChecker()(file)).empty())) {
            auto t = Create(std::string(name), w, h);
            t->file = relative;
            named.emplace(std::string(name), t);
            return t;
        }
    }
    if (error) {
        *error = why;
    }
    return nullptr;
}

void Texture::SetFileCheck(FileCheck check) {
    FileChecker() = std::move(check);
}

void Texture::Register(std::shared_ptr<Texture> texture) {
    if (!texture) {
        return;
    }
    Named()[texture->name] = std::move(texture);
}

bool FieldTraits<std::shared_ptr<Texture>>::Read(const nlohmann::json& j,
                                                 std::shared_ptr<Texture>& out, FieldContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) {
        ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
        return false;
    }
    const std::string name = j.get<std::string>();
    std::string error;
    auto t = Texture::Find(name, &error);
    if (!t) {
        if (!IsTextureName(name)) {
            ctx.Fail(error);
            return false;
        }
        // Not kept by name: the file may appear later, and scripts asking
        // for the texture still learn that it is not there.
        t = Texture::Create(name, 1, 1);
        t->missing = error;
        ctx.Warn(error + "; shown magenta");
    }
    out = std::move(t);
    return true;
}

}  // namespace platform
