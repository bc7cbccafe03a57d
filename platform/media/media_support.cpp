#include "platform/media/media_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include "host/core/log.h"
#include "host/fs/paths.h"
#include "platform/media/player.h"
#include "runtime/core/application.h"
#include "runtime/lang/throwable.h"

namespace mrc::media {

void JavaException::raise() const {
    if (m_throwable) ApplicationImpl::getApplication()->setPendingException(m_throwable);
}

void throwIllegalState() {
    java_lang_Throwable* e = newException(kClass_java_lang_IllegalStateException);
    java_lang_Throwable::fillInStackTrace(e);  // pending from here on: a root while it unwinds
    throw JavaException(e);
}

javax_microedition_media_Player* playerOf(Object* player) {
    if (isNull(player)) return nullptr;
    return static_cast<javax_microedition_media_Player*>(
        player->getInterface(kClass_javax_microedition_media_Player));
}

namespace {

// A run's own folder is "veltrano-sounds-<pid>-XXXXXX" under the system's temporary folder. Its
// file "lock" is held locked (flock) while the run lives, so a later run can tell the folder of a
// run that ended without its exit sequence (a crash, a kill) from one still in use, also across
// process namespaces; the lock is taken on "lock.new" and then renamed, so "lock" is never seen
// unlocked in a live run's folder.
constexpr const char* kRunFolderPrefix = "veltrano-sounds-";
constexpr const char* kLockName = "lock";

std::mutex g_folderMutex;
std::filesystem::path g_folder;     // given by setTemporaryFolder: used as it is
std::filesystem::path g_runFolder;  // made on first use, removed at exit
int g_runLock = -1;
bool g_runFolderFailed = false;

std::filesystem::path systemTemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? std::filesystem::path(tmp) : std::filesystem::path("/tmp");
}

}  // namespace

// The folders of this user's runs that ended without removing theirs.
void removeFoldersOfEndedRuns() {
    const std::filesystem::path base = systemTemporaryFolder();
    std::error_code error;
    std::vector<std::filesystem::path> ended;
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().rfind(kRunFolderPrefix, 0) != 0) continue;
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
        int fd = ::open((it->path() / kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;  // being made, or not a run's
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ended.push_back(it->path());
        ::close(fd);
    }
    for (const std::filesystem::path& folder : ended) {
        std::filesystem::remove_all(folder, error);
        if (!error) mrc_debug("media: removed %s, left by a run that ended without its exit sequence", folder.c_str());
    }
}

namespace {

// The lock of a new run folder: taken, then given its name. -1 on failure.
int lockRunFolder(const std::filesystem::path& folder) {
    const std::filesystem::path fresh = folder / "lock.new";
    int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(fresh.c_str(), (folder / kLockName).c_str()) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// This run's folder, made on first use; empty when it cannot be made. Called under the mutex.
std::filesystem::path runFolder() {
    if (!g_runFolder.empty() || g_runFolderFailed) return g_runFolder;
    const std::filesystem::path base = systemTemporaryFolder();
    std::string pattern = (base / (kRunFolderPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        mrc_log("media: cannot make a folder for the sounds' temporary files in %s: %s", base.c_str(),
                std::strerror(errno));
        g_runFolderFailed = true;
        return {};
    }
    g_runLock = lockRunFolder(pattern);
    g_runFolder = pattern;
    static const bool registered = std::atexit(removeTemporaryFolder) == 0;  // should the exit sequence not run
    (void)registered;
    mrc_debug("media: temporary files in %s", g_runFolder.c_str());
    return g_runFolder;
}

}  // namespace

void setTemporaryFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(g_folderMutex);
    g_folder = folder;
}

std::filesystem::path temporaryFolder() {
    std::lock_guard lock(g_folderMutex);
    return g_folder.empty() ? runFolder() : g_folder;
}

void removeTemporaryFolder() {
    std::lock_guard lock(g_folderMutex);
    if (g_runFolder.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(g_runFolder, error);
    if (error) mrc_log("media: cannot remove %s: %s", g_runFolder.c_str(), error.message().c_str());
    if (g_runLock >= 0) ::close(g_runLock);
    g_runLock = -1;
    g_runFolder.clear();
}

std::string temporaryFileName(int32_t number, const char* extension) {
    return "\\temp\\sound" + std::to_string(number) + "." + extension;
}

std::filesystem::path temporaryFilePath(const std::string& deviceName) {
    std::filesystem::path folder = temporaryFolder();
    if (folder.empty()) return {};  // no folder: the file cannot be made (said once)
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) mrc_logOnce("media: temporary folder", "media: cannot create the temporary folder \"%s\"", folder.c_str());
    std::size_t slash = deviceName.find_last_of('\\');
    return folder / deviceName.substr(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace mrc::media
