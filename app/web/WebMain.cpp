// The browser page's entry: reads the page's address parameters (handed over
// by the page's script as the one argument), runs the game with its data
// directory in the browser's storage, and steps it from the browser's frame
// callback. The page has one thread: scene files, service jobs and web
// requests all complete between frames.
//
// Play (no seconds=): the game in the page's canvas on WebGL 2, on the wall
// clock, drawn by the same renderer as the desktop window's, with the same
// player controls fed by the canvas's touches and mouse (through the
// toolchain's GLFW) and by the page's stick, back control and head. In VR
// mode, where the browser has an immersive session, its frames drive the game
// and give the head and the eyes' views (its compositor undoes the lenses);
// elsewhere the phone's orientation is the head and the game draws its own
// stereo and lens pass. Main runs as soon as the program is loaded and makes
// everything up to the first frame, the sound device included; the start
// screen's tap (dp_page_play) lets the device run (a browser lets an audio
// context run only after a gesture) and starts the frames. The device closes
// while the page is hidden; the clips a scene can play are made a few
// milliseconds a frame after it loads, and a clip sounds once it is made.
//
// A timed run (seconds=S) steps the fixed clock as fast as the page allows,
// yielding to the browser every few milliseconds so that its requests and
// storage can answer, then saves, flushes the storage and tells the page;
// with runs=N it is made N times over in the one page load (benchmarks).
#include <emscripten.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <chrono>
#include <glm/gtc/type_ptr.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/runner/DrawHost.h"
#include "app/runner/GameRun.h"
#include "app/runner/PlayerControls.h"
#include "app/runner/PreferencesPrinter.h"
#include "app/runner/TraceWriter.h"
#include "app/web/PageQuery.h"
#include "frame/SceneLoader.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/gfx/DrawStage.h"
#include "platform/gfx/SceneRenderer.h"
#include "platform/host/Window.h"
#include "platform/movers/VirtualStick.h"
#include "platform/services/Services.h"
#include "platform/services/web/BrowserDeviceBridge.h"
#include "platform/vr_runtime/VRInput.h"
#include "platform/vr_runtime/VRSettings.h"

