// The test program and every game it starts see a data home of their own, made
// when the program starts and removed when it ends: a run that falls back on the
// default data directory (a command line refused before its --data-dir counts, a
// test that forgets one) writes there, never into the player's own data.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct TestDataHome {
    std::string dir;

    TestDataHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dinopark-test-home-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            dir = pattern;
            setenv("XDG_DATA_HOME", dir.c_str(), 1);
        }
    }
    ~TestDataHome() {
        if (!dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
};

const TestDataHome kHome;

}  // namespace
