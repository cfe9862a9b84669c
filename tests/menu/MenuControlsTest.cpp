// The menu as a newcomer meets it: any visible card answers a tap, an upright
// phone still shows the cards and arrows, and the episodes open by the
// calendar, the locked ones shown with the day they open.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "menu/CanvasFitToView.h"
#include "menu/MenuTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "settings/Calendar.h"
#include "vr/VR3DMenuButton.h"

using namespace platform;
using menutest::Visit;

namespace {

// Where `object`'s corner (sx, sy in -1..1 of its rectangle) lands on the
// main camera's screen, in -1..1.
glm::vec2 OnScreen(const SceneObject& object, float sx, float sy) {
    // Needs an open scene with a main camera, and an object that carries a UIRect: both pointers
    // are used unchecked.
    const Camera& camera = *Camera::Main();
    const glm::vec2 half = object.GetComponent<UIRect>()->Size() * 0.5f;
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    // The corner goes from the object's own space to the world, the view and then clip space. The
    // 1 as fourth coordinate lets the translations apply, and sx = sy = 0 gives the object's
    // origin.
    const glm::vec4 clip =
        camera.ProjectionMatrix(aspect) * camera.ViewMatrix() *
        glm::vec4(object.TransformPoint(glm::vec3(sx * half.x, sy * half.y, 0)), 1);
    // Dividing by w turns clip coordinates into screen ones: -1 and 1 are the edges and y points
    // up, so a caller that wants pixels from the top has to flip it.
    return glm::vec2(clip) / clip.w;
}

// Each card gets a visit of its own, because a tap moves the highlight and would change the
// starting point of the next case.
TEST(MenuControlsTest, ATapOnAnyVisibleCardChoosesIt) {
    struct Case {
        const char* card;
        const char* state;
    };
    // Movie is the highlighted card; Park and the coasters lie beside it.
    for (const Case c : {Case{"ParkButton", "Wybieraj"}, Case{"CoastersButton", "MainHidden"},
                         Case{"MovieButton", "MainHidden"}}) {
        SCOPED_TRACE(c.card);
        Visit menu;
        // The size is set before the scene opens and before OnScreen reads it for the aspect
        // ratio. It must match the 1280 and 720 used for the pixels below, or the tap would land
        // beside the card.
        Screen::SetSize(1280, 720);
        menu.Open("Menu");
        const std::string path = std::string("/Canvas/Main/") + c.card;
        // Two of the three cards start out not interactable, which is the point of the test: the
        // tap has to work on them as well as on the highlighted one.
        EXPECT_EQ(menu.Get<VR3DMenuButton>(path).interactable,
                  std::string(c.card) == "MovieButton");
        // The card's middle, in pixels of the 1280 x 720 screen.
        const glm::vec2 at = OnScreen(menu.Object(path), 0.0f, 0.0f);
        // From -1..1 to pixels: the middle of the screen (0, 0) becomes (640, 360), and a point at
        // y = 0.5, above the middle, becomes row 180, as rows count downwards.
        const int x = static_cast<int>((at.x + 1.0f) * 0.5f * 1280.0f);
        const int y = static_cast<int>((1.0f - at.y) * 0.5f * 720.0f);
        // The tap names a pixel instead of an object, so the run itself has to find the card under
        // it.
        menu.Play(R"([{"at": 4.0, "tapAt": [)" + std::to_string(x) + ", " + std::to_string(y) +
                  "]}]");
        menu.world.RunUntil(4.5);
        ASSERT_FALSE(menu.Events("input.hit").empty());
        // A search for the card's name inside the target, so that a full path passes too.
        EXPECT_NE(menu.Events("input.hit")[0].fields["target"].get<std::string>().find(c.card),
                  std::string::npos);
        EXPECT_EQ(menu.Values("animator.state", "state").back(), std::string(c.state));
        EXPECT_TRUE(menu.Get<VR3DMenuButton>(std::string("/Canvas/Main/") + c.card).interactable)
            << "the tapped card is the highlighted one now";
    }
}

// The same four objects are measured on a portrait and on a landscape screen. Checking the left
// and right edge of each catches one that is partly cut off, which its middle would not show.
TEST(MenuControlsTest, OnAnUprightPhoneTheCardsAndArrowsStayOnTheScreen) {
    for (const auto& [width, height] : {std::pair{360, 640}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Visit menu;
        Screen::SetSize(width, height);
        menu.Open("Menu");
        menu.world.Step(2);
        for (const char* path : {"/Canvas/Main/ScrollLeft", "/Canvas/Main/ScrollRight",
                                 "/Canvas/Main/ParkButton", "/Canvas/Main/CoastersButton"}) {
            for (const float sx : {-1.0f, 1.0f}) {
                // With sy = 0 the point lies halfway up the edge; just the sideways fit is tested
                // here.
                const glm::vec2 at = OnScreen(menu.Object(path), sx, 0.0f);
                EXPECT_LE(std::abs(at.x), 1.0f) << path;
            }
        }
        const float fit = menu.Get<CanvasFitToView>("/Canvas").Fit();
        // 360 x 640 takes this branch and must shrink the canvas, while 1280 x 720 must leave the
        // factor at exactly 1.
        if (width < height) {
            EXPECT_LT(fit, 0.7f) << "drawn smaller to fit";
        } else {
            EXPECT_EQ(fit, 1.0f) << "a landscape screen keeps the menu's size";
        }
    }
}

}  // namespace

namespace {

// A movie panel of twelve boards under the calendar, with its clock set.
std::string MoviePanel() {
    // One loop builds both the board objects and the list of their paths, so names and references
    // cannot drift apart. The boards are written inactive, so a test that finds them active knows
    // the scene's components switched them on.
    std::string boards, refs;
    for (int i = 1; i <= 12; ++i) {
        const std::string n = std::to_string(i);
        boards += std::string(i > 1 ? "," : "") + R"({"name": "Epizode)" + n +
                  R"(", "active": false, "components": [{"type": "UIRect", "size": [94, 42]},
                  {"type": "Image", "color": "#2F7D4F"}, {"type": "VR3DMenuButton"}],
                  "children": [{"name": "Text", "components": [{"type": "Text", "text": "Episode )" +
                  n + R"("}]}]})";
        refs += std::string(i > 1 ? "," : "") + "\"/Canvas/Movie/Epizode" + n + "\"";
    }
    // The same list goes to the calendar and to the movie controller, which therefore see the same
    // twelve boards in the same order.
    return R"({"name": "Menu", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Movie", "components": [
          {"type": "EpisodeCalendar", "boards": [)" +
           refs + R"(]}, {"type": "VRMovieController", "MoviesBoards": [)" + refs +
           R"(]}], "children": [)" + boards + "]}]}]}";
}

// Replaces just the clock in the shipped settings and installs the result. The tests call it after
// building the Visit and before opening the scene, so that the calendar meets this clock when it
// starts. The text is not checked here, which lets a test pass in a bad one.
void SetClock(const char* now) {
    services::Settings settings = services::Settings::LoadShipped();
    settings.Override("clock.now", now);
    services::Services::InstallSettings(std::move(settings));
}

}  // namespace

