#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Reads errno, so it must run before any other call can change it. Returns false so that callers
// can return its result directly.
bool Fail(std::string* error, const std::string& what) {
    if (error) {
        *error = what + ": " + std::strerror(errno);
    }
    return false;
}

// write() may take fewer bytes than offered: if it takes 4 of 10, the loop goes on with the other
// 6. On failure errno is still the one write() set.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error) {
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            if (error) {
                *error =
                    "cannot create folder " + path.parent_path().string() + ": " + ec.message();
            }
            return false;
        }
    }
    // Unique per call: two threads replacing the same file must not share
    // (and interleave) one temporary file. The name does not grow with the
    // target's: a valid name of 250 bytes must still be writable.
    static std::atomic<unsigned> counter{0};
    // The temporary file shares the target's folder because rename() cannot cross file systems.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // The process id keeps processes apart and the counter keeps calls apart: process 812 makes
    // ".dp-write-812-0", then ".dp-write-812-1".
    std::string tmp = (folder / (std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1))))
                          .string();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail(error, "cannot create " + tmp);
    }
    // The flush has to precede the rename; otherwise a crash could leave the target's name on
    // content that never reached the disk.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        // close() and unlink() may overwrite errno, which Fail() still needs for its message.
        int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        return Fail(error, "cannot write " + tmp);
    }
    // Some file systems report a failed write only at close, so the result is checked before the
    // target is touched.
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return Fail(error, "cannot close " + tmp);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return Fail(error, "cannot replace " + path.string());
    }
    // The rename is durable only once the folder entry is on disk too.
    std::string dir = path.has_parent_path() ? path.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error,
                                         std::size_t maxBytes) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer for ever; what is not a
    // regular file is refused before any byte is read. A regular file reads the same with
    // the flag, so it stays set. The file is opened straight away (no separate check that
    // it exists): a scene of many parts reads many small files.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            if (error) {
                error->clear();
            }
        } else if (error) {
            *error = "cannot open " + path.string() + ": " + std::strerror(errno);
        }
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (error) {
            *error = path.string() + " is not a regular file";
        }
        return std::nullopt;
    }
    // Read into the text itself, sized from the file's size and one byte more (one byte
    // past the limit tells a file over it). A file may still grow while it is read, so the
    // reading goes on whatever the size said until the file gives less than asked.
    const std::size_t most = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    const auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
    std::string out;
    std::size_t have = 0;
    out.resize(std::min(size, most - 1) + 1);
    while (true) {
        if (have == out.size()) {
            out.resize(std::min(out.size() * 2, most));
        }
        ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int saved = errno;
            ::close(fd);
            if (error) {
                *error = "cannot read " + path.string() + ": " + std::strerror(saved);
            }
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        const bool shortRead = static_cast<std::size_t>(n) < out.size() - have;
        have += static_cast<std::size_t>(n);
        if (have > maxBytes) {
            ::close(fd);
            if (error) {
                *error = path.string() + " is larger than the limit of " +
                         std::to_string(maxBytes) + " bytes";
            }
            return std::nullopt;
        }
        // A regular file gives fewer bytes than asked only at its end: once all the bytes
        // its size said are in, a short read ends it without one more read for nothing.
        // (Files of the kernel's own say size 0 and may give less before their end.)
        if (shortRead && size > 0 && have >= size) {
            break;
        }
    }
    ::close(fd);
    out.resize(have);
    return out;
}

int RemoveInterruptedWrites(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    // If the folder cannot be opened, for instance because it is missing, `ec` is set, the loop
    // does not run and the result is 0.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Ours, and the "<name>.tmp-<pid>-<n>" of earlier versions.
        const std::size_t old = name.rfind(".tmp-");
        // In the older form only digits and hyphens may follow ".tmp-", with at least one hyphen
        // among them: "save.json.tmp-812-3" matches, while "notes.tmp-old" and "a.tmp-812" do not.
        const bool ours = name.starts_with(kTemporaryPrefix) ||
                          (old != std::string::npos && old > 0 &&
                           name.find_first_not_of("0123456789-", old + 5) == std::string::npos &&
                           name.find('-', old + 5) != std::string::npos);
        std::error_code fileEc;
        // is_regular_file() follows links, so links are ruled out separately. A file that cannot
        // be removed is skipped and not counted.
        if (ours && it->is_regular_file(fileEc) && !it->is_symlink(fileEc) &&
            fs::remove(it->path(), fileEc)) {
            ++removed;
        }
    }
    return removed;
}

std::filesystem::path KeepAside(const std::filesystem::path& path) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path target = path.string() + ".unreadable-" + std::to_string(n);
        std::error_code ec;
        // rename() would silently replace an existing target, so taken numbers are passed over:
        // with "-1" present the file becomes "-2".
        if (std::filesystem::exists(target, ec)) {
            continue;
        }
        std::filesystem::rename(path, target, ec);
        return ec ? std::filesystem::path() : target;
    }
    // Reached only when all 9999 names are taken.
    return {};
}

}  // namespace platform
