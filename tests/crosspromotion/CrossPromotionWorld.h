#pragma once
// A running game with the promotion application built in code as the splash
// scene holds it, a real catalogue server on 127.0.0.1 serving "games.json",
// "icons/" (JPEG pictures) and short videos, and a controller that writes
// down every notification the application dispatches.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/HttpTestServer.h"
#include "common/TestWorld.h"
#include "crosspromotion/CPApplication.h"
#include "crosspromotion/CPConfirmationWindow.h"
#include "crosspromotion/CPDontDestroyOnLoad.h"
#include "crosspromotion/CPModel.h"
#include "crosspromotion/CPWidget.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Time.h"
#include "platform/io/Picture.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace cptest {

// This application's package identifier in the shipped settings.
inline const std::string kOwnBundle = "com.ambertailgames.dinoparkvr";

// A small JPEG picture of `width` x `height`.
inline std::string JpegPicture(int width, int height) {
    platform::io::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(static_cast<size_t>(width * height * 4), 200);
    return *picture.EncodeJpeg();
}

// The header boxes of a short MP4 clip of `width` x `height` (what the video
// player reads headless), served and stored unchanged.
inline std::string Mp4Clip(int width, int height) {
    auto be32 = [](uint32_t v) {
        std::string s;
        for (int shift = 24; shift >= 0; shift -= 8) {
            s += static_cast<char>((v >> shift) & 0xFF);
        }
        return s;
    };
    auto box = [&](const char* type, const std::string& payload) {
        return be32(static_cast<uint32_t>(8 + payload.size())) + type + payload;
    };
    const std::string mvhd = std::string(12, '\0') + be32(600) + be32(1200) + std::string(80, '\0');
    const std::string tkhd = std::string(76, '\0') + be32(static_cast<uint32_t>(width) << 16) +
                             be32(static_cast<uint32_t>(height) << 16);
    return box("ftyp", "isom" + be32(0x200) + "isommp41") +
           box("moov", box("mvhd", mvhd) + box("trak", box("tkhd", tkhd))) +
           box("mdat", std::string(32, 'x'));
}
inline const std::string kVideoBytes = Mp4Clip(320, 180);

// Serves files from a map that tests change; counts requests per path.
class CatalogueServer {
  public:
    CatalogueServer() {
        server.Server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            int delay = 0;
            std::string body;
            int status = 404;
            {
                std::lock_guard lock(mutex_);
                ++requests_[req.path];
                delay = delayMs_;
                auto it = files_.find(req.path);
                if (it != files_.end()) {
                    body = it->second;
                    status = statuses_.count(req.path) ? statuses_[req.path] : 200;
                }
            }
            if (delay > 0 && req.path == "/games.json") {
                server.SleepUnlessStopping(std::chrono::milliseconds(delay));
            }
            res.status = status;
            res.set_content(body, "application/octet-stream");
        });
        server.Start();
    }
    void Serve(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(body);
        statuses_[path] = status;
    }
    void DelayCatalogue(int ms) {
        std::lock_guard lock(mutex_);
        delayMs_ = ms;
    }
    int Requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        return requests_.count(path) ? requests_[path] : 0;
    }
    std::string Url(const std::string& path = "/") const { return server.Url(path); }

  private:
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> statuses_;
    std::map<std::string, int> requests_;
    int delayMs_ = 0;

  public:
    // Declared last so that it stops first: a request still being answered while the
    // fixture goes away must find the maps alive.
    testutil::HttpTestServer server;
};

// One catalogue entry as JSON.
inline nlohmann::json GameEntry(const std::string& name, const std::string& bundle,
                                const std::string& iconName = "") {
    nlohmann::json g = {
        {"Name", name}, {"PlayStoreBundle", bundle}, {"Description", name + " fun"}};
    if (!iconName.empty()) {
        g["IconName"] = iconName;
    }
    return g;
}

// This application's entry advertising `names` in order.
inline nlohmann::json OwnEntry(const std::vector<std::string>& names, bool showDirectly = false,
                               float refreshRate = 180.0f) {
    nlohmann::json ads = nlohmann::json::array();
    for (auto& n : names) {
        ads.push_back({{"format", "Icon"}, {"gameName", n}});
    }
    return {{"Name", "Dino Park VR"},
            {"PlayStoreBundle", kOwnBundle},
            {"ShowDirectlyFromWidgetAndroid", showDirectly},
            {"WidgetRefreshRate", refreshRate},
            {"AdvertisedGamesAndroid", ads}};
}

// Writes down what the application dispatches.
class RecordingController : public CrossPromotion::Controller<> {
  public:
    struct Heard {
        std::string event;
        CrossPromotion::NotificationData data;
        double time;  // seconds of game time
    };
    std::vector<Heard> heard;
    void OnNotification(const std::string& p_event, platform::Component*,
                        CrossPromotion::NotificationData& p_data) override {
        heard.push_back({p_event, p_data, platform::Time::SecondsPrecise()});
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& h : heard) {
            n += h.event == event;
        }
        return n;
    }
};

