/*
 * Guards a directory with a non-blocking flock on a file inside it. Acquire opens the file, tries
 * the lock, and then either records its own process id or reads the holder's id for the error
 * text. The descriptor is the lock: it passes to the returned object, whose destructor closes it,
 * and the file itself stays on disk.
 */
#include "platform/io/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::io {

std::filesystem::path DataDirectoryLock::File(const std::filesystem::path& directory) {
    return directory / "dinopark.lock";
}

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::Acquire(
    const std::filesystem::path& directory, std::string& error) {
    std::error_code ec;
    // A failure here is not reported on its own; the open below then fails and gives the reason.
    std::filesystem::create_directories(directory, ec);
    const std::filesystem::path file = File(directory);
    // No O_TRUNC, because the file may still hold the id of a running holder. O_CLOEXEC keeps a
    // program started by exec from inheriting the descriptor and with it the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // Saved now, because pread and close may overwrite errno.
        const int why = errno;
        std::string holder;
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        if (n > 0) {
            holder = std::string(text, static_cast<std::size_t>(n));
            // Keeps the leading digits only: "4242\n" becomes "4242", and text that starts with
            // anything else becomes empty.
            holder.erase(holder.find_last_not_of("0123456789") == std::string::npos
                             ? holder.size()
                             : holder.find_first_not_of("0123456789"));
        }
        ::close(fd);
        if (why == EWOULDBLOCK) {
            error = "the data directory " + directory.string() +
                    " is in use by another running game" +
                    (holder.empty() ? std::string() : " (process " + holder + ")") +
                    "; close it first, or give this one another --data-dir";
        } else {
            error =
                "cannot lock the data directory " + directory.string() + ": " + std::strerror(why);
        }
        return nullptr;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, so a shorter id leaves no digits of a longer old one. A failed write is
    // tolerated because the id only serves the message.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(fd));
}

DataDirectoryLock::~DataDirectoryLock() {
    ::close(fd_);
}

}  // namespace platform::io
