#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "AssetsRoot.h"
#include "common/TestWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/io/Picture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace {

// The first 24 bytes of a PNG file: signature, then the IHDR chunk's length,
// type, width and height.
std::string PngHeader(uint32_t width, uint32_t height) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The explicit length of 4 keeps the leading zero bytes, at which a plain C string would end.
    // The value 13 is the size of the IHDR data.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // PNG stores numbers with the high byte first: a width of 256 is written as 00 00 01 00.
    for (uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            s += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    // Zeros fill the five IHDR bytes after the size and the four of its checksum. No pixel data
    // follows, so the result serves for reading a size, not for decoding.
    return s + std::string(9, '\0');
}

class MaterialTest : public ::testing::Test {
  protected:
    testutil::TestWorld world;
};

TEST_F(MaterialTest, EachRendererChangesOnlyItsOwnInstanceOfASharedMaterial) {
    auto shared = std::make_shared<Material>("Arrow");
    shared->SetColor(Color{1.0f, 1.0f, 1.0f, 0.4f});
    auto* a = SceneObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = SceneObject::Create("B")->AddComponent<MeshRenderer>();
    a->sharedMaterial = shared;
    b->sharedMaterial = shared;
    // Drops whatever the setup traced, so that the counts below cover just the calls that follow.
    world.trace.Clear();

    const Color green{0.0f, 1.0f, 0.0f, 1.0f};
    a->SetColor(green);
    a->SetColor(green);
    EXPECT_EQ(a->GetColor(), green);
    EXPECT_EQ(b->GetColor(), (Color{1.0f, 1.0f, 1.0f, 0.4f}));
    EXPECT_EQ(shared->GetColor(), (Color{1.0f, 1.0f, 1.0f, 0.4f}));
    EXPECT_EQ(a->GetMaterial().get(), a->GetMaterial().get()) << "one instance, made once";
    EXPECT_NE(a->GetMaterial(), shared);
    EXPECT_EQ(a->GetMaterial()->name, "Arrow");

    auto colours = world.trace.Named("material.color");
    ASSERT_EQ(colours.size(), 1u) << "setting the same colour again is no change";
    EXPECT_EQ(colours[0].fields["path"], "/A");
    EXPECT_EQ(colours[0].fields["color"], (nlohmann::json{0.0, 1.0, 0.0, 1.0}));

    // Asking b for its material gives it an instance of its own too, so the offset set here does
    // not reach a.
    b->GetMaterial()->SetMainTextureOffset({0.15f, 0.0f});
    EXPECT_EQ(b->GetMaterial()->MainTextureOffset(), glm::vec2(0.15f, 0.0f));
    EXPECT_EQ(a->GetMaterial()->MainTextureOffset(), glm::vec2(0.0f));
    EXPECT_EQ(world.trace.Named("material.offset").at(0).fields["path"], "/B");
}

