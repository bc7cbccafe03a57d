/*
 * Maps the program's device paths onto the data folder and the save folder, matching every path
 * part without regard to the case of A-Z. installRelativeParts turns a device path into parts
 * below the install folder, and walk and findEntry match those parts against a real folder one at
 * a time. The resolve functions ask the save folder first and then the data folder, while
 * resolveForWrite only ever names a file in the save folder and creates the folders on the way.
 * The folder pair lives in globals behind one mutex; the first call to folders() before any
 * setFolders() fixes the defaults for the rest of the run.
 */
#include "host/fs/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "host/core/log.h"

namespace host::fs {

namespace stdfs = std::filesystem;

namespace {

// Guards g_folders and g_configured together, since folders() may fill both on its first call.
std::mutex g_mutex;
Folders g_folders;
// False until setFolders() or the first folders() call; a setFolders() after that still replaces
// the defaults.
bool g_configured = false;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Runs of separators count as one and empty parts are dropped, so "\\a//b\\" gives {"a", "b"}.
std::vector<std::string> splitParts(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && isSeparator(path[i])) ++i;
        std::size_t start = i;
        while (i < path.size() && !isSeparator(path[i])) ++i;
        if (i > start) parts.emplace_back(path.substr(start, i - start));
    }
    return parts;
}

// Built once and lowered, so each comparison only has to lower the caller's part.
const std::vector<std::string>& installParts() {
    static const std::vector<std::string> parts = [] {
        std::vector<std::string> lowered;
        for (auto& p : splitParts(kInstallFolder)) lowered.push_back(asciiLower(p));
        return lowered;
    }();
    return parts;
}

// The entry of `folder` named `name` in any case: the exact name first, then the first match in
// name order, so that a folder holding two case variants always answers the same one.
std::optional<stdfs::path> findEntry(const stdfs::path& folder, const std::string& name) {
    std::error_code ec;
    stdfs::path exact = folder / name;
    // symlink_status does not follow the link, so a link whose target is missing still counts as
    // the exact entry.
    if (stdfs::exists(stdfs::symlink_status(exact, ec))) return exact;
    std::string wanted = asciiLower(name);
    std::optional<std::string> best;
    // A folder that cannot be listed ends the loop through ec and gives no match.
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        // Of several entries that differ only in case, the one with the smallest byte order wins;
        // "Save" beats "save".
        if (asciiLower(entry) == wanted && (!best || entry < *best)) best = entry;
    }
    if (!best) return std::nullopt;
    return folder / *best;
}

enum class Last { File, Folder, Any };

// The real path of `parts` below `root`, every part matched in any case; nothing when a part is
// missing. The last part must be what `last` says.
std::optional<stdfs::path> walk(const stdfs::path& root, const std::vector<std::string>& parts, std::size_t count,
                                Last last) {
    std::error_code ec;
    stdfs::path at = root;
    if (!stdfs::is_directory(at, ec)) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        auto next = findEntry(at, parts[i]);
        if (!next) return std::nullopt;
        // Every part before the last must be a folder, and is_directory follows links to folders.
        const Last wanted = i + 1 == count ? last : Last::Folder;
        if (wanted == Last::Folder && !stdfs::is_directory(*next, ec)) return std::nullopt;
        if (wanted == Last::File && !stdfs::is_regular_file(*next, ec)) return std::nullopt;
        at = *next;
    }
    return at;
}

}  // namespace

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

stdfs::path defaultSaveFolder() {
    // A relative XDG_DATA_HOME is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return stdfs::path(xdg) / "veltrano";
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the password database entry of the current user.
    if (!home || !*home) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
    }
    if (home && *home) return stdfs::path(home) / ".local" / "share" / "veltrano";
    return stdfs::path("veltrano-save");
}

void setFolders(Folders folders) {
    std::lock_guard lock(g_mutex);
    g_folders = std::move(folders);
    g_configured = true;
}

Folders folders() {
    std::lock_guard lock(g_mutex);
    if (!g_configured) {
        g_folders = Folders{"data", defaultSaveFolder()};
        g_configured = true;
    }
    return g_folders;
}