// Three episodes on the first day, one more each day, all twelve on the
// tenth; those not open yet are shown locked with the day they open.
TEST(MenuControlsTest, EpisodesOpenOneADayAndTheLockedOnesSayWhen) {
    struct Case {
        const char* now;
        int open;
    };
    // With the first launch on January 10, the 15th is five days later: 3 + 5 = 8. One second past
    // midnight already counts as the next day, a date long after stays at 12, and a clock set
    // before the first launch still opens 3.
    for (const Case c : {Case{"2027-01-10T12:00:00Z", 3}, Case{"2027-01-11T00:00:01Z", 4},
                         Case{"2027-01-15T23:59:00Z", 8}, Case{"2027-01-19T08:00:00Z", 12},
                         Case{"2027-03-01T08:00:00Z", 12}, Case{"2027-01-01T08:00:00Z", 3}}) {
        SCOPED_TRACE(c.now);
        Visit menu;
        SetClock(c.now);
        // The first launch was on 2027-01-10.
        Visit::Preferences().SetInt("FirstLaunchDay", 20828);
        // Ties the bare number to its date: days count from 1970-01-01, and 57 years with 14 leap
        // days plus 9 days make 20828. A different way of counting stops the case here instead of
        // in the captions below.
        ASSERT_EQ(zentik::Calendar::DateText(20828), "2027-01-10");
        menu.OpenFile("Menu", MoviePanel());
        EXPECT_EQ(Visit::Preferences().GetInt("DayCount"), c.open);
        for (int i = 1; i <= 12; ++i) {
            const std::string board = "/Canvas/Movie/Epizode" + std::to_string(i);
            EXPECT_TRUE(menu.Object(board).ActiveSelf()) << board << ": every board shows";
            EXPECT_EQ(menu.Get<VR3DMenuButton>(board).interactable, i <= c.open) << board;
            const std::string text = menu.Get<Text>(board + "/Text").GetText();
            if (i <= c.open) {
                EXPECT_EQ(text, "Episode " + std::to_string(i));
            } else {
                // Episode i opens i - 3 days after the first launch: episode 4 on day 20829, which
                // is 2027-01-11, and episode 12 on day 20837, which is 2027-01-19.
                EXPECT_EQ(text, "Episode " + std::to_string(i) + "\nfrom " +
                                    zentik::Calendar::DateText(20828 + i - 3));
            }
        }
    }
}