TEST_F(MaterialTest, SceneDataGivesMaterialsWithNamedTexturesAndStandsInForMissingFiles) {
    // The folder lies inside the world's temporary data directory. The fixture's world outlives
    // this local, so the root is reset before that directory's owner is destroyed.
    testutil::AssetsRoot root(world.data.Path() / "root");
    root.Write("textures/gui/lookToMove.png", PngHeader(256, 64));
    // The extension is right but the content is not, which sets this case apart from a file that
    // does not exist.
    root.Write("textures/broken.png", "not a picture");
    const auto scenes = world.data.Path() / "scenes";
    std::filesystem::create_directories(scenes);
    auto write = [&](const std::string& name, const std::string& json) {
        std::ofstream(scenes / (name + ".json")) << json;
        return scenes / (name + ".json");
    };

    const std::string good = R"({"objects": [{"name": "Hint", "components": [
        {"type": "MeshRenderer", "sortingOrder": 32767,
         "material": {"name": "Hint", "color": "#FF000080", "mainTexture": "gui/lookToMove",
                      "mainTextureOffset": [0.15, 0]}}]}]})";
    world.Engine().LoadFromFile(write("Good", good), "Good");
    world.Step();
    auto* hint = SceneObject::Find("Hint")->GetComponent<Renderer>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->sortingOrder, 32767);
    auto texture = hint->sharedMaterial->MainTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name, "gui/lookToMove");
    EXPECT_EQ(texture->width, 256);
    EXPECT_EQ(texture->height, 64);
    EXPECT_EQ(Texture::Find("gui/lookToMove"), texture) << "an asset is read once";
    // The last two hex digits of #FF000080 are the alpha: 0x80 is 128, so about 0.502.
    EXPECT_NEAR(hint->GetColor().a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(hint->sharedMaterial->MainTextureOffset(), glm::vec2(0.15f, 0.0f));

    // A texture file that is missing or unreadable leaves a magenta stand-in
    // and one warning; a name outside the textures folder, or a bad member,
    // refuses the scene.
    struct Case {
        const char* material;
        const char* expected;
        bool loads;
    };
    const Case cases[] = {
        {R"({"mainTexture": "gui/lookToStop"})",
         "/X: MeshRenderer.material: no texture \"gui/lookToStop\" (looked for "
         "assets/textures/gui/lookToStop.png and .jpg); shown magenta",
         true},
        {R"({"mainTexture": "broken"})", "broken.png is not a PNG picture; shown magenta", true},
        {R"({"mainTexture": "../settings"})", "\"../settings\" is not a texture name", false},
        {R"({"colour": "#FFFFFF"})", "MeshRenderer.material: unknown member \"colour\"", false},
    };
    for (const Case& c : cases) {
        // Without this, a message from an earlier case could satisfy the search below.
        world.log.Clear();
        world.Engine().LoadFromFile(
            write("Bad", std::string(R"({"objects": [{"name": "X", "components": [)") +
                             R"({"type": "MeshRenderer", "material": )" + c.material + "}]}]}"),
            "Bad");
        world.Step();
        EXPECT_TRUE(world.log.Contains(c.expected))
            << "want: " << c.expected
            << "\ngot: " << (world.log.Lines().empty() ? "" : world.log.Lines()[0].text);
        // A refused scene leaves the previous one active. That is why Good has to be running at
        // the start of every case.
        EXPECT_EQ(SceneManager::ActiveName(), c.loads ? "Bad" : "Good") << c.material;
        if (c.loads) {
            auto standIn =
                SceneObject::Find("X")->GetComponent<Renderer>()->sharedMaterial->MainTexture();
            ASSERT_NE(standIn, nullptr);
            EXPECT_FALSE(standIn->missing.empty());
            // Since the failure is not stored under the name, a later lookup does not mistake the
            // magenta picture for the real asset.
            EXPECT_EQ(Texture::Find(standIn->name), nullptr) << "the stand-in is not kept by name";
            // Brings Good back after a case that replaced it, so that the next case can tell a
            // refusal from a load.
            world.Engine().LoadFromFile(write("Good", good), "Good");
            world.Step();
        }
    }

    // Four pixels of four bytes make the 16 bytes. No file of this name was written, so the lookup
    // can succeed only through the registration.
    auto made = Texture::Create("CP/Video", 2, 2, std::vector<uint8_t>(16, 255));
    Texture::Register(made);
    EXPECT_EQ(Texture::Find("CP/Video"), made) << "registered textures come first";
}

TEST_F(MaterialTest, JpegAssetsAreFoundWithTheSizeTheirFrameHeaderDeclares) {
    testutil::AssetsRoot root(world.data.Path() / "root");
    io::Picture picture;
    picture.width = 160;
    picture.height = 90;
    // One value for all 57600 bytes (160 x 90 pixels, four bytes each) is enough, as the test
    // looks at the size and not at the colours.
    picture.rgba.assign(160 * 90 * 4, 200);
    const std::string jpeg = picture.EncodeJpeg(80).value();
    root.Write("textures/rides/Condor.jpg", jpeg);
    root.Write("textures/rides/Both.jpg", jpeg);
    // The PNG has another size than the JPEG beside it, so a width of 32 rather than 160 shows
    // which of the two was read.
    root.Write("textures/rides/Both.png", PngHeader(32, 16));
    root.Write("textures/rides/Text.jpg", "not a picture");
    // Begins as a real JPEG but ends after 40 bytes, and must be refused just like the plain text
    // above.
    root.Write("textures/rides/Cut.jpg", jpeg.substr(0, 40));

    auto condor = Texture::Find("rides/Condor");
    ASSERT_NE(condor, nullptr);
    EXPECT_EQ(condor->width, 160);
    EXPECT_EQ(condor->height, 90);
    EXPECT_EQ(condor->file, "textures/rides/Condor.jpg") << "what the renderer decodes";
    auto both = Texture::Find("rides/Both");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->file, "textures/rides/Both.png") << "a PNG of the same name comes first";
    EXPECT_EQ(both->width, 32);

    for (const char* name : {"rides/Text", "rides/Cut"}) {
        std::string error;
        EXPECT_EQ(Texture::Find(name, &error), nullptr) << name;
        EXPECT_NE(error.find(std::string(name) + ".jpg is not a JPEG picture"), std::string::npos)
            << error;
    }
}

TEST_F(MaterialTest, APipeOrAFolderNamedAsATextureIsRefusedWithoutWaitingForIt) {
    testutil::AssetsRoot root(world.data.Path() / "root");
    const auto textures = world.data.Path() / "root" / "assets" / "textures";
    // Also creates the textures folder itself, which the two mkfifo calls below need.
    std::filesystem::create_directories(textures / "Folder.png");
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. A lookup that simply opened the file would hang the test instead of failing it.
    // The second pipe covers the .jpg lookup, which is reached when there is no .png.
    ASSERT_EQ(::mkfifo((textures / "Pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((textures / "Pipe2.jpg").c_str(), 0600), 0);
    for (const char* name : {"Folder", "Pipe", "Pipe2"}) {
        std::string error;
        EXPECT_EQ(Texture::Find(name, &error), nullptr) << name;
        EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    }
}

}  // namespace
