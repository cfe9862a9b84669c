#pragma once
// Shared by the fuzzing targets: one scratch data directory per process, emptied before
// each input, and the log kept quiet (every refusal is logged, and a fuzzer makes millions).
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/detail/GameThread.h"

namespace fuzz {

// A data directory of this process, empty on return.
inline const std::filesystem::path& FreshDirectory() {
    static const std::filesystem::path dir = [] {
        auto made = std::filesystem::temp_directory_path() /
                    ("dinopark-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        platform::detail::SetGameThreadToCurrent();
        return made;
    }();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
    return dir;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Writes `bytes` to `file`; aborts when that fails, since nothing else would be tested.
inline void Put(const std::filesystem::path& file, std::string_view bytes) {
    if (!platform::WriteFileAtomically(file, bytes)) {
        __builtin_trap();
    }
}

}  // namespace fuzz
