// Local notifications around the application going to the background and
// coming back, on the local notification service of this machine (pending
// notifications in the data directory) with a wall clock the test moves.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "engagement/GameNotification.h"
#include "engagement/NotificationForSaura.h"
#include "engagement/NotificationTest.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/Services.h"

using namespace platform;
using platform::services::LocalNotificationService;
using platform::services::PendingNotification;
using platform::services::Services;
using platform::services::SmallIcon;
using std::chrono::seconds;

namespace {

// Runs the real local notification service on a wall clock that belongs to the fixture, so due
// times can be compared exactly. Tests schedule through GameNotification or through components
// that react to a pause, send the application away with Background, and read the result through
// Pending as seconds from that clock. Game time is separate: stepping the world does not move the
// wall clock, and Background is what does. Services owns the service and the fixture keeps a plain
// pointer, which is good only while that service stays installed.
class NotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock is read through `this` at each call, so later changes to wallClock reach the
        // service. The pointer has to be taken before the move below empties `made`.
        auto made = std::make_unique<LocalNotificationService>(world.data.Path(),
                                                               [this] { return wallClock; });
        service = made.get();
        Services::InstallNotifications(std::move(made));
    }
    // The application goes to the background, stays there `away` seconds of
    // wall-clock time, and comes back.
    void Background(bool comeBack = true, double away = 1.0) {
        // The clock moves after the pause and its frame, so whatever the pause schedules is
        // counted from the moment of leaving. By the time a test looks, `away` has already been
        // taken off: 60 s reads as 59 s after the default second.
        world.Engine().SetApplicationPaused(true);
        world.Step();
        // The cast is needed because a duration in fractional seconds does not convert by itself
        // to the clock's whole ticks.
        wallClock += std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(away));
        if (comeBack) {
            world.Engine().SetApplicationPaused(false);
            world.Step();
        }
    }
    // Equality compares `dueIn` exactly, which suits delays such as 5, 59 or 90.5. Where frames
    // add to the time, compare the fields one by one and use a tolerance. The stream operator lets
    // a failed check print readable values.
    struct Seen {
        std::string title;
        std::string message;
        double dueIn;  // seconds from the test's wall clock
        friend bool operator==(const Seen&, const Seen&) = default;
        friend std::ostream& operator<<(std::ostream& os, const Seen& s) {
            return os << s.title << "/" << s.message << " in " << s.dueIn << " s";
        }
    };
    // The service's order is kept and the tests rely on it. A notification already past its time
    // would show a negative `dueIn`.
    std::vector<Seen> Pending() const {
        std::vector<Seen> out;
        for (const PendingNotification& n : service->Pending()) {
            out.push_back({n.request.title, n.request.message,
                           std::chrono::duration<double>(n.dueAt - wallClock).count()});
        }
        return out;
    }

    testutil::TestWorld world;
    LocalNotificationService* service = nullptr;
    std::chrono::system_clock::time_point wallClock =
        std::chrono::system_clock::time_point(seconds(1'800'000'000));
};

TEST_F(NotificationsTest, EachPauseReplacesThePendingOnesByTheTwoTestNotifications) {
    // This one is pending before the component exists, so its absence from the list below proves
    // that a pause clears what others scheduled too.
    GameNotification::ScheduleNotification(3600, "Earlier", "left from before", {1, 0, 0, 1});
    SceneObject::Create("Notifier")->AddComponent<NotificationTest>();
    world.Step();
    EXPECT_EQ(Pending().size(), 1u) << "enabling posts nothing";

    // Away for 2 s and back, then away again: the second pause counts.
    Background(true, 2.0);
    // Zero seconds away keeps the expected times at exactly 5 and 10. Had the first pause's pair
    // survived its 2 s, it would appear here as well, at 3 and 8.
    Background(false, 0.0);
    EXPECT_EQ(Pending(), (std::vector<Seen>{{"tit5", "msg5", 5.0}, {"tit10", "msg10", 10.0}}));
    for (const PendingNotification& n : service->Pending()) {
        EXPECT_EQ(n.request.smallIcon, SmallIcon::Event);
        EXPECT_EQ(n.request.smallIconTint, (services::Rgba{1, 1, 1, 1}));
        EXPECT_EQ(n.request.largeIcon, services::LargeIcon::ApplicationIcon);
    }

    // Coming back cancels nothing.
    world.Engine().SetApplicationPaused(false);
    world.Step(10);
    EXPECT_EQ(Pending().size(), 2u);
    // The listing is given only the data directory, not the service, so it shows that the pending
    // notifications were written there.
    const auto listed = services::ListPendingNotifications(world.data.Path());
    EXPECT_NE(listed.find("tit10"), std::string::npos) << listed;
}

TEST_F(NotificationsTest, TheWrapperPassesTitleMessageDelayAndTint) {
    GameNotification::RegisterForNotification();
    // The half second shows that the delay is not rounded to whole seconds, and four different
    // tint values would reveal swapped channels.
    GameNotification::ScheduleNotification(90.5, "New episode in", "3 days",
                                           {0.2f, 0.4f, 0.6f, 0.8f});
    const auto pending = service->Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(Pending()[0], (Seen{"New episode in", "3 days", 90.5}));
    EXPECT_EQ(pending[0].request.smallIcon, SmallIcon::Event);
    EXPECT_EQ(pending[0].request.smallIconTint, (services::Rgba{0.2f, 0.4f, 0.6f, 0.8f}));
    GameNotification::ClearNotifications();
    GameNotification::UnregisterFromNotification();
    EXPECT_TRUE(Pending().empty());
}

TEST_F(NotificationsTest, TheAnnouncementHolderLivesOnAndAnnouncesTheNextEpisodeOnce) {
    services::Settings settings = services::Settings::LoadShipped();
    // This sets the game's own idea of the date, apart from the fixture's wall clock. It must be
    // installed before the splash loads, since the episode count starts from it.
    settings.Override("clock.now", "2027-01-10T12:00:00Z");
    Services::InstallSettings(std::move(settings));
    GameNotification::ScheduleNotification(60, "Kept", "as it was", {1, 1, 1, 1});
    ASSERT_TRUE(SceneManager::Load("Splash"));
    world.RunUntil(3.5);
    ASSERT_EQ(SceneManager::ActiveName(), "Menu");
    auto* holder = SceneObject::FindFirstOfType<NotificationForSaura>();
    ASSERT_TRUE(holder) << "kept across the load of the menu";

    // Position in these lists is the language ID: 0 is English, 4 Polish, 6 Russian. A reordered
    // list would announce in the wrong language.
    const NotificationForSaura::Texts newEpisode = {
        "New episode in", "Nouvel épisode",   "Nuevo episodio en", "Neue Folge in",
        "Nowy epizod",    "Novo episódio em", "Новый эпизод в",    "Nuovo episodio"};
    const NotificationForSaura::Texts episode = {"Episode ", "Épisode ",  "Episodio ", "Folge ",
                                                 "Epizod ",  "Episódio ", "Эпизод ",   "Episodio "};
    const NotificationForSaura::Texts nowAvailable = {
        " is now avaible!",    " est maintenant disponible!", " Ya está disponible",
        " ist nun verfügbar!", " jest teraz dostępny!",       " está agora disponivel!",
        " теперь доступна!",   " adesso è disponibile!"};
    EXPECT_EQ(holder->GetNewEpisode(), newEpisode);
    EXPECT_EQ(holder->GetEpisode(), episode);
    EXPECT_EQ(holder->GetNowAvailable(), nowAvailable);

    EXPECT_EQ(holder->GetLanguageID(), 0);
    // The holder takes up the language at a pause and again at a resume: 4 is seen after leaving,
    // 6 after coming back.
    PreferenceStore::Current().SetInt("Language", 4);
    Background(false);
    EXPECT_EQ(holder->GetLanguageID(), 4);
    PreferenceStore::Current().SetInt("Language", 6);
    world.Engine().SetApplicationPaused(false);
    world.Step();
    EXPECT_EQ(holder->GetLanguageID(), 6);
    // The first day opens three episodes; the fourth opens the next day, and
    // its announcement comes that morning (10:00 UTC), in the language of
    // the pause, scheduled once however often the game is left.
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0], (Seen{"Kept", "as it was", 59.0})) << "nothing else is cancelled";
    EXPECT_EQ(pending[1].title, "Nowy epizod");
    // The text is joined from the Polish entries at index 4, "Epizod " + "4" + " jest teraz
    // dostępny!", so the spaces at the ends of the parts matter. It stays Polish although the
    // language became 6 on the return.
    EXPECT_EQ(pending[1].message, "Epizod 4 jest teraz dostępny!");
    // From 12:00 to 10:00 the next day is 22 h, or 79200 s, less the 3.5 s the game had run. The
    // tolerance of 2 s takes in the second spent away and the few extra frames.
    EXPECT_NEAR(pending[1].dueIn, 22 * 3600 - 3.5, 2.0);
    PreferenceStore::Current().SetInt("Language", 0);
    // Leaving again, now in English, must not add a second announcement, and the day count stays
    // at the first day's three episodes.
    Background();
    EXPECT_EQ(Pending().size(), 2u);
    EXPECT_EQ(PreferenceStore::Current().GetInt("DayCount", 0), 3);
}

}  // namespace
