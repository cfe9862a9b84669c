#include "platform/io/FileUrl.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "platform/core/AtomicFile.h"
#include "platform/io/WebRequest.h"

namespace platform::io {
namespace {

TEST(FileUrlTest, PathsAreDecodedAndNormalisedBeforeAnyCheck) {
    struct Case {
        const char* url;
        const char* path;  // nullptr: refused
    };
    // Escapes are decoded before dots are resolved, so "/srv/cp/%2e%2e/%2E%2E/etc/passwd" becomes
    // "/srv/cp/../../etc/passwd" and then "/etc/passwd". An incomplete escape, an encoded NUL, a
    // query or a host other than localhost yields no path at all.
    const Case cases[] = {
        {"file:///srv/cp/games.json", "/srv/cp/games.json"},
        {"FILE://localhost/srv/cp/a%20b.jpg", "/srv/cp/a b.jpg"},
        {"file:///srv/cp/%2e%2e/%2E%2E/etc/passwd", "/etc/passwd"},
        {"file:///srv/cp/./icons/../x.jpg", "/srv/cp/x.jpg"},
        {"file:///srv/cp/%2fetc", "/srv/cp/etc"},
        {"file:///srv/cp/x%00.jpg", nullptr},
        {"file:///srv/cp/x%zz", nullptr},
        {"file:///srv/cp/x%2", nullptr},
        {"file://evil.example/srv/cp/x", nullptr},
        {"file:///srv/cp/x?y", nullptr},
        {"file:relative/x", nullptr},
        {"https://example.com/x", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::filesystem::path> path = FileUrlPath(c.url);
        if (c.path) {
            ASSERT_TRUE(path) << c.url;
            EXPECT_EQ(path->string(), c.path) << c.url;
        } else {
            EXPECT_FALSE(path) << c.url;
        }
    }
}

// The promotion reads local files only below its file:// endpoint; escapes, dots and links
// that lead out are seen as what the reader would open.
TEST(FileUrlTest, InsideMeansTheRealPathLiesInTheFolder) {
    testutil::TempDir dir;
    const std::string base = "file://" + (dir / "cp").string() + "/";
    ASSERT_TRUE(WriteFileAtomically(dir / "cp" / "games.json", "{}"));
    ASSERT_TRUE(WriteFileAtomically(dir / "secret", "x"));
    // "up" points at the parent of "cp", so "cp/up/secret" is really the "secret" beside "cp",
    // though its text starts with the folder's. "cp" must exist by now; writing games.json created
    // it.
    std::filesystem::create_directory_symlink(dir.Path(), dir / "cp" / "up");
    EXPECT_TRUE(FileUrlInside(base + "games.json", base));
    EXPECT_TRUE(FileUrlInside(base + "icons/new.jpg", base)) << "need not exist yet";
    EXPECT_FALSE(FileUrlInside(base + "%2e%2e/secret", base));
    EXPECT_FALSE(FileUrlInside(base + "%2E%2E%2Fsecret", base));
    EXPECT_FALSE(FileUrlInside(base + "up/secret", base)) << "a link that leads out";
    EXPECT_FALSE(FileUrlInside(base, base)) << "the folder itself is no file in it";
    // "cpx" starts with the letters of "cp", so the comparison has to respect whole folder names.
    EXPECT_FALSE(FileUrlInside("file://" + (dir / "cpx" / "a").string(), base));

    // What is checked is what is read: the request opens the decoded path.
    WebRequestOptions options;
    // "%61" is "a", so this names games.json.
    auto request = WebRequest::Get(base + "g%61mes.json", options);
    ASSERT_TRUE(request->IsDone()) << "a local file is read at once";
    EXPECT_TRUE(request->Result().Ok()) << request->Result().error;
    EXPECT_EQ(request->Result().body, "{}");
    options.allowFileUrls = false;
    EXPECT_FALSE(WebRequest::Get(base + "games.json", options)->Result().Ok());
}

}  // namespace
}  // namespace platform::io
