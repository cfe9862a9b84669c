#pragma once
// One running game per data directory. Two games on one directory would each keep their
// own copy of the preferences and the caches, and the last to save would silently undo the
// other's writes; the second is refused instead, as desktop applications refuse a second
// copy of a profile in use.
//
// The lock is an advisory lock on the file "dinopark.lock" in the directory, held for the
// life of the object; the operating system drops it when the process ends, however it ends,
// so a crash never leaves the directory locked. The file also holds the holder's process id,
// for the message.
#include <filesystem>
#include <memory>
#include <string>

namespace platform::io {

class DataDirectoryLock {
  public:
    // Takes the lock of `directory` (created when missing), or returns null with `error`
    // saying why ("... is in use by another running game (process 4242) ...").
    static std::unique_ptr<DataDirectoryLock> Acquire(const std::filesystem::path& directory,
                                                      std::string& error);
    // Releases the lock.
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    // "dinopark.lock" in `directory`.
    static std::filesystem::path File(const std::filesystem::path& directory);

  private:
    explicit DataDirectoryLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace platform::io
