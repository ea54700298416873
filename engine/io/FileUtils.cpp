/*
 * Resolves asset names to full paths, reads files whole, and writes or renames them so that
 * existing data survives. Asset reads go through fullPathForFilename, which tries the search paths
 * and then the root, and remembers each hit in found_; the const lookups write that map without a
 * lock. Changing the root or the search paths empties it. The static functions take plain paths,
 * use none of this state, and hand errors back through errno or the log.
 */
#include "engine/io/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
bool isRegularFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts, while directories, pipes
    // and broken links do not.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withSeparator(std::string dir) {
    // "hd" becomes "hd/", "hd/" stays as it is, and an empty string becomes "/".
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    // write may take only part of the data: if 4 of 10 bytes go out, the next round starts at
    // offset 4 with 6 left. A signal before any byte is written just repeats the call; on other
    // errors errno is left for the caller's message.
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

// "./" already ends with a separator, so the rule for writablePath_ holds before any setter runs.
FileUtils::FileUtils() : assetRoot_("assets"), writablePath_("./") {}

void FileUtils::setAssetRoot(const std::string& root) {
    assetRoot_ = root;
    // The remembered paths start with the old root.
    found_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    // With another order, a different copy of the same name may come first.
    found_.clear();
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withSeparator(dir);
    std::error_code ec;
    fs::create_directories(writablePath_, ec);
    // A failure is only logged: the new path stays set, and later writes there report their own
    // errors.
    if (ec) {
        ENG_LOGE("FileUtils: cannot create the writable directory %s: %s", writablePath_.c_str(),
                 ec.message().c_str());
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // Absolute names skip both the search and found_, so the disk is asked each time.
    if (name[0] == '/') return isRegularFile(name) ? name : std::string();
    // A hit is returned without touching the disk. Misses are not remembered, so a file added
    // later is found by the next call.
    if (auto it = found_.find(name); it != found_.end()) return it->second;
    std::string root = withSeparator(assetRoot_);
    for (const auto& sub : searchPaths_) {
        // With root "assets", search path "hd" and name "a.png" this tries "assets/hd/a.png";
        // "assets/a.png" comes after the loop.
        std::string candidate = root + withSeparator(sub) + name;
        if (isRegularFile(candidate)) return found_[name] = candidate;
    }
    std::string candidate = root + name;
    if (!isRegularFile(candidate)) return {};
    return found_[name] = candidate;
}

bool FileUtils::isFileExist(const std::string& path) const {
    return !fullPathForFilename(path).empty();
}

std::optional<std::string> FileUtils::getFileData(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    // The erase must come before the second lookup, which would otherwise return the same stale
    // path from found_.
    if (!path.empty() && !isRegularFile(path) && found_.erase(name) > 0) {
        path = fullPathForFilename(name);  // the file found before is gone: look again
    }
    if (path.empty()) {
        ENG_LOGW("FileUtils: %s not found under %s (search paths and root)", name.c_str(),
                 assetRoot_.c_str());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENG_LOGW("FileUtils: cannot read %s", path.c_str());
        return std::nullopt;
    }
    std::ostringstream out;
    // An empty file sets the fail bit on `out`, but str() still gives "", so the caller gets an
    // empty string and not nullopt.
    out << in.rdbuf();
    return out.str();
}

std::optional<std::string> FileUtils::readFileAtMost(const std::string& path, size_t limit,
                                                     std::string* why) {
    auto refuse = [why](int error, std::string text) -> std::optional<std::string> {
        if (why) *why = std::move(text);
        // Set last, so that building the message cannot change what the caller reads from errno.
        errno = error;
        return std::nullopt;
    };
    // O_NONBLOCK lets the open of a pipe without a writer return at once. The type is then checked
    // on the descriptor, so the file checked is the file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return refuse(error, std::string("cannot be opened: ") + strerror(error));
    }
    struct stat st {};
    std::string text;
    int error = 0;
    std::string problem;
    if (::fstat(fd, &st) != 0) {
        error = errno;
        problem = std::string("cannot be read: ") + strerror(error);
    } else if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
        problem = "is a directory";
    } else if (!S_ISREG(st.st_mode)) {
        error = EINVAL;
        problem = "is not a regular file (a pipe or a device)";
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
        error = EFBIG;
        problem = "is larger than " + std::to_string(limit) + " bytes";
    } else {
        // The size is only a hint for the reserve; the loop runs until read returns 0, so a file
        // that reports size 0 but has content is still read.
        text.reserve(static_cast<size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = errno;
                problem = std::string("cannot be read: ") + strerror(error);
                break;
            }
            if (n == 0) break;
            // The file may grow while it is read: the limit holds for what is read.
            if (text.size() + static_cast<size_t>(n) > limit) {
                error = EFBIG;
                problem = "is larger than " + std::to_string(limit) + " bytes";
                break;
            }
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    // Runs after close, which could otherwise overwrite errno.
    if (error != 0) return refuse(error, problem);
    return text;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data,
                                    unsigned mode) {
    // The temp file sits beside the target because rename cannot cross file systems.
    std::string temp = path + ".tmp";
    // A temp file left by an earlier run would keep its own mode: the new one is made afresh,
    // with `mode` (less the umask) from before its first byte.
    ::unlink(temp.c_str());
    int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        ENG_LOGE("FileUtils: cannot write %s: %s", temp.c_str(), strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is closed even when the write failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ENG_LOGE("FileUtils: cannot replace %s: %s", path.c_str(), strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the directory makes the rename itself last through a crash. A bare name such as
    // "a.json" has no parent, so "." is used. A failure here does not change the result, as the
    // file is already replaced.
    fs::path parent = fs::path(path).parent_path();
    const std::string dir = parent.empty() ? std::string(1, '.') : parent.string();
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::string> FileUtils::moveAside(const std::string& path,
                                                const std::string& suffix) {
    struct stat st {};
    for (int n = 1; n < 1000; ++n) {
        // Appended piece by piece: `"-" + std::to_string(n)` trips a false -Wrestrict in GCC 12.
        std::string target = path + suffix;
        // For "a.json" and ".corrupt" the names run "a.json.corrupt", "a.json.corrupt-2", up to
        // "-999".
        if (n > 1) target.append("-").append(std::to_string(n));
        // rename would silently replace an existing file, hence the check. lstat also sees a
        // broken symbolic link as a taken name.
        if (::lstat(target.c_str(), &st) == 0) continue;  // an earlier copy: keep it
        if (::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
        return target;
    }
    // All names are taken; no system call failed, so errno is set by hand for callers that report
    // it.
    errno = EEXIST;
    return std::nullopt;
}

}  // namespace eng
