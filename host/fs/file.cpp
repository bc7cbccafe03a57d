/*
 * Maps device paths to real paths and provides a stdio-backed File, whole-file reads, removal,
 * rename and listing of a saved folder. replaceFile saves by writing a mkstemp temporary beside
 * the target, syncing it, renaming it over the target and syncing the folder. Each write-side step
 * (open, write, sync, rename, remove) first passes checkStep, the test hook that counts steps and
 * can return Fail or Crash. Reads pass through readRefused. A Crash leaves half-written data or a
 * temporary behind, which removeLeftoverTemporaries later deletes when the caller's owned()
 * accepts its base name. In replaceFile, a disk-full errno calls a handler that is used once.
 */
#include "host/fs/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "host/core/log.h"
#include "host/core/sync.h"
#include "host/fs/paths.h"

namespace host::fs {

namespace stdfs = std::filesystem;

namespace {

// countdown and killCountdown are off at -1. steps counts every step checkStep sees, whether or
// not it faults.
struct FaultState {
    std::mutex mutex;
    FaultHook hook;
    ReadFaultHook readHook;
    int countdown = -1;
    Fault pending = Fault::None;
    int killCountdown = -1;
    int steps = 0;
};

FaultState& faults() {
    static FaultState state;
    return state;
}

// The kill countdown is checked first, then the one-shot countdown, and the hook is asked only if
// neither fires. Example: after killAtWriteStep(1), step 1 lowers it to 0 and passes, then step 2
// and every later step return Crash, because it never goes below 0.
Fault checkStep(WriteStep step, const stdfs::path& file) {
    FaultState& s = faults();
    FaultHook hook;
    {
        std::lock_guard lock(s.mutex);
        ++s.steps;
        if (s.killCountdown == 0) return Fault::Crash;
        if (s.killCountdown > 0) --s.killCountdown;
        if (s.countdown == 0) {
            s.countdown = -1;
            // The pending fault fires once, and countdown goes back to off.
            return s.pending;
        }
        if (s.countdown > 0) --s.countdown;
        hook = s.hook;
    }
    // The hook is copied under the mutex and called without it.
    return hook ? hook(step, file) : Fault::None;
}

// Whether a read of the file is refused by the test hook (errno is then EACCES).
bool readRefused(const stdfs::path& file) {
    ReadFaultHook hook;
    {
        std::lock_guard lock(faults().mutex);
        hook = faults().readHook;
    }
    if (!hook || !hook(file)) return false;
    // EACCES lets whyUnreadable report an injected refusal like a real one.
    errno = EACCES;
    return true;
}

// write(2) until done; false on an error.
bool writeAll(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A write cut off by a signal is retried. A short write advances the data pointer and
            // loops.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Fsyncing the directory makes a rename or unlink in it durable. If the folder cannot be opened,
// the sync is skipped without a word.
void syncFolder(const stdfs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::FILE* openReal(const stdfs::path& path, File::Mode mode) {
    // "wb+" creates or truncates, and it also allows reading back what was written.
    return std::fopen(path.c_str(), mode == File::Mode::Read ? "rb" : "wb+");
}

}  // namespace

const char* writeStepName(WriteStep step) {
    switch (step) {
        case WriteStep::Open: return "open";
        case WriteStep::Write: return "write";
        case WriteStep::Sync: return "sync";
        case WriteStep::Rename: return "rename";
        case WriteStep::Remove: return "remove";
    }
    return "?";
}

// ---- File -------------------------------------------------------------------------------------

File::File(std::FILE* handle, stdfs::path path, Mode mode) : m_handle(handle), m_path(std::move(path)), m_mode(mode) {}

File::~File() { std::fclose(m_handle); }

std::unique_ptr<File> File::open(std::string_view devicePath, Mode mode) {
    // With no real path mapped for the mode, open returns nullptr and no file is touched.
    auto real = mode == Mode::Read ? resolveForRead(devicePath) : resolveForWrite(devicePath);
    if (!real) return nullptr;
    // An injected fault on Open means no file is created.
    if (mode == Mode::Write && checkStep(WriteStep::Open, *real) != Fault::None) return nullptr;
    if (mode == Mode::Read && readRefused(*real)) return nullptr;
    std::FILE* handle = openReal(*real, mode);
    if (!handle) return nullptr;
    // Unbuffered writes: each write reaches the file when it returns, as a failure would show it.
    if (mode == Mode::Write) std::setvbuf(handle, nullptr, _IONBF, 0);
    return std::unique_ptr<File>(new File(handle, std::move(*real), mode));
}

std::size_t File::read(void* buffer, std::size_t size) {
    if (size == 0) return 0;
    // A stdio stream needs a flush before it switches from writing to reading.
    if (m_mode == Mode::Write) std::fflush(m_handle);
    std::size_t n = std::fread(buffer, 1, size, m_handle);
    // The error and end-of-file flags are cleared, so a short count is the only signal and later
    // calls are not affected.
    std::clearerr(m_handle);
    return n;
}

int File::readByte() {
    uint8_t b;
    return read(&b, 1) == 1 ? b : -1;
}

bool File::write(const void* data, std::size_t size) {
    if (m_mode != Mode::Write) return false;
    if (size == 0) return true;
    switch (checkStep(WriteStep::Write, m_path)) {
        case Fault::None: break;
        case Fault::Fail: return false;
        // Crash writes the first half, 5 bytes of 10, to simulate a torn write, then reports
        // failure.
        case Fault::Crash: std::fwrite(data, 1, size / 2, m_handle); return false;
    }
    bool ok = std::fwrite(data, 1, size, m_handle) == size;
    std::clearerr(m_handle);
    return ok;
}

bool File::seek(int64_t offset, Origin origin) {
    int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
    return ::fseeko(m_handle, static_cast<off_t>(offset), whence) == 0;
}

int64_t File::position() { return static_cast<int64_t>(::ftello(m_handle)); }

int64_t File::size() {
    struct stat st {};
    if (m_mode == Mode::Write) std::fflush(m_handle);
    // This returns 0 when fstat fails, just as for an empty file.
    return ::fstat(::fileno(m_handle), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// ---- Whole-file operations --------------------------------------------------------------------

bool exists(std::string_view devicePath) { return resolveForRead(devicePath).has_value(); }

std::optional<int64_t> length(std::string_view devicePath) {
    auto real = resolveForRead(devicePath);
    if (!real) return std::nullopt;
    std::error_code ec;
    // The error_code overload reports failure as nullopt instead of throwing.
    auto n = stdfs::file_size(*real, ec);
    if (ec) return std::nullopt;
    return static_cast<int64_t>(n);
}

std::optional<std::vector<uint8_t>> readFile(std::string_view devicePath, std::size_t limit) {
    auto file = File::open(devicePath, File::Mode::Read);
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    // With limit 10000 the loop reads chunks of 4096, 4096 and 1808. An empty file gives an empty
    // vector, not nullopt.
    while (bytes.size() < limit) {
        const std::size_t n = file->read(chunk, std::min(sizeof chunk, limit - bytes.size()));
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::optional<Unreadable> whyUnreadable(std::string_view devicePath, int* error) {
    if (error) *error = 0;
    auto real = resolveForRead(devicePath);
    // If the path resolves to some entry but not a readable one, the result is NotAFile; if it
    // resolves to nothing, Missing.
    if (!real) return resolveEntry(devicePath) ? Unreadable::NotAFile : Unreadable::Missing;
    // An injected refusal sets fd to -1 with errno EACCES, so it takes the same path as a failed
    // open.
    int fd = readRefused(*real) ? -1 : ::open(real->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = errno;
        return Unreadable::Refused;
    }
    ::close(fd);
    return std::nullopt;
}

bool createEmpty(std::string_view devicePath) { return File::open(devicePath, File::Mode::Write) != nullptr; }

bool remove(std::string_view devicePath) {
    auto real = resolveSaved(devicePath);
    if (!real || checkStep(WriteStep::Remove, *real) != Fault::None) return false;
    if (::unlink(real->c_str()) != 0) return false;
    syncFolder(real->parent_path());
    return true;
}

bool rename(std::string_view fromDevicePath, std::string_view toDevicePath) {
    auto from = resolveSaved(fromDevicePath);
    if (!from) return false;
    auto to = resolveForWrite(toDevicePath);
    if (!to || checkStep(WriteStep::Rename, *to) != Fault::None) return false;
    if (::rename(from->c_str(), to->c_str()) != 0) return false;
    // Only the destination folder is synced.
    syncFolder(to->parent_path());
    return true;
}

namespace {

// replaceFile's temporary beside `name`: "." + name + "." + the six characters mkstemp picks.
constexpr std::size_t kTempTail = 7;

// For "save.dat" this gives ".save.dat.XXXXXX"; kTempTail counts the dot and the six characters.
std::string temporaryName(const stdfs::path& target) { return "." + target.filename().string() + ".XXXXXX"; }

struct FullDisk {
    std::mutex mutex;
    std::function<void(const stdfs::path& folder)> handler;
};

FullDisk& fullDisk() {
    static FullDisk state;
    return state;
}

// A step of replaceFile failed with errno set: a disk out of room goes to the handler, once, before
// the step's own line (errno is kept for it).
void noteFailure(const stdfs::path& folder) {
    const int error = errno;
    if (error == ENOSPC) {
        std::function<void(const stdfs::path&)> handler;
        {
            std::lock_guard lock(fullDisk().mutex);
            // exchange clears the handler, so it runs at most once until it is set again.
            handler = std::exchange(fullDisk().handler, nullptr);
        }
        if (handler) handler(folder);
    }
    // errno is restored because the handler may change it, and callers print strerror(errno)
    // afterwards.
    errno = error;
}

}  // namespace

namespace {

std::vector<std::string> savedNames(std::string_view devicePath, bool filesOnly) {
    std::vector<std::string> names;
    auto folder = savedFolderOf(devicePath);
    if (!folder) return names;
    std::error_code ec;
    // The error_code form stops at the first error and keeps the names gathered so far.
    for (stdfs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec))
        if (!filesOnly || it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    return names;
}

}  // namespace

std::vector<std::string> savedFileNames(std::string_view devicePath) { return savedNames(devicePath, true); }

std::vector<std::string> savedEntryNames(std::string_view devicePath) { return savedNames(devicePath, false); }

int removeLeftoverTemporaries(std::string_view devicePath, const std::function<bool(std::string_view name)>& owned) {
    auto folder = savedFolderOf(devicePath);
    if (!folder) return 0;
    std::vector<stdfs::path> stale;
    std::error_code ec;
    for (stdfs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // For ".save.dat.a1B2c3" (16 characters), index 16 - 7 = 9 is the dot, and the base name
        // is substr(1, 8), "save.dat". The shortest match is 9 characters.
        if (name.size() < 2 + kTempTail || name[0] != '.' || name[name.size() - kTempTail] != '.') continue;
        if (!it->is_regular_file(ec)) continue;
        if (owned(std::string_view(name).substr(1, name.size() - 1 - kTempTail))) stale.push_back(it->path());
    }
    int removed = 0;
    for (const stdfs::path& path : stale) {
        // A file whose removal faults or fails is skipped without a log line.
        if (checkStep(WriteStep::Remove, path) != Fault::None || ::unlink(path.c_str()) != 0) continue;
        mrc_log("fs: removed %s, left by an interrupted save", path.c_str());
        ++removed;
    }
    // The folder is synced once, and only when something was removed.
    if (removed) syncFolder(*folder);
    return removed;
}

bool replaceFile(std::string_view devicePath, const void* data, std::size_t size) {
    auto target = resolveForWrite(devicePath);
    if (!target) return false;
    stdfs::path folder = target->parent_path();
    // An Open fault comes before any temporary exists, so there is nothing to clean up.
    if (checkStep(WriteStep::Open, *target) != Fault::None) return false;
    std::string temp = (folder / temporaryName(*target)).string();
    // mkstemp rewrites the X's in temp's buffer, so temp then names the file it made.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        noteFailure(folder);
        mrc_logOnce("fs: cannot create a file beside", "fs: cannot create a file beside %s: %s", target->c_str(), std::strerror(errno));
        return false;
    }
    // Closes the descriptor if it is still open, unlinks the temporary when asked, and always
    // returns false.
    auto fail = [&](bool removeTemp) {
        if (fd >= 0) ::close(fd);
        if (removeTemp) ::unlink(temp.c_str());
        return false;
    };
    // A file replaced keeps its permissions (mkstemp's are the owner's alone); a new one has those.
    if (struct stat st {}; ::stat(target->c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                           ::fchmod(fd, st.st_mode & 07777) != 0) {
        mrc_logOnce("fs: cannot keep the permissions of", "fs: cannot keep the permissions of %s: %s", target->c_str(),
                    std::strerror(errno));
        return fail(true);
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    switch (checkStep(WriteStep::Write, temp)) {
        case Fault::None: break;
        case Fault::Fail: return fail(true);
        // Crash writes half and keeps the temporary, as an interrupted save would.
        case Fault::Crash: writeAll(fd, bytes, size / 2); return fail(false);
    }
    if (!writeAll(fd, bytes, size)) {
        noteFailure(folder);
        mrc_logOnce("fs: cannot write", "fs: cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return fail(true);
    }
    // A Fail fault removes the temporary. A Crash fault leaves the complete, unsynced temporary in
    // place.
    if (Fault f = checkStep(WriteStep::Sync, temp); f != Fault::None) return fail(f == Fault::Fail);
    {
        BlockingRegion blocking;
        if (::fsync(fd) != 0) {
            noteFailure(folder);
            mrc_logOnce("fs: cannot sync", "fs: cannot sync %s: %s", temp.c_str(), std::strerror(errno));
            return fail(true);
        }
    }
    bool closed = ::close(fd) == 0;
    // fd is cleared before the check so that fail never closes it a second time.
    fd = -1;
    if (!closed) {
        noteFailure(folder);
        // A failed close removes the temporary and writes no log line of its own.
        return fail(true);
    }
    // Here a Crash leaves a synced temporary beside an untouched target.
    if (Fault f = checkStep(WriteStep::Rename, *target); f != Fault::None) return fail(f == Fault::Fail);
    // rename replaces the target in one step, so a reader sees either the old content or the new,
    // whole.
    if (::rename(temp.c_str(), target->c_str()) != 0) {
        noteFailure(folder);
        mrc_logOnce("fs: cannot replace", "fs: cannot replace %s: %s", target->c_str(), std::strerror(errno));
        return fail(true);
    }
    BlockingRegion blocking;
    // A failed folder sync is not reported; the save still counts as done.
    syncFolder(folder);
    return true;
}

void setFullDiskHandler(std::function<void(const stdfs::path& folder)> handler) {
    std::lock_guard lock(fullDisk().mutex);
    fullDisk().handler = std::move(handler);
}

// ---- Fault injection --------------------------------------------------------------------------

void setFaultHook(FaultHook hook) {
    std::lock_guard lock(faults().mutex);
    faults().hook = std::move(hook);
}

void setReadFaultHook(ReadFaultHook hook) {
    std::lock_guard lock(faults().mutex);
    faults().readHook = std::move(hook);
}

// The first n steps pass and the next one returns fault; n = 0 faults the very next step.
void failWriteStep(int n, Fault fault) {
    std::lock_guard lock(faults().mutex);
    faults().countdown = n;
    faults().pending = fault;
}

void killAtWriteStep(int n) {
    std::lock_guard lock(faults().mutex);
    faults().killCountdown = n;
}

int writeStepsTaken() {
    std::lock_guard lock(faults().mutex);
    return faults().steps;
}

void clearFaults() {
    std::lock_guard lock(faults().mutex);
    faults().hook = nullptr;
    faults().readHook = nullptr;
    faults().countdown = -1;
    faults().pending = Fault::None;
    faults().killCountdown = -1;
    // The step count restarts at zero along with the hooks and countdowns.
    faults().steps = 0;
}

}  // namespace host::fs
