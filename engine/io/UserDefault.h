#pragma once
// The settings store: string keys with string, integer and boolean values, kept in
// "UserDefault.json" in the writable directory. Setters change memory; flush() writes the file
// atomically (temp file, fsync, rename, fsync of the directory), so a crash leaves either the
// old file or the new one, never a torn one. A corrupt file is logged, kept aside as
// "UserDefault.json.corrupt", and the store starts empty; so is a file over kMaxFileBytes, kept
// as "UserDefault.json.too-big" without being parsed.
#include <cstddef>
#include <map>
#include <string>

namespace eng {

class UserDefault {
  public:
    /// The store of the current writable directory (reloaded when that directory changes).
    static UserDefault* getInstance();
    /// Forgets the loaded store without writing (tests; the next getInstance reloads).
    static void destroyInstance();

    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setStringForKey(const std::string& key, const std::string& value);
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key) const { return values_.count(key) > 0; }
    void deleteValueForKey(const std::string& key);

    /// Writes the store when it changed since the last write. False when the write failed
    /// (logged; the old file is still whole and the values stay in memory), or when the file
    /// would be larger than kMaxFileBytes, which a start would not read back.
    bool flush();
    const std::string& getFilePath() const { return path_; }

    static constexpr const char* kFileName = "UserDefault.json";
    /// The largest settings file read (1 MiB); the game's own is a few hundred bytes.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

  private:
    explicit UserDefault(std::string path);
    void load();
    void set(const std::string& key, std::string value);
    void keepAside(const char* suffix, const std::string& why);

    std::string path_;
    std::map<std::string, std::string> values_;
    bool dirty_ = false;
};

}  // namespace eng