namespace {

using platform::host::WindowEvent;

// Where the page's script puts the game's package and the browser's storage.
constexpr const char* GameRoot = "/game";
constexpr const char* DataDirectory = "/data";
// A link's pref= values are for its run alone: such a run keeps its data here, in the
// page's memory, so that a link can never change what the player has stored.
constexpr const char* LinkDataDirectory = "/tmp/link-data";
constexpr const char* InputFile = "/tmp/input.json";
// A timed run hands control back to the browser after this much work.
constexpr double SliceMilliseconds = 12.0;
// Each played frame makes clips' sounds for this long after its own work (the
// page has no thread to make them on): the menu's music, 96 s, takes about a
// second, which made in one go would freeze the picture for as long.
constexpr double ClipMakingSeconds = 0.006;

EM_JS(void, dp_page_failed, (const char* text), {
    if (Module.dpPageFailed)
        Module.dpPageFailed(UTF8ToString(text));
});
EM_JS(void, dp_page_finished, (), {
    if (Module.dpPageFinished)
        Module.dpPageFinished();
});
EM_JS(void, dp_page_started, (), {
    if (Module.dpPageStarted)
        Module.dpPageStarted();
});
EM_JS(void, dp_page_vr, (int active), {
    if (window.DinoPage)
        window.DinoPage.vrChanged(!!active);
});
EM_JS(void, dp_page_stick, (int shown), {
    if (window.DinoPage)
        window.DinoPage.stickShown(!!shown);
});
// The sound device is the toolchain's OpenAL over one audio context: it is
// resumed here in case the browser made it suspended, and its state is told
// on the console ("dinopark: sound running").
EM_JS(void, dp_sound_opened, (), {
    var ctx = typeof AL != "undefined" && AL.currentCtx && AL.currentCtx.audioCtx;
    if (!ctx)
        return;
    var told = "";
    var tell = function() {
        if (ctx.state != told)
            console.log("dinopark: sound " + (told = ctx.state));
    };
    ctx.onstatechange = tell;
    if (ctx.state == "suspended")
        ctx.resume().catch(function(){});
    tell();
});
// The start tap: the audio context opened before it, which a browser holds
// suspended until a gesture, runs from here (its state is told as it changes).
EM_JS(void, dp_sound_resume, (), {
    var ctx = typeof AL != "undefined" && AL.currentCtx && AL.currentCtx.audioCtx;
    if (ctx && ctx.state == "suspended")
        ctx.resume().catch(function(){});
});
// The toolchain's OpenAL leaves a destroyed context's audio context running:
// it is closed before the device goes, so that a hidden page holds none.
EM_JS(void, dp_sound_closing, (), {
    var ctx = typeof AL != "undefined" && AL.currentCtx && AL.currentCtx.audioCtx;
    if (!ctx || ctx.state == "closed")
        return;
    ctx.onstatechange = null;
    ctx.close().catch(function(){});
    console.log("dinopark: sound closed");
});
// The canvas's size in device pixels (at most two per CSS pixel).
EM_JS(int, dp_canvas_width, (), {
    var c = Module.canvas;
    return Math.max(1, Math.round(c.clientWidth * Math.min(2, window.devicePixelRatio || 1)));
});
EM_JS(int, dp_canvas_height, (), {
    var c = Module.canvas;
    return Math.max(1, Math.round(c.clientHeight * Math.min(2, window.devicePixelRatio || 1)));
});

struct Page {
    web::PageOptions options;
    std::unique_ptr<runner::TraceWriter> trace;
    std::unique_ptr<runner::GameRun> run;
    // Play only.
    std::unique_ptr<platform::host::Window> window;
    std::unique_ptr<platform::gfx::SceneRenderer> renderer;
    runner::PlayerControls controls;
    std::vector<WindowEvent> events;
    bool vrShown = false;
    bool stickShown = true;
    bool started = false;  // play: the start tap came
    bool soundOn = false;
    bool soundsMade = false;  // every clip's sound made since the device opened
    // While the browser's immersive session runs: its frames step the game
    // (the page's own frame loop is paused) and give the eyes' views.
    bool immersive = false;
    platform::gfx::EyeView eyes[2];
    unsigned immersiveFramebuffer = 0;
    int immersiveWidth = 0, immersiveHeight = 0;
    long frames = 0;
    double logicMilliseconds = 0;
    std::vector<double> logicBySecond;  // timed runs: logicMilliseconds at 0 s, 1 s, ...
    int runsMade = 0;
};

Page* gPage = nullptr;

void StartSound(Page& page) {
    if (!page.soundOn && platform::AudioDevice::Start()) {
        page.soundOn = true;
        page.soundsMade = false;
        dp_sound_opened();
    }
}

void StopSound(Page& page) {
    if (page.soundOn) {
        dp_sound_closing();
        platform::AudioDevice::Stop();
        page.soundOn = false;
    }
}

double NowMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void Fail(const std::string& error) {
    std::cerr << "dinopark: " << error << std::endl;
    dp_page_failed(error.c_str());
}

// The game of one run on the page's storage, with the page's device bridge.
bool StartRun(Page& page, std::string& error) {
    page.run = std::make_unique<runner::GameRun>(page.options.run);
    if (!page.run->Start(error)) {
        return false;
    }
    namespace svc = platform::services;
    svc::Services::InstallDevice(
        std::make_unique<svc::BrowserDeviceBridge>(svc::LocalDeviceOptions::FromSettings(
            svc::Services::CurrentSettings(), page.options.run.dataDir)));
    return true;
}

void EndTimedRun() {
    Page& page = *gPage;
    page.run->Finish();
    page.run.reset();
    std::cout.flush();
    ++page.runsMade;
    std::cerr << "dinopark: ";
    if (page.options.runs > 1) {
        std::cerr << "run " << page.runsMade << " of " << page.options.runs << ": ";
    }
    std::cerr << page.frames << " frames of logic in " << page.logicMilliseconds << " ms ("
              << page.logicMilliseconds / std::max(1L, page.frames) << " ms a frame)" << std::endl;
    std::cerr << "dinopark: logic ms by second: " << nlohmann::json(page.logicBySecond).dump()
              << std::endl;
    page.frames = 0;
    page.logicMilliseconds = 0;
    page.logicBySecond.clear();
    if (page.runsMade < page.options.runs) {
        std::string error;
        if (StartRun(page, error)) {
            return;
        }
        Fail(error);
    }
    page.trace.reset();
    emscripten_cancel_main_loop();
    dp_page_finished();
}

// The phone's back key where the scene has no back button: back to the menu
// (a page cannot close itself as an application does).
void LeaveToMenu() {
    if (platform::SceneManager::ActiveName() != "Menu") {
        SceneLoader::Load("Menu", 0);
    }
}

void PlayFrame(Page& page) {
    platform::Engine& engine = page.run->Engine();
    const int width = dp_canvas_width();
    const int height = dp_canvas_height();
    if (!page.immersive && (width != page.window->Width() || height != page.window->Height())) {
        glfwSetWindowSize(glfwGetCurrentContext(), width, height);
        WindowEvent resize;
        resize.kind = WindowEvent::Kind::Resize;
        resize.width = width;
        resize.height = height;
        page.events.push_back(resize);
    }
    page.window->Poll(page.events);
    bool quit = false;
    for (const WindowEvent& e : page.events) {
        page.controls.Handle(e, engine, quit);
    }
    page.events.clear();
    if (quit) {
        LeaveToMenu();
    }
    page.controls.Frame();
    const double start = NowMilliseconds();
    engine.Step();
    page.logicMilliseconds += NowMilliseconds() - start;
    ++page.frames;
    if (page.soundOn && !page.soundsMade &&
        (page.soundsMade = platform::AudioDevice::MakeClips(ClipMakingSeconds))) {
        std::cerr << "dinopark: every sound made, " << page.frames << " frames in" << std::endl;
    }
    std::cout.flush();
    const bool vr = platform::VRSettings::IsVRActive();
    if (vr != page.vrShown) {
        page.vrShown = vr;
        dp_page_vr(vr);
    }
    const bool stick = platform::VirtualStick::Active() != nullptr;
    if (stick != page.stickShown) {
        page.stickShown = stick;
        dp_page_stick(stick);
    }
}

void Frame() {
    Page& page = *gPage;
    if (page.options.command == web::PageOptions::Command::Play) {
        PlayFrame(page);
        return;
    }
    platform::Engine& engine = page.run->Engine();
    const double sliceStart = NowMilliseconds();
    const double end = page.options.run.seconds;
    // The clock is read once per ten frames: reading it costs a call out to the
    // browser, which would weigh on the figure of a frame's logic.
    double now = sliceStart;
    while (engine.GetTime().unscaledTime + 1e-9 < end && now - sliceStart <= SliceMilliseconds) {
        const double batchStart = now;
        for (int i = 0; i < 10 && engine.GetTime().unscaledTime + 1e-9 < end; ++i) {
            engine.Step();
            ++page.frames;
        }
        now = NowMilliseconds();
        page.logicMilliseconds += now - batchStart;
        // The logic so far at each whole second of game time, so that a
        // benchmark takes the frames between two moments of one run.
        const double t = engine.GetTime().unscaledTime + 1e-9;
        while (static_cast<double>(page.logicBySecond.size()) <= t) {
            page.logicBySecond.push_back(page.logicMilliseconds);
        }
    }
    std::cout.flush();
    if (engine.GetTime().unscaledTime + 1e-9 >= end) {
        EndTimedRun();
    }
}

int PrintPreferences() {
    // One console line, which the page's readers take as one document.
    std::string error;
    if (!runner::PrintPreferences(DataDirectory, std::cout, error,
                                  runner::PreferencesLayout::OneLine)) {
        Fail(error);
        return 1;
    }
    std::cout.flush();
    dp_page_finished();
    return 0;
}

// Makes the canvas's context and the renderer, and hangs the drawing on the
// engine's draw stage.
bool StartDrawing(Page& page, std::string& error) {
    platform::host::WindowOptions wo;
    wo.width = dp_canvas_width();
    wo.height = dp_canvas_height();
    page.window = platform::host::Window::Create(wo, error);
    if (!page.window) {
        error = "no WebGL 2 in this browser: " + error;
        return false;
    }
    page.options.run.width = std::max(1, page.window->Width());
    page.options.run.height = std::max(1, page.window->Height());
    return true;
}

}  // namespace