class CrossPromotionWorld {
  public:
    // Builds the application (not yet started): the root with the
    // application, its model on a child, the view and controller beside it.
    CrossPromotionWorld() {
        root = platform::SceneObject::Create("CPApplication");
        root->SetActive(false);
        app = root->AddComponent<CrossPromotion::CPApplication>();
        root->AddComponent<CrossPromotion::CPDontDestroyOnLoad>();
        platform::SceneObject* modelObject = platform::SceneObject::Create("Model", root);
        model = modelObject->AddComponent<CrossPromotion::CPModel>();
        model->ConfigFileUrl = server.Url("/games.json");
        platform::SceneObject* viewObject = platform::SceneObject::Create("View", root);
        view = viewObject->AddComponent<CrossPromotion::CPView>();
        platform::SceneObject* controllerObject = platform::SceneObject::Create("Controller", root);
        controller = controllerObject->AddComponent<CrossPromotion::CPController>();
        recorder = controllerObject->AddComponent<RecordingController>();
    }
    // Serves a catalogue of `games` (this application's entry included by the caller).
    void ServeCatalogue(const std::vector<nlohmann::json>& games, nlohmann::json extra = {}) {
        nlohmann::json doc = extra.is_null() ? nlohmann::json::object() : extra;
        doc["HostingUrl"] = server.Url("/");
        doc["Games"] = games;
        server.Serve("/games.json", doc.dump());
    }
    // Starts the application (its first frame runs).
    void Start() {
        root->SetActive(true);
        world.Step();
    }
    // Steps frames until `done` holds or `seconds` of real time have passed.
    bool StepUntil(const std::function<bool()>& done, double seconds = 5.0) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::filesystem::path Data() const { return world.data.Path(); }
    nlohmann::json Index() const {
        auto text = platform::ReadWholeFile(Data() / "downloaded_assets.json");
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    std::string LogText() const {
        std::string all;
        for (auto& l : world.log.Lines()) {
            all += l.text + "\n";
        }
        return all;
    }

    // A menu widget as the scenes hold it: the script on a holder, its visuals
    // (image, label, button, video player) on a child that hiding deactivates.
    CrossPromotion::CPWidget* AddWidget(platform::SceneObject* parent = nullptr) {
        using namespace platform;
        SceneObject* holder = SceneObject::Create("PromoWidget", parent);
        holder->SetActive(false);
        SceneObject* visuals = SceneObject::Create("Visuals", holder);
        auto* widget = holder->AddComponent<CrossPromotion::CPWidget>();
        widget->widget = Ref<SceneObject>(visuals);
        widget->image =
            Ref<RawImage>(SceneObject::Create("Image", visuals)->AddComponent<RawImage>());
        widget->button = Ref<Button>(visuals->AddComponent<Button>());
        widget->advertisngLabel = Ref<SceneObject>(SceneObject::Create("AdLabel", visuals));
        widget->videoPlayer = Ref<VideoPlayer>(visuals->AddComponent<VideoPlayer>());
        return widget;
    }
    // The confirmation window, its script on a holder above `window`.
    CrossPromotion::CPConfirmationWindow* AddWindow() {
        using namespace platform;
        SceneObject* holder = SceneObject::Create("PromoWindow");
        holder->SetActive(false);
        SceneObject* window = SceneObject::Create("Window", holder);
        auto* w = holder->AddComponent<CrossPromotion::CPConfirmationWindow>();
        auto text = [&](const char* name) {
            return Ref<Text>(SceneObject::Create(name, window)->AddComponent<Text>());
        };
        auto button = [&](const char* name) {
            return Ref<Button>(SceneObject::Create(name, window)->AddComponent<Button>());
        };
        w->window = Ref<SceneObject>(window);
        w->title = text("Title");
        SceneObject* iconObject = SceneObject::Create("Icon", window);
        iconObject->AddComponent<UIRect>()->SetSize({300.0f, 200.0f});
        w->icon = Ref<RawImage>(iconObject->AddComponent<RawImage>());
        w->advertisingLabel = text("AdLabel");
        w->description = text("Description");
        w->okButton = button("OK");
        w->okButtonLabel = text("OKLabel");
        w->cancelButton = button("Cancel");
        w->cancelButtonLabel = text("CancelLabel");
        w->videoPlayer = Ref<VideoPlayer>(window->AddComponent<VideoPlayer>());
        view->confirmationWindow = Ref<CrossPromotion::CPConfirmationWindow>(w);
        holder->SetActive(true);
        return w;
    }

    CatalogueServer server;
    testutil::TestWorld world;
    platform::SceneObject* root = nullptr;
    CrossPromotion::CPApplication* app = nullptr;
    CrossPromotion::CPModel* model = nullptr;
    CrossPromotion::CPView* view = nullptr;
    CrossPromotion::CPController* controller = nullptr;
    RecordingController* recorder = nullptr;
};

}  // namespace cptest