// No first launch day is stored here, so opening the panel has to write one, using the fallback
// for the unreadable clock.
TEST(MenuControlsTest, TheFirstLaunchStartsTheCalendarAndABadClockSettingIsOneError) {
    Visit menu;
    SetClock("next tuesday");
    menu.OpenFile("Menu", MoviePanel());
    EXPECT_EQ(menu.world.log.Count("clock.now"), 1);
    EXPECT_TRUE(menu.world.log.Contains("\"next tuesday\" is not a date and time"));
    // The default of -1 makes a missing key fail instead of passing for a day.
    EXPECT_EQ(Visit::Preferences().GetInt("FirstLaunchDay", -1), zentik::Calendar::Today())
        << "the device's clock is used";
    EXPECT_EQ(Visit::Preferences().GetInt("DayCount"), 3);
}

// The comfort settings and the usage statistics sit beside language and
// captions, switch by tap in 3D and by gaze in VR, and are kept.
TEST(MenuControlsTest, TheSettingsSwitchByTapAndByGazeAndAreKept) {
    struct Case {
        int vr;
        const char* how;  // the input action on a switch
    };
    for (const Case c : {Case{0, "tap"}, Case{1, "gaze"}}) {
        SCOPED_TRACE(c.how);
        Visit menu;
        Screen::SetSize(1280, 720);
        menu.Open("Menu", {{"PrefVRMode", c.vr}});
        // Each gaze rests 2.5 s, longer than the menu's dwell of 1.65 s, and the null takes it
        // away before the next target. The same times serve the tap case.
        menu.Play(std::string(R"([{"at": 1.0, ")") + c.how + R"(": "SettingsButton"},
            {"at": 3.5, "gaze": null},
            {"at": 4.0, ")" +
                  c.how + R"(": "/Canvas/Settings/ComfortVignette"},
            {"at": 6.5, "gaze": null},
            {"at": 7.0, ")" +
                  c.how + R"(": "/Canvas/Settings/Turning"},
            {"at": 9.5, "gaze": null},
            {"at": 10.0, ")" +
                  c.how + R"(": "/Canvas/Settings/UsageStatistics"},
            {"at": 12.5, "gaze": null}])");
        // The panel is open by now and the first switch is due at 4.0, so these captions show the
        // values before any change.
        menu.world.RunUntil(3.6);
        EXPECT_EQ(menu.Get<Text>("/Canvas/Settings/ComfortVignette/Text").GetText(),
                  "Comfort vignette: on");
        EXPECT_EQ(menu.Get<Text>("/Canvas/Settings/UsageStatistics/Text").GetText(),
                  "Send usage statistics: on");
        menu.world.RunUntil(13.0);
        // Every switch is used once and must end at a stored 0; the default of -1 tells that from
        // a key that was not written.
        for (const char* key : {"PrefComfortVignette", "PrefSnapTurn", "PrefSendUsageStatistics"}) {
            EXPECT_EQ(Visit::Preferences().GetInt(key, -1), 0) << key;
        }
        EXPECT_EQ(menu.Get<Text>("/Canvas/Settings/Turning/Text").GetText(), "Turning: smooth");
        EXPECT_EQ(menu.Get<Text>("/Canvas/Settings/UsageStatistics/Text").GetText(),
                  "Send usage statistics: off");
        // The language is changed in the store, without a tap, and one frame must be enough to
        // redraw the caption. It reads "aus" because the vignette was switched off above, so
        // language and state are checked together.
        Visit::Preferences().SetInt("Language", 3);
        menu.world.Step();
        EXPECT_EQ(menu.Get<Text>("/Canvas/Settings/ComfortVignette/Text").GetText(),
                  "Komfort-Vignette: aus");
    }
}