// The page was hidden (true) or shown again (false): the game pauses as a
// phone's does in the background, goes silent, and keeps its preferences
// before the browser may discard the page. Sound comes back with a fresh
// device, mixing from the present rather than over the time away.
extern "C" EMSCRIPTEN_KEEPALIVE void dp_page_visibility(int hidden) {
    if (!gPage || !gPage->run) {
        return;
    }
    platform::Engine& engine = gPage->run->Engine();
    engine.SetApplicationPaused(hidden != 0);
    if (hidden) {
        engine.Preferences().Save();
        // Pending analytics leave now (keepalive), while the page may still send.
        platform::services::Services::Analytics().Pump();
    }
    if (gPage->options.command == web::PageOptions::Command::Play) {
        hidden ? StopSound(*gPage) : StartSound(*gPage);
    }
}

// The browser's immersive session began (true) or ended: while it runs, its
// frames step the game through dp_immersive_frame.
extern "C" EMSCRIPTEN_KEEPALIVE void dp_immersive(int running) {
    if (!gPage || !gPage->run) {
        return;
    }
    gPage->immersive = running != 0;
    running ? emscripten_pause_main_loop() : emscripten_resume_main_loop();
}

// One frame of the immersive session. `frame` holds, as floats: the layer's
// framebuffer (the page's name for it in the toolchain's GL), its width and
// height in pixels, the head's pitch (down), yaw (right) and roll in degrees,
// then per eye (left, right) its pose relative to the head (a column-major
// 4x4), its projection (4x4) and its viewport (x, y, width, height).
extern "C" EMSCRIPTEN_KEEPALIVE void dp_immersive_frame(const float* frame) {
    if (!gPage || !gPage->run || !gPage->immersive) {
        return;
    }
    Page& page = *gPage;
    page.immersiveFramebuffer = static_cast<unsigned>(frame[0]);
    page.immersiveWidth = static_cast<int>(frame[1]);
    page.immersiveHeight = static_cast<int>(frame[2]);
    platform::VRInput::SetHeadPose(glm::vec3(frame[3], frame[4], frame[5]));
    for (int e = 0; e < 2; ++e) {
        const float* eye = frame + 6 + e * 36;
        platform::gfx::EyeView& view = page.eyes[e];
        view.fromHead = glm::make_mat4(eye);
        view.projection = glm::make_mat4(eye + 16);
        view.viewport = glm::ivec4(eye[32], eye[33], eye[34], eye[35]);
    }
    PlayFrame(page);
}

