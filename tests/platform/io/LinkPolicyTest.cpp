#include "platform/io/LinkPolicy.h"

#include <gtest/gtest.h>

namespace platform::io {
namespace {

TEST(LinkPolicyTest, EachUseAllowsItsOwnShapeOfLinkOnly) {
    struct Case {
        const char* link;
        LinkUse use;
        const char* scheme;
        bool allowed;
    };
    // Web pages need http or https, in any case, and a host without a user part. Store pages need
    // a details link with a valid package identifier and at most a non-empty referrer. The "=" and
    // "&" inside the referrer must be escaped, since a bare "&b=c" starts another parameter. For
    // app pages naming the scheme is not enough: "tel" is refused even when asked for, as are
    // blanks and line breaks.
    const Case cases[] = {
        {"https://www.example.com/maker", LinkUse::WebPage, "", true},
        {"HTTP://example.com", LinkUse::WebPage, "", true},
        {"https://", LinkUse::WebPage, "", false},
        {"https://user@evil.example/", LinkUse::WebPage, "", false},
        {"ftp://example.com/x", LinkUse::WebPage, "", false},
        {"market://details?id=com.example.game", LinkUse::WebPage, "", false},
        {"market://details?id=com.example.game", LinkUse::StorePage, "", true},
        {"market://"
         "details?id=com.example.game&referrer=utm_source%3Dcom.us.app%26utm_medium%3Dmoregames",
         LinkUse::StorePage, "", true},
        {"market://details?id=com.example.game&referrer=", LinkUse::StorePage, "", false},
        {"market://details?id=com.example.game&referrer=a&b=c", LinkUse::StorePage, "", false},
        {"market://details?id=com.example.game&launch=true", LinkUse::StorePage, "", false},
        {"market://details?id=1com.game", LinkUse::StorePage, "", false},
        {"market://details?id=game", LinkUse::StorePage, "", false},
        {"market://search?q=x", LinkUse::StorePage, "", false},
        {"https://play.example/store", LinkUse::StorePage, "", false},
        {"instagram://user?username=maker", LinkUse::AppPage, "instagram", true},
        {"instagram://user?username=maker", LinkUse::AppPage, "fb", false},
        {"instagram:", LinkUse::AppPage, "instagram", false},
        {"android-app://com.evil/x", LinkUse::AppPage, "instagram", false},
        {"tel:+4412345", LinkUse::AppPage, "tel", false},
        {"instagram://user?username=a b", LinkUse::AppPage, "instagram", false},
        {"instagram://user\n", LinkUse::AppPage, "instagram", false},
        {"intent://scan/#Intent;scheme=x;end", LinkUse::AppPage, "instagram", false},
        {"", LinkUse::WebPage, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAllowedLink(c.link, c.use, c.scheme), c.allowed) << c.link;
    }
}

TEST(LinkPolicyTest, PackageIdentifiersAreDottedNames) {
    for (const char* good : {"com.example.game", "a.b", "com.maker_1.Game2"}) {
        EXPECT_TRUE(IsPackageIdentifier(good)) << good;
    }
    // At least two parts are needed, none of them empty or starting with a digit; "a.b&x=y" would
    // add a parameter to a store link.
    for (const char* bad : {"", "game", ".a.b", "a..b", "a.b.", "1a.b", "a.b-c", "a.b&x=y"}) {
        EXPECT_FALSE(IsPackageIdentifier(bad)) << bad;
    }
}

}  // namespace
}  // namespace platform::io
