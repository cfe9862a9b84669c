#include "app/runner/Tour.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/runner/GameRun.h"
#include "app/runner/Timeline.h"
#include "app/runner/TraceWriter.h"

namespace runner {

int RunTour(const std::string& dataDir, std::ostream& out) {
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
    options.seconds = 6.0;
    options.dataDir = dir.string();

    out << "Dino Park VR: a tour\n"
        << "    time    scene          what happens\n";
    Timeline timeline;
    int status = 0;
    {
        TraceWriter writer([&](const TraceWriter::Line& line) {
            std::string sentence = timeline.Describe(line);
            if (!sentence.empty()) {
                out << timeline.Format(line, sentence) << '\n';
            }
        });
        GameRun run(options);
        std::string error;
        if (!run.Start(error)) {
            out << "the tour cannot start: " << error << '\n';
            status = 1;
        } else {
            run.RunToEnd();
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
