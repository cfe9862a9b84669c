#pragma once
// The persistent store of integers and strings by key (file "prefs.json" in
// the data directory). Writes stay in memory until Save(); a save replaces
// the file atomically, so a crash leaves the old or the new values. A file
// that cannot be read is kept aside, the error logged, and the store starts
// empty (every read returns its default).
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class PreferenceStore {
  public:
    // A store persisted at `file`; nothing is read until Load().
    explicit PreferenceStore(std::filesystem::path file);

    // The engine's store.
    static PreferenceStore& Current();

    // Reads the file; an absent file is an empty store.
    void Load();
    // Writes every value to the file now. False when the write failed (logged).
    bool Save();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;

    // The values as a JSON object, keys sorted.
    std::string ToJson(bool indented = true) const;
    const std::filesystem::path& File() const { return file_; }
    bool Dirty() const { return dirty_; }

  private:
    using Value = std::variant<int, std::string>;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    // The file could not be read nor moved aside: it is never written over in this run.
    bool keepFile_ = false;
    // A preference file is a few hundred bytes; anything far larger is not one.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
};

}  // namespace platform
