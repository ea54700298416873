#pragma once
// Finds asset files through the search paths and reads them; knows the writable directory.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();

    /// The root of the asset tree (a directory). Relative names are resolved against it.
    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const { return assetRoot_; }

    /// Sub-folders of the asset root tried first, in order, before the root itself.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    /// The app's private persistent directory; always ends with a separator. Created on set.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writablePath_; }

    /// Full path of an asset: "<root>/<search path>/<name>" for the first search path holding
    /// it, then "<root>/<name>". Absolute names are kept. Empty when the file is nowhere.
    /// Where a relative name was found is remembered until the root or the search paths
    /// change (the asset tree does not change under a running game); getFileData looks again
    /// when the file found before is gone.
    std::string fullPathForFilename(const std::string& name) const;

    /// True when `path` (absolute, or an asset name) names an existing regular file.
    bool isFileExist(const std::string& path) const;

    /// The whole file, or nothing when it is missing or unreadable (logged with its name).
    std::optional<std::string> getFileData(const std::string& name) const;

    /// The whole of the regular file `path` when it holds at most `limit` bytes. Nothing, with
    /// `why` set ("is a directory", "is larger than 16777216 bytes", ...) and errno telling the
    /// kind (ENOENT missing, EISDIR, EINVAL not a regular file such as a FIFO or a device,
    /// EFBIG too large, else the read's error), otherwise. Never blocks on a FIFO and never
    /// reads more than limit + 1 bytes, however the file grows.
    static std::optional<std::string> readFileAtMost(const std::string& path, size_t limit,
                                                     std::string* why = nullptr);

    /// Writes `data` to `path` atomically: temp file, fsync, rename, fsync of the directory.
    /// The file gets `mode` (0600 for one that holds a secret), whatever it had before.
    static bool writeFileAtomically(const std::string& path, const std::string& data,
                                    unsigned mode = 0644);

    /// Renames a damaged file (or directory) `path` to `path + suffix`, or, when that name is
    /// taken by an earlier copy, to `path + suffix + "-2"`, "-3", ...: an earlier copy is never
    /// overwritten. The new path, or nothing when the rename failed (errno tells why).
    static std::optional<std::string> moveAside(const std::string& path, const std::string& suffix);

  private:
    FileUtils();
    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    mutable std::unordered_map<std::string, std::string> found_;  // relative name -> full path
};

}  // namespace eng
