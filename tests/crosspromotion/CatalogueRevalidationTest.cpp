// The catalogue served as a static file: the second fetch sends the kept copy's ETag and a
// 304 is read from the kept copy, as a fresh catalogue would be.
#include <gtest/gtest.h>

#include "crosspromotion/CrossPromotionWorld.h"

namespace {

using namespace cptest;

// Uses a second server for the catalogue, because the answer has to depend on the request's
// headers. The 304 carries no body, so the games of the second fetch can only come from the kept
// copy.
TEST(CatalogueRevalidation, A304IsReadFromTheKeptCopyAsAFreshCatalogue) {
    CrossPromotionWorld cp;
    // Guards `asked`, which the handler fills on a server thread while the test reads it on its
    // own.
    std::mutex mutex;
    std::vector<std::string> asked;
    testutil::HttpTestServer cdn;
    nlohmann::json doc;
    doc["HostingUrl"] = cp.server.Url("/");
    doc["Games"] = {GameEntry("A", "com.maker.a"), GameEntry("B", "com.maker.b"),
                    OwnEntry({"A", "B"})};
    cdn.Get("/games.json", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        asked.push_back(req.get_header_value("If-None-Match"));
        if (req.get_header_value("If-None-Match") == "\"cat-7\"") {
            res.status = 304;
            return;
        }
        res.set_header("ETag", "\"cat-7\"");
        res.set_content(doc.dump(), "application/json");
    });
    cdn.Start();
    cp.model->ConfigFileUrl = cdn.Url("/games.json");
    cp.Start();
    ASSERT_TRUE(cp.StepUntil([&] { return cp.model->gamesToAdvertise != nullptr; }))
        << cp.LogText();

    // Without the reset, the wait below would be met at once by the first fetch's list.
    cp.model->gamesToAdvertise.reset();
    cp.model->StartRoutine(cp.model->DownloadConfigFile());
    ASSERT_TRUE(cp.StepUntil([&] { return cp.model->gamesToAdvertise != nullptr; }))
        << cp.LogText();
    EXPECT_EQ(cp.model->gamesToAdvertise->size(), 2u);
    EXPECT_FALSE(cp.world.log.Contains("Datafile download error")) << cp.LogText();
    std::lock_guard lock(mutex);
    // Exactly two requests: the first has no tag to send, the second returns the tag with its
    // quotes.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "");
    EXPECT_EQ(asked[1], "\"cat-7\"");
}

}  // namespace