// The viewer's button from the immersive session's select (pressed, let go).
extern "C" EMSCRIPTEN_KEEPALIVE void dp_viewer_button(int down) {
    if (gPage && gPage->run) {
        down ? platform::VRInput::PressButton() : platform::VRInput::ReleaseButton();
    }
}

// The page's on-screen stick, each axis from -1 to 1.
extern "C" EMSCRIPTEN_KEEPALIVE void dp_stick(double x, double y) {
    if (gPage && gPage->run) {
        gPage->controls.SetStick(glm::vec2(static_cast<float>(x), static_cast<float>(y)));
    }
}

// The page's back control: the phone's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void dp_back() {
    if (gPage && gPage->run) {
        bool quit = false;
        gPage->controls.Back(quit);
        if (quit) {
            LeaveToMenu();
        }
    }
}

// The head from the phone's orientation, degrees (pitch down, yaw right, roll).
extern "C" EMSCRIPTEN_KEEPALIVE void dp_head(double pitch, double yaw, double roll) {
    if (gPage && gPage->run) {
        platform::VRInput::SetHeadPose(glm::vec3(static_cast<float>(pitch), static_cast<float>(yaw),
                                                 static_cast<float>(roll)));
    }
}

int main(int argc, char** argv) {
    platform::Paths::SetRoot(GameRoot);
    std::string error;
    auto options = web::ParsePageQuery(argc > 1 ? argv[1] : "", error);
    if (!options) {
        Fail(error);
        return 2;
    }
    if (options->command == web::PageOptions::Command::Prefs) {
        return PrintPreferences();
    }
    gPage = new Page;
    Page& page = *gPage;
    page.options = std::move(*options);
    runner::RunOptions& run = page.options.run;
    run.dataDir = run.prefs.empty() ? DataDirectory : LinkDataDirectory;
    if (!run.prefs.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(run.dataDir, ec);
        std::cerr << "dinopark: preferences given by the address: this run keeps nothing of "
                     "the player's"
                  << std::endl;
    }
    const bool play = page.options.command == web::PageOptions::Command::Play;
    run.realTime = play;
    if (!page.options.inputUrl.empty()) {
        if (!std::filesystem::exists(InputFile)) {
            Fail("cannot fetch the input script " + page.options.inputUrl);
            return 2;
        }
        run.inputFile = InputFile;
    }
    if (page.options.traceToConsole) {
        page.trace =
            std::make_unique<runner::TraceWriter>(runner::TraceWriter::ToStream(std::cout));
    }
    if (play && !StartDrawing(page, error)) {
        Fail(error);
        return 2;
    }
    if (!StartRun(page, error)) {
        Fail(error);
        return 2;
    }
    if (play) {
        page.renderer = std::make_unique<platform::gfx::SceneRenderer>();
        if (!page.renderer->Init(runner::RenderOptionsFromSettings(), error)) {
            Fail("the picture cannot be drawn: " + error);
            return 2;
        }
        page.run->Engine().System<platform::gfx::DrawStage>().draw = [] {
            Page& p = *gPage;
            if (p.immersive) {
                p.renderer->RenderEyes(p.eyes, p.immersiveWidth, p.immersiveHeight,
                                       p.immersiveFramebuffer);
            } else {
                p.renderer->Render(p.window->Width(), p.window->Height(),
                                   p.window->SurfaceFramebuffer());
            }
        };
        // Ready, and waiting for the start screen's tap (dp_page_play): the
        // page calls main as soon as the program is loaded, so that the
        // context, the shaders, the sound device and the first scene's files
        // are made before the player taps. A browser holds an audio context
        // made before any gesture suspended; the tap resumes it.
        StartSound(page);
        return 0;
    }
    dp_page_started();
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}

// The start screen's tap: the sound device runs from it (a browser lets audio
// run only after a gesture) and the frames begin, the first one at once.
extern "C" EMSCRIPTEN_KEEPALIVE void dp_page_play() {
    if (!gPage || !gPage->run || gPage->started ||
        gPage->options.command != web::PageOptions::Command::Play) {
        return;
    }
    gPage->started = true;
    if (gPage->soundOn) {
        dp_sound_resume();
    } else {
        StartSound(*gPage);
    }
    dp_page_started();
    emscripten_set_main_loop(Frame, 0, false);
}
