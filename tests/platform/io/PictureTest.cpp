/*
 * Exercises decoding of PNG and JPEG bytes into RGBA pixels, JPEG encoding and loading from disk.
 * Input comes from generated gradients, which are then compared exactly after lossless PNG and
 * within a tolerance after JPEG. The failure tests damage valid files or alter their header, and
 * check that decoding returns nothing and explains why.
 */
#include "platform/io/Picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "common/TempDir.h"
#include "platform/core/AtomicFile.h"

namespace {

using platform::io::Picture;

// Writes `value` big-endian at `pos`.
void PutBigEndian(std::string& bytes, size_t pos, std::uint32_t value) {
    // The highest byte goes first: 40000 is 0x9C40 and is stored as 00 00 9C 40. The string must
    // already reach to pos + 3, as nothing is appended.
    for (int i = 0; i < 4; ++i) {
        bytes[pos + i] = static_cast<char>(value >> (24 - 8 * i));
    }
}

// A PNG whose header claims `width` x `height`, with a valid header checksum.
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string bytes = iotest::GradientPng(2, 2);
    // Signature (8), length (4), "IHDR" (4), then width and height; the CRC covers
    // "IHDR" and the 13 data bytes.
    PutBigEndian(bytes, 16, width);
    PutBigEndian(bytes, 20, height);
    // The checksum starts at byte 12, after signature and length, and covers 4 + 13 = 17 bytes, so
    // it is stored at 12 + 17 = 29. With the old checksum the header would count as corrupt and
    // the claimed size would not be what gets tested.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    PutBigEndian(bytes, 29, static_cast<std::uint32_t>(crc));
    return bytes;
}

// Returns the largest difference between two pictures in any single channel, 0 for equal ones.
// Every fourth byte, where i % 4 is 3, is alpha and is skipped unless asked for. Both pictures
// must have the same size, because b is indexed by the length of a.
int MaxChannelDifference(const Picture& a, const Picture& b, bool withAlpha) {
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        if (withAlpha || i % 4 != 3) {
            worst = std::max(worst, std::abs(int{a.rgba[i]} - int{b.rgba[i]}));
        }
    }
    return worst;
}