std::optional<std::vector<std::string>> installRelativeParts(std::string_view devicePath) {
    // Any ':' is refused, which covers drive letters such as "C:\\x".
    if (devicePath.empty() || devicePath.find('\0') != std::string_view::npos ||
        devicePath.find(':') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string> parts;
    for (auto& p : splitParts(devicePath)) {
        // "." is dropped, but ".." is refused outright rather than resolved, so no path can climb
        // out of its folder.
        if (p == ".") continue;
        if (p == "..") {
            mrc_log("fs: path leaves its folder: %.*s", static_cast<int>(devicePath.size()), devicePath.data());
            return std::nullopt;
        }
        parts.push_back(std::move(p));
    }
    // A path with no leading separator is already relative to the install folder.
    if (!isSeparator(devicePath.front())) return parts;
    const auto& install = installParts();
    // kInstallFolder followed by "\\sub\\x.dat" gives {"sub", "x.dat"} with the parts keeping
    // their case; "\\Program Files" alone is too short and is unmapped.
    if (parts.size() < install.size()) return std::nullopt;
    for (std::size_t i = 0; i < install.size(); ++i)
        if (asciiLower(parts[i]) != install[i]) return std::nullopt;
    parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(install.size()));
    return parts;
}

namespace {

// The save folder's entry of the device path, else the data folder's.
std::optional<stdfs::path> resolveIn(std::string_view devicePath, Last last) {
    auto parts = installRelativeParts(devicePath);
    // The install folder itself (no parts) names no file here.
    if (!parts || parts->empty()) return std::nullopt;
    Folders f = folders();
    // The save folder is tried first, so a written file hides the shipped file of the same name.
    if (auto saved = walk(f.save, *parts, parts->size(), last)) return saved;
    return walk(f.data, *parts, parts->size(), last);
}

}  // namespace

std::optional<stdfs::path> resolveForRead(std::string_view devicePath) { return resolveIn(devicePath, Last::File); }

std::optional<stdfs::path> resolveEntry(std::string_view devicePath) { return resolveIn(devicePath, Last::Any); }

std::optional<stdfs::path> resolveSaved(std::string_view devicePath) {
    auto parts = installRelativeParts(devicePath);
    if (!parts || parts->empty()) return std::nullopt;
    return walk(folders().save, *parts, parts->size(), Last::File);
}

std::string realPathForMessages(std::string_view devicePath) {
    if (auto saved = resolveSaved(devicePath)) return saved->string();
    auto parts = installRelativeParts(devicePath);
    if (!parts || parts->empty()) return std::string(devicePath);
    stdfs::path at = folders().save;
    for (const std::string& name : *parts) at /= name;
    return at.string();
}

std::optional<stdfs::path> savedFolderOf(std::string_view devicePath) {
    auto parts = installRelativeParts(devicePath);
    if (!parts || parts->empty()) return std::nullopt;
    // Walks every part but the file name, so the answer is the folder and its spelling as it
    // stands in the save folder.
    return walk(folders().save, *parts, parts->size() - 1, Last::Folder);
}

std::optional<stdfs::path> resolveForWrite(std::string_view devicePath) {
    auto parts = installRelativeParts(devicePath);
    if (!parts || parts->empty()) return std::nullopt;
    Folders f = folders();
    std::error_code ec;
    // Creating the save folder comes before the check, so the first write of a run makes it.
    stdfs::create_directories(f.save, ec);
    if (!stdfs::is_directory(f.save, ec)) {
        mrc_logOnce("fs: cannot create the save folder", "fs: cannot create the save folder %s", f.save.c_str());
        return std::nullopt;
    }
    stdfs::path at = f.save;
    for (std::size_t i = 0; i + 1 < parts->size(); ++i) {
        const std::string& name = (*parts)[i];
        // A save folder entry that differs only in case is reused, so no second folder appears
        // beside it.
        if (auto existing = findEntry(at, name); existing && stdfs::is_directory(*existing, ec)) {
            at = *existing;
            continue;
        }
        // Walks the first i + 1 parts in the data folder: a folder is created only where the
        // device has one, and it takes the data folder's spelling.
        auto shipped = walk(f.data, *parts, i + 1, Last::Folder);
        if (!shipped) return std::nullopt;
        at /= shipped->filename();
        // create_directory returns false when the folder already exists, so only a failure that
        // leaves no folder stops the write.
        if (!stdfs::create_directory(at, ec) && !stdfs::is_directory(at, ec)) {
            mrc_logOnce("fs: cannot create", "fs: cannot create %s", at.c_str());
            return std::nullopt;
        }
    }
    const std::string& name = parts->back();
    // An existing file in any case is replaced rather than joined by a second file whose name
    // differs only in case; a folder of that name cannot be written.
    if (auto existing = findEntry(at, name)) {
        if (stdfs::is_directory(*existing, ec)) return std::nullopt;
        return existing;
    }
    return at / name;
}

}  // namespace host::fs
