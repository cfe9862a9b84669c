#include "app/runner/Tour.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/runner/DrawHost.h"
#include "app/runner/GameRun.h"
#include "app/runner/ShotRun.h"
#include "app/runner/Timeline.h"
#include "app/runner/TraceWriter.h"
#include "platform/core/AtomicFile.h"

namespace runner {
namespace {

// The visit: the menu in 3D mode, the park chosen by tap and walked with the
// stick, back to the menu; the park again in VR mode, the way back and the
// park chosen by gaze dwell, walked by head pitch; an episode chosen by gaze
// that ends by itself through "Black" back to the menu; then the steel
// coaster, chosen from the coasters panel, started from its board and left
// through the board's menu button after most of a lap; then one ride of each
// other kind, in 3D mode by taps: the condor's flight past the dinosaurs, the
// trebuchet ridden to its end and left after it, the airplane's take-off
// with the planes that follow it, and the bumper cars' crashes. Riding in 3D
// the board waits small at the view's edge: a tap on it brings it back
// before its menu button is tapped.
constexpr const char* kVisit = R"([
 {"at": 4.0, "tap": "ScrollLeft"},
 {"at": 4.5, "tap": "ParkButton"},
 {"at": 5.5, "tap": "3DButton"},
 {"at": 7.0, "stick": [0, 1]},
 {"at": 9.0, "stick": [0, 0]},
 {"at": 10.0, "tap": "BackToMenu"},
 {"at": 12.0, "tap": "ScrollLeft"},
 {"at": 12.5, "tap": "ParkButton"},
 {"at": 13.5, "tap": "VRButton"},
 {"at": 16.0, "gaze": "BackToMenu"},
 {"at": 19.0, "gaze": null},
 {"at": 20.0, "gaze": "ScrollLeft"},
 {"at": 22.0, "gaze": "ParkButton"},
 {"at": 24.0, "gaze": "VRButton"},
 {"at": 27.0, "gaze": null},
 {"at": 28.0, "head": {"pitch": 14, "yaw": 0, "roll": 0}},
 {"at": 31.0, "head": {"pitch": 0, "yaw": 0, "roll": 0}},
 {"at": 32.0, "gaze": "BackToMenu"},
 {"at": 35.0, "gaze": null},
 {"at": 36.0, "gaze": "MovieButton"},
 {"at": 38.0, "gaze": "Epizode3"},
 {"at": 40.0, "gaze": "VRButton"},
 {"at": 43.0, "gaze": null},
 {"at": 73.0, "gaze": "ScrollRight"},
 {"at": 75.0, "gaze": "CoastersButton"},
 {"at": 78.0, "gaze": null},
 {"at": 79.0, "gaze": "RideButton4"},
 {"at": 82.0, "gaze": null},
 {"at": 83.0, "gaze": "VRButton"},
 {"at": 86.0, "gaze": null},
 {"at": 88.0, "gaze": "StartButton"},
 {"at": 91.0, "gaze": null},
 {"at": 130.0, "gaze": "MenuButton"},
 {"at": 133.0, "gaze": null},
 {"at": 134.0, "gaze": "ScrollRight"},
 {"at": 136.0, "gaze": "CoastersButton"},
 {"at": 139.0, "gaze": null},
 {"at": 140.0, "gaze": "RideButton1"},
 {"at": 143.0, "gaze": null},
 {"at": 144.0, "gaze": "3DButton"},
 {"at": 147.0, "gaze": null},
 {"at": 150.0, "tap": "StartButton"},
 {"at": 184.5, "tap": "Board"},
 {"at": 185.0, "tap": "MenuButton"},
 {"at": 188.0, "tap": "ScrollRight"},
 {"at": 188.5, "tap": "CoastersButton"},
 {"at": 189.0, "tap": "RideButton5"},
 {"at": 189.5, "tap": "3DButton"},
 {"at": 192.0, "tap": "StartButton"},
 {"at": 268.0, "tap": "MenuButton"},
 {"at": 270.0, "tap": "ScrollRight"},
 {"at": 270.5, "tap": "CoastersButton"},
 {"at": 271.0, "tap": "RideButton18"},
 {"at": 271.5, "tap": "3DButton"},
 {"at": 274.0, "tap": "StartButton"},
 {"at": 309.5, "tap": "Board"},
 {"at": 310.0, "tap": "MenuButton"},
 {"at": 312.0, "tap": "ScrollRight"},
 {"at": 312.5, "tap": "CoastersButton"},
 {"at": 313.0, "tap": "RideButton19"},
 {"at": 313.5, "tap": "3DButton"},
 {"at": 316.0, "tap": "StartButton"},
 {"at": 345.5, "tap": "Board"},
 {"at": 346.0, "tap": "MenuButton"}
])";

// The moments the pictures show, by game time of the visit above.
const std::vector<Photographer::Picture> kMoments = {
    {3.5, "01-menu-3d"},           {7.0, "02-park-3d"},     {15.0, "03-park-vr"},
    {21.0, "04-menu-vr"},          {50.0, "05-episode-vr"}, {87.0, "06-coaster-board-vr"},
    {110.0, "07-coaster-ride-vr"},
};

}  // namespace

int RunTour(const std::string& dataDir, std::ostream& out, const std::string& shotsDir,
            bool verbose) {
    std::filesystem::path dir = dataDir;
    bool temporary = dataDir.empty();
    if (temporary) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dinopark-tour-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            out << "cannot make a temporary data folder\n";
            return 1;
        }
        dir = pattern;
    }
    RunOptions options;
    options.scene = "Splash";
    options.seconds = 350.0;
    options.dataDir = dir.string();
    options.inputFile = (dir / "tour-input.json").string();
    if (!platform::WriteFileAtomically(options.inputFile, kVisit)) {
        out << "cannot write the tour's input to " << options.inputFile << "\n";
        return 1;
    }

    out << "Dino Park VR: a tour\n"
        << "    time    scene          what happens\n";
    Timeline timeline;
    timeline.verbose = verbose;
    int status = 0;
    {
        TraceWriter writer([&](const TraceWriter::Line& line) {
            std::string sentence = timeline.Describe(line);
            if (!sentence.empty()) {
                out << timeline.Format(line, sentence) << '\n';
            }
        });
        Photographer photographer;
        std::string error;
        if (!shotsDir.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(shotsDir, ec);
            if (!photographer.Open(error)) {
                status = NoGraphics(error);
            }
        }
        GameRun run(options);
        if (status != 0) {
        } else if (!run.Start(error)) {
            out << "the tour cannot start: " << error << '\n';
            status = 1;
        } else if (!shotsDir.empty() && !photographer.Attach(
                                            run, 1280, 720, kMoments, shotsDir,
                                            [&](const std::filesystem::path& file) {
                                                out << "          picture        " << file.string()
                                                    << '\n';
                                            },
                                            error)) {
            out << "the tour cannot take pictures: " << error << '\n';
            status = 1;
        } else {
            run.RunToEnd();
            status = photographer.Detach();
            run.Finish();
        }
    }
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return status;
}

}  // namespace runner