TEST(Picture, DecodesPngOfEveryStoredLayoutToRgba) {
    const Picture expected = iotest::Gradient(5, 3);
    const auto rgba = Picture::Decode(iotest::EncodePng(5, 3, PNG_FORMAT_RGBA, expected.rgba));
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->width, 5);
    EXPECT_EQ(rgba->height, 3);
    EXPECT_EQ(rgba->rgba, expected.rgba);

    // One gray value is copied to red, green and blue, and the absent alpha becomes 255.
    const auto gray = Picture::Decode(iotest::EncodePng(2, 1, PNG_FORMAT_GRAY, {0, 200}));
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray->rgba, (std::vector<std::uint8_t>{0, 0, 0, 255, 200, 200, 200, 255}));

    const auto rgb = Picture::Decode(iotest::EncodePng(1, 2, PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(Picture, JpegEncodesAndDecodesBackCloseToTheOriginal) {
    const Picture original = iotest::Gradient(64, 48);
    const auto jpeg = original.EncodeJpeg();
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->substr(0, 3), "\xFF\xD8\xFF");
    const auto decoded = Picture::Decode(*jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 64);
    EXPECT_EQ(decoded->height, 48);
    // Alpha is left out because the gradient's alpha varies with x while a decoded JPEG is opaque;
    // including it would measure that and not the compression loss.
    EXPECT_LT(MaxChannelDifference(original, *decoded, false), 40);
    for (size_t i = 3; i < decoded->rgba.size(); i += 4) {
        ASSERT_EQ(decoded->rgba[i], 255) << "JPEG has no alpha; it decodes opaque";
    }
    // Higher quality, closer and larger.
    const auto fine = original.EncodeJpeg(98);
    ASSERT_TRUE(fine);
    EXPECT_GT(fine->size(), jpeg->size());
    // The + 1 turns "less than" into "no worse than", so equal differences pass.
    EXPECT_LT(MaxChannelDifference(original, *Picture::Decode(*fine), false),
              MaxChannelDifference(original, *decoded, false) + 1);
}

TEST(Picture, RefusesDamagedTruncatedAndForeignBytes) {
    const std::string png = iotest::GradientPng(40, 40);
    const std::string jpeg = *iotest::Gradient(40, 40).EncodeJpeg();
    std::string flipped = png;
    // XOR with a non-zero value is certain to change the byte, whatever it was.
    flipped[png.size() / 2] = static_cast<char>(flipped[png.size() / 2] ^ 0x5A);
    std::string badJpeg = jpeg;
    for (size_t i = jpeg.size() / 2; i < jpeg.size() / 2 + 16; ++i) {
        badJpeg[i] = '\xFF';
    }
    // Cutting 20 bytes removes the 12-byte end chunk, the 4-byte checksum before it and 4 bytes of
    // data, so this file lacks only the very end of its image. The signature-only cases get past
    // format detection and must fail in the decoder itself.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"text", "<html>404</html>"},
        {"a PNG signature alone", png.substr(0, 8)},
        {"a PNG cut in half", png.substr(0, png.size() / 2)},
        {"a PNG cut inside its last data", png.substr(0, png.size() - 20)},
        {"a PNG with a flipped byte", flipped},
        {"a JPEG signature alone", jpeg.substr(0, 3)},
        {"a JPEG cut in half", jpeg.substr(0, jpeg.size() / 2)},
        {"a JPEG with garbage inside", badJpeg},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(Picture::Decode(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    Picture::Decode("GIF89a....", &error);
    EXPECT_EQ(error, "not a PNG or JPEG picture");
}

TEST(Picture, RefusesPicturesOverThePixelLimitBeforeDecoding) {
    std::string error;
    EXPECT_FALSE(Picture::Decode(iotest::GradientPng(100, 100), &error, 5000));
    EXPECT_EQ(error, "picture of 100 x 100 pixels is larger than the limit of 5000 pixels");
    // 100 x 50 is exactly 5000 pixels, so the limit itself is still allowed. The error pointer may
    // be null.
    EXPECT_TRUE(Picture::Decode(iotest::GradientPng(100, 50), nullptr, 5000));
    EXPECT_FALSE(Picture::Decode(*iotest::Gradient(100, 100).EncodeJpeg(), &error, 5000));
    EXPECT_EQ(error, "picture of 100 x 100 pixels is larger than the limit of 5000 pixels");

    // A forged header asking for 40 000 x 40 000 pixels is refused by the default limit.
    EXPECT_FALSE(Picture::Decode(PngClaiming(40000, 40000), &error));
    // Only part of the message is compared, so the default limit is not fixed by this test.
    EXPECT_NE(error.find("larger than the limit"), std::string::npos) << error;
}

TEST(Picture, LoadsFilesAndEncodingRefusesBadInput) {
    testutil::TempDir dir;
    ASSERT_TRUE(platform::WriteFileAtomically(dir / "icon.png", iotest::GradientPng(3, 2)));
    const auto loaded = Picture::Load(dir / "icon.png");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rgba, iotest::Gradient(3, 2).rgba);

    std::string error;
    EXPECT_FALSE(Picture::Load(dir / "absent.png", &error));
    EXPECT_NE(error.find("absent.png"), std::string::npos) << error;
    ASSERT_TRUE(platform::WriteFileAtomically(dir / "junk.png", "junk"));
    EXPECT_FALSE(Picture::Load(dir / "junk.png", &error));
    // Load puts the file's path in front of the message that decoding gave.
    EXPECT_EQ(error, (dir / "junk.png").string() + ": not a PNG or JPEG picture");

    EXPECT_FALSE(Picture{}.EncodeJpeg(75, &error));
    Picture inconsistent = iotest::Gradient(4, 4);
    // 4 x 4 pixels need 64 bytes; with 63 the buffer no longer matches the size, and encoding has
    // to refuse it.
    inconsistent.rgba.pop_back();
    EXPECT_FALSE(inconsistent.EncodeJpeg(75, &error));
    EXPECT_FALSE(iotest::Gradient(4, 4).EncodeJpeg(0, &error));
    EXPECT_EQ(error, "JPEG quality 0 is not from 1 to 100");
    EXPECT_FALSE(iotest::Gradient(4, 4).EncodeJpeg(101));
}

}  // namespace
