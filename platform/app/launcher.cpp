/*
 * Reads the command line into launch options, checks every file and folder those options name,
 * then sets up logging, saves, scripted input, frame hashes and the clock before handing the shell
 * options to WinMain. parseCommandLine matches arguments against the kOptions table, which also
 * drives usageText. veltranoMain then checks paths in a fixed order, so a bad path returns exit
 * code 2 and an unusable archive code 3 before any window or runtime starts. checkDataArchive
 * walks the archive's big-endian index with IndexReader so that a truncated file is refused up
 * front. The save folder check decides whether a "nothing will be saved" line is logged at once or
 * a full-disk handler is installed for later.
 */
#include "platform/app/launcher.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "host/core/clock.h"
#include "host/core/log_sinks.h"
#include "host/fs/file.h"
#include "host/fs/paths.h"
#include "host/window/instance_lock.h"
#include "platform/io/archive_index.h"
#include "platform/io/files.h"
#include "runtime/core/data_faults.h"

namespace mrc {

namespace {

namespace fs = std::filesystem;

// Upper bound for --fixed-step, enforced through positiveNumber: values from 1 to 60000 are
// accepted.
constexpr uint64_t kMaxFixedStepMs = 60000;
// 2026-01-01 00:00:00 UTC.
constexpr int64_t kFixedStepWallClockStart = 1767225600000;
// Looked up inside the data folder, both by checkDataArchive and for setDataArchiveName.
constexpr const char* kArchiveName = "data.bar";

// One row of the option table. Adding an option needs a row here and a branch in parseCommandLine,
// or the option parses but does nothing.
struct OptionSpec {
    const char* name;
    const char* value;  // null for a switch; one word per value ("N FILE": two)
    const char* help;
};

// The row order is the order of the --help output. Names must match exactly; "-h" is the only
// alias. A help text may contain %SAVE%, which usageText fills in.
constexpr OptionSpec kOptions[] = {
    {"--data", "DIR", "folder holding data.bar (default: ./data)"},
    {"--save-dir", "DIR", "writable folder for the record stores (default: %SAVE%)"},
    {"--headless", nullptr, "run without a window (frames kept in memory)"},
    {"--display", "MODE", "how frames reach the window, the same picture either way: gdi (default) paints into the game's own frame buffer, which is scaled onto the window; ddraw paints straight into the window's back surface; auto tries ddraw, then gdi"},
    {"--frames", "N", "exit after N frames"},
    {"--screenshot", "FILE", "write the last frame as PNG on exit"},
    {"--screenshot-at", "N FILE", "write frame N as PNG as it is presented: the same picture as --screenshot FILE with --frames N; once per frame wanted, in one run (a frame the run does not reach fails it)"},
    {"--input", "FILE", "scripted input events (format in host/window/script.h)"},
    {"--fixed-step", "MS", "the clock starts at 0 and moves MS milliseconds per presented frame, with no pacing sleep: a run repeats exactly (the sound is mixed for each frame's time, not played)"},
    {"--record-audio", "FILE", "with --fixed-step: the sound is mixed for each presented frame's time instead of played, and written to FILE (WAV, 16-bit stereo, 44100 Hz)"},
    {"--frame-hashes", "FILE", "write \"N HASH\" for every presented frame N (HASH: 64 bits in hex)"},
    {"--trace-states", nullptr, "log a line at each change of the game's state"},
    {"--trace-reads", nullptr, "log a line for each entry of a resource pack read"},
    {"--log", "FILE", "append the log to FILE instead of standard error"},
    {"--quiet", nullptr, "no log on standard error (errors still show)"},
    {"--verbose", nullptr, "also the system's own lines on standard error (start-up and shut-down, a failure's repeats, what the data leaves out); --log FILE always has them"},
    {"--help", nullptr, "this text"},
    {"--version", nullptr, "the version"},
};

// A linear search that returns nullptr for an unknown name, which parseCommandLine reports as an
// unknown option.
const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// A variable that is unset and one set to an empty string both count as absent, so DISPLAY= alone
// means no display.
bool nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Case-insensitive, so "DDraw" gives u"DDRAW". Any other word gives nullopt, which the caller
// turns into a usage error.
std::optional<std::u16string> displayType(std::string_view mode) {
    std::string lower = host::fs::asciiLower(mode);
    if (lower == "gdi") return u"GDI";
    if (lower == "ddraw") return u"DDRAW";
    if (lower == "auto") return u"AUTO";
    return std::nullopt;
}

// A positive decimal number up to `max`.
std::optional<uint64_t> positiveNumber(const std::string& text, uint64_t max) {
    // The digit check refuses signs, blanks and hex before from_chars, which on its own would stop
    // quietly at the first non-digit.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars reports values beyond uint64 as an error. "0" fails n == 0, and "60001" with max
    // 60000 fails n > max.
    if (ec != std::errc() || end != text.data() + text.size() || n == 0 || n > max) return std::nullopt;
    return n;
}

// `dir`/`name` as the user would write it: no "./" added, no doubled separator.
std::string joinAsGiven(const std::string& dir, const char* name) {
    // An empty dir gives the bare name, relative to the current directory. "data" and "data/" both
    // give "data/" + name.
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string reasonOf(int error) { return std::strerror(error); }

// "" when the file can be created or appended to (a file made only for the check is removed).
std::string checkWritableFile(const std::string& path) {
    std::error_code ec;
    // Errors from the filesystem queries land in ec and count as false, so such a path falls
    // through to fopen, whose errno gives the reason.
    if (fs::is_directory(path, ec)) return "it is a folder";
    bool existed = fs::exists(path, ec);
    // "ab" creates the file or opens it without truncating, so an existing log or screenshot keeps
    // its bytes through the check.
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return reasonOf(errno);
    std::fclose(f);
    // Only a file that this check created is removed. A file that existed before is left as it
    // was, since nothing was written to it.
    if (!existed) fs::remove(path, ec);
    return "";
}

// Why a save cannot be written, as the line about the save folder ends.
std::string writeFailure(const char* what, int error) {
    // ENOSPC is special-cased so the line reads "the save folder X is full". Any other error
    // gives, for example, "cannot be created: Permission denied".
    return error == ENOSPC ? "is full" : std::string(what) + ": " + reasonOf(error);
}

// "" when the folder exists or can be made, and a file can be written in it. A byte is written,
// as a save would write it, into a file of the check's own whose name goes at once (a crash leaves
// nothing): permissions alone pass a full file system. The saves there are never touched.
std::string checkWritableFolder(const std::string& dir) {
    std::error_code ec;
    // create_directories reports no error when the folder already exists, so only a real failure
    // returns here.
    fs::create_directories(dir, ec);
    if (ec) return writeFailure("cannot be created", ec.value());
    if (!fs::is_directory(dir, ec)) return "is not a folder";
    // mkstemp needs the name to end in six X characters and rewrites them in place, which is why
    // the string is non-const and passed by data().
    std::string probe = joinAsGiven(dir, ".veltrano-write-check-XXXXXX");
    // mkstemp creates the file exclusively, so it never opens an existing save.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return writeFailure("cannot be written", errno);
    ::unlink(probe.c_str());
    const char byte = 0;
    // The descriptor still refers to the unlinked file, so this write tests for free space while
    // no name is left on disk.
    int error = ::write(fd, &byte, 1) == 1 ? 0 : errno;
    // close can report a write error that was deferred. An error from write comes first and is not
    // overwritten.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? "" : writeFailure("cannot be written", error);
}

// Big-endian fields of the archive index; any short read marks the reader as cut.
class IndexReader {
public:
    explicit IndexReader(std::ifstream& in) : m_in(in) {}
    bool read(uint8_t* out, std::size_t n) {
        m_in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
        return static_cast<std::size_t>(m_in.gcount()) == n;
    }
    // bytes must be 2 or 4, the size of the buffer. Two bytes FF FE read as -2; four bytes 00 00
    // 01 00 read as 256.
    std::optional<int64_t> be(int bytes) {
        uint8_t b[4] = {};
        if (!read(b, std::size_t(bytes))) return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | b[i];
        // Sign extension turns a field with its top bit set into a negative number, which
        // checkDataArchive then reports as a declared negative count, offset or size.
        return bytes == 2 ? int64_t(int16_t(v)) : int64_t(int32_t(v));
    }

private:
    std::ifstream& m_in;
};

// An entry's name for a message line: printable ASCII as it is, any other unit as \uXXXX.
std::string asciiOf(std::u16string_view name) {
    std::string out;
    for (char16_t c : name) {
        if (c >= 0x20 && c < 0x7F && c != u'\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[16];
            // Each UTF-16 unit is escaped on its own, so a surrogate pair becomes two escapes.
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    return out;
}

// `text` broken at blanks into lines of at most kHelpWidth columns, those after the first
// indented by `indent`; a word longer than a line stands alone.
std::string wrapped(const std::string& text, std::size_t indent) {
    constexpr std::size_t kHelpWidth = 100;
    std::string out;
    // The column starts at indent because the caller has already written that many columns before
    // the first word.
    std::size_t column = indent, start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t length = end - start;
        // column > indent means a word is already on this line, so the first word of a line never
        // breaks or gets a leading blank. With indent 26, column 95 and a 6-letter word, 95 + 1 +
        // 6 = 102 > 100, so the word starts a new line.
        if (column > indent && column + 1 + length > kHelpWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out.append(text, start, length);
        column += length;
        start = end + 1;
    }
    return out;
}

}  // namespace

std::function<void(uint64_t frame, uint64_t hash)> frameHashWriter(std::shared_ptr<FILE> file) {
    // The lambda holds the shared_ptr, so the FILE stays open while any copy of the function
    // lives, even after veltranoMain's own pointer is gone.
    return [file = std::move(file)](uint64_t frame, uint64_t hash) {
        std::fprintf(file.get(), "%llu %016llx\n", static_cast<unsigned long long>(frame),
                     static_cast<unsigned long long>(hash));
        // Flushed on every line so the file holds every frame up to the last one presented, even
        // if the process ends abruptly. Frame 7 with hash 0xabc is written as "7
        // 0000000000000abc".
        std::fflush(file.get());
    };
}

// parseCommandLine uses this only when --headless is absent, to choose between a window and a
// headless run.
bool displayAvailable() { return nonEmptyEnv("DISPLAY") || nonEmptyEnv("WAYLAND_DISPLAY"); }

std::string usageText() {
    std::string text = "Usage: veltrano [options]   (--opt VALUE or --opt=VALUE)\n\n";
    for (const OptionSpec& o : kOptions) {
        std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
        // Pads the name column to at least 26 characters, with one blank always after it. A longer
        // name pushes its help right, and wrapped continues the help at that same column.
        left.resize(std::max<std::size_t>(left.size() + 1, 26), ' ');
        std::string help = o.help;
        if (std::size_t at = help.find("%SAVE%"); at != std::string::npos)
            help.replace(at, 6, host::fs::defaultSaveFolder().string());
        text += left + wrapped(help, left.size()) + "\n";
    }
    text += "\nWithout --headless the game opens a window when there is a display ($DISPLAY or\n"
            "$WAYLAND_DISPLAY), and runs headless otherwise. One window run at a time: a second one\n"
            "brings the first to the front and exits; its lock is in " +
            host::defaultRuntimeDir() +
            ".\n"
            "Headless runs take no lock.\n"
            "\n"
            "Keys: arrows; Enter (fire); F1, F2 (soft keys); 0-9 and the numpad; * or F8; # or F9;\n"
            "F6, F7 (volume); Escape, Home, F3, F4 (the system's: the game steps aside). The mouse is\n"
            "the pen. Closing the window, Ctrl+C or SIGTERM end the run.\n"
            "\n"
            "Exit codes: 0 done; 1 the run failed (window, display or runtime could not start, the\n"
            "game stopped on an exception it did not handle, a screenshot or the sound recording could\n"
            "not be written, a frame of --screenshot-at never came, the input script stalled, or an\n"
            "entry of data.bar could no longer be read); 2 bad command line, or a file it names cannot\n"
            "be used; 3 the data cannot be used: no data.bar in the data folder, its index cannot be\n"
            "read, it is cut short, or the game met an entry it cannot go on without (named on\n"
            "standard error); 4 another window run is running.\n";
    return text;
}

// Stops at the first problem, with error set and nullopt returned, and never looks at later
// arguments. A repeated single-value option keeps its last value; --screenshot-at accumulates.
std::optional<LaunchOptions> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    LaunchOptions o;
    bool headless = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::optional<std::string> inlineValue;
        // Only arguments starting with "--" are split, at the first '=': "--log=a=b" logs to
        // "a=b".
        if (std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = a.substr(eq + 1);
            a.resize(eq);
        }
        // "-h" is the only short form; any other single-dash word is an unknown option.
        const OptionSpec* spec = a == "-h" ? findOption("--help") : findOption(a);
        if (!spec) {
            error = "unknown option " + a + " (try --help)";
            return std::nullopt;
        }
        // The values: the first may be inline, the others follow.
        std::vector<std::string> values;
        if (spec->value) {
            // The number of values is one more than the blanks in the value word: "N FILE" wants
            // 2.
            const std::size_t wanted = std::size_t(std::count(spec->value, spec->value + std::strlen(spec->value), ' ')) + 1;
            if (inlineValue) values.push_back(*inlineValue);
            while (values.size() < wanted && i + 1 < args.size()) values.push_back(args[++i]);
            if (values.size() < wanted) {
                error = a + (wanted == 1 ? " needs a value (" : " needs " + std::to_string(wanted) + " values (") +
                        spec->value + ")";
                return std::nullopt;
            }
        } else if (inlineValue) {
            error = a + " takes no value";
            return std::nullopt;
        }
        // Only --screenshot-at reads a second value, values[1], which the count check above
        // guarantees.
        const std::string v = values.empty() ? "" : values.front();
        const std::string_view name = spec->name;
        if (name == "--help") {
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        } else if (name == "--headless") {
            headless = true;
        } else if (name == "--quiet") {
            o.quiet = true;
        } else if (name == "--verbose") {
            o.verbose = true;
        } else if (name == "--trace-states") {
            o.traceStates = true;
        } else if (name == "--trace-reads") {
            o.traceReads = true;
        } else if (std::find(values.begin(), values.end(), "") != values.end()) {
            error = a + " needs a value (" + spec->value + "), not an empty one";
            return std::nullopt;
        } else if (name == "--data") {
            o.dataDir = v;
        } else if (name == "--save-dir") {
            o.saveDir = v;
        } else if (name == "--display") {
            std::optional<std::u16string> type = displayType(v);
            if (!type) {
                error = "--display takes gdi, ddraw or auto, not \"" + v + "\"";
                return std::nullopt;
            }
            o.shell.displayType = *type;
        } else if (name == "--frames") {
            std::optional<uint64_t> n = positiveNumber(v, UINT64_MAX);
            if (!n) {
                error = "--frames takes a positive number, not \"" + v + "\"";
                return std::nullopt;
            }
            o.shell.frameLimit = *n;
        } else if (name == "--screenshot") {
            o.shell.screenshotPath = v;
        } else if (name == "--screenshot-at") {
            std::optional<uint64_t> n = positiveNumber(v, UINT64_MAX);
            if (!n) {
                error = "--screenshot-at takes a positive frame number, not \"" + v + "\"";
                return std::nullopt;
            }
            o.shell.frameShots.push_back({*n, values[1]});
        } else if (name == "--input") {
            o.inputFile = v;
        } else if (name == "--log") {
            o.logFile = v;
        } else if (name == "--fixed-step") {
            std::optional<uint64_t> n = positiveNumber(v, kMaxFixedStepMs);
            if (!n) {
                error = "--fixed-step takes milliseconds from 1 to " + std::to_string(kMaxFixedStepMs) + ", not \"" + v +
                        "\"";
                return std::nullopt;
            }
            // The value is at most kMaxFixedStepMs, so it fits in 32 bits.
            o.fixedStepMs = static_cast<uint32_t>(*n);
        } else if (name == "--frame-hashes") {
            o.frameHashesFile = v;
        } else if (name == "--record-audio") {
            o.shell.audioRecordPath = v;
        }
    }
    // Checked after the loop so the order of --frames and --screenshot-at does not matter. A
    // frameLimit of 0 means no limit, so nothing is checked then.
    for (const FrameShot& shot : o.shell.frameShots) {
        if (o.shell.frameLimit != 0 && shot.frame > o.shell.frameLimit) {
            error = "--screenshot-at " + std::to_string(shot.frame) + " is after the run's last frame (--frames " +
                    std::to_string(o.shell.frameLimit) + ")";
            return std::nullopt;
        }
    }
    if (!o.shell.audioRecordPath.empty() && o.fixedStepMs == 0) {
        error = "--record-audio needs --fixed-step (the sound is recorded as the frames pace it)";
        return std::nullopt;
    }
    // Set from --fixed-step alone, whether or not the sound is recorded.
    o.shell.audioPacedByFrames = o.fixedStepMs != 0;
    if (headless) {
        o.shell.backend = host::Backend::Headless;
    } else {
        o.shell.backend = displayAvailable() ? host::Backend::Sdl : host::Backend::Headless;
        // Marks that the launcher chose the backend rather than --headless, so veltranoMain can
        // log the fallback to headless.
        o.shell.backendChosen = true;
    }
    return o;
}

// Returns "" when the archive is usable, else a message for exit code 3. Only the index is read
// here; the entries' bytes are not.
std::string checkDataArchive(const std::string& dataDir) {
    const std::string archive = joinAsGiven(dataDir, kArchiveName);
    std::error_code ec;
    // An error from exists lands in ec and counts as a missing folder.
    if (!fs::exists(dataDir, ec)) return "the data folder " + dataDir + " does not exist (give it with --data DIR)";
    if (!fs::is_regular_file(archive, ec)) {
        if (fs::is_directory(archive, ec)) return archive + " is a folder, not the data file";
        if (fs::exists(archive, ec)) return archive + " is not a file";
        return "no " + std::string(kArchiveName) + " in the data folder " + dataDir + " (give it with --data DIR)";
    }
    std::ifstream in(archive, std::ios::binary);
    if (!in) return "cannot read " + archive + ": " + reasonOf(errno);
    const std::string unreadable = "the index of " + archive + " cannot be read: ";
    IndexReader reader(in);
    // The index opens with a 2-byte signed entry count.
    std::optional<int64_t> count = reader.be(2);
    if (!count) return unreadable + "the file is too short";
    if (*count < 0) return unreadable + "it declares " + std::to_string(*count) + " entries";
    // Each entry's end is compared against this size. If file_size fails, ec is set and the run
    // stops on the next line.
    const auto fileSize = static_cast<int64_t>(fs::file_size(archive, ec));
    if (ec) return "cannot read " + archive + ": " + ec.message();
    for (int64_t i = 0; i < *count; ++i) {
        std::optional<int64_t> length = reader.be(2);
        // The length is cast back through uint16, so a field of FF FF means 65535 name bytes
        // rather than -1.
        std::vector<uint8_t> name(length ? std::size_t(uint16_t(*length)) : 0);
        std::optional<int64_t> offset, size;
        // Each field is read only if the one before it succeeded, and size is set only when all of
        // them did, so the !size check below covers a cut at any field.
        if (length && reader.read(name.data(), name.size()) && (offset = reader.be(4))) size = reader.be(4);
        const std::string entry = "entry " + std::to_string(i + 1) + " of " + std::to_string(*count);
        if (!size) return unreadable + "it ends in " + entry;
        // Names are in modified UTF-8 and decoded as io::decodeModifiedUtf8 defines it.
        std::optional<std::u16string> decoded = io::decodeModifiedUtf8(name.data(), name.size());
        if (!decoded) return unreadable + "the name of entry " + std::to_string(i + 1) + " is malformed";
        // An entry cut short would fail only when the game first reads it, deep in a run (a blank
        // screen, a flood of null references): a cut archive is refused here, at its first such entry.
        if (*offset < 0 || *size < 0 || *offset + *size > fileSize) {
            const std::string named = entry + " (" + asciiOf(*decoded) + ")";
            // Offsets and sizes are 32-bit values held in int64, so their sum cannot overflow.
            // Offset 100 with size 50 in a 120-byte file ends at byte 150, so the file is reported
            // as cut short.
            if (*offset < 0 || *size < 0)
                return "the index of " + archive + " is damaged: " + named + " has offset " + std::to_string(*offset) +
                       " and size " + std::to_string(*size);
            return archive + " is cut short: " + named + " runs past its end (bytes " + std::to_string(*offset) +
                   " to " + std::to_string(*offset + *size) + " of a file of " + std::to_string(fileSize) + ")";
        }
    }
    return "";
}

int veltranoMain(int argc, char** argv) {
    // argv[0] is skipped; an argc of 0 gives an empty argument list.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Every early failure prints "veltrano: " plus the line on standard error and returns the
    // given exit code.
    auto fail = [](int code, const std::string& line) {
        std::fprintf(stderr, "veltrano: %s\n", line.c_str());
        return code;
    };
    std::string error;
    std::optional<LaunchOptions> options = parseCommandLine(args, error);
    if (!options) return fail(kExitUsage, error);
    // --help and --version return before any path is checked, so "--help --log /missing/x" still
    // prints the help.
    if (options->help) {
        std::fputs(usageText().c_str(), stdout);
        return kExitOk;
    }
    if (options->version) {
        std::printf("veltrano %s\n", kVersion);
        return kExitOk;
    }

    // The files the command line names, before anything runs.
    if (!options->logFile.empty()) {
        // Each named output is checked before anything runs, so a bad path fails with exit code 2
        // rather than deep in a run.
        if (std::string why = checkWritableFile(options->logFile); !why.empty())
            return fail(kExitUsage, "cannot write the log " + options->logFile + ": " + why);
    }
    if (!options->shell.screenshotPath.empty()) {
        if (std::string why = checkWritableFile(options->shell.screenshotPath); !why.empty())
            return fail(kExitUsage, "cannot write the screenshot " + options->shell.screenshotPath + ": " + why);
    }
    for (const FrameShot& shot : options->shell.frameShots) {
        if (std::string why = checkWritableFile(shot.path); !why.empty())
            return fail(kExitUsage, "cannot write the screenshot " + shot.path + ": " + why);
    }
    if (!options->shell.audioRecordPath.empty()) {
        if (std::string why = checkWritableFile(options->shell.audioRecordPath); !why.empty())
            return fail(kExitUsage, "cannot write the sound recording " + options->shell.audioRecordPath + ": " + why);
    }
    if (!options->inputFile.empty()) {
        std::error_code ec;
        if (!fs::is_regular_file(options->inputFile, ec)) {
            std::string why = fs::is_directory(options->inputFile, ec) ? "it is a folder"
                              : fs::exists(options->inputFile, ec)  ? "it is not a file"
                                                                     : "no such file";
            return fail(kExitUsage, "cannot read the input script " + options->inputFile + ": " + why);
        }
        // After the type checks, access tests read permission, so an unreadable script also fails
        // with exit code 2.
        if (::access(options->inputFile.c_str(), R_OK) != 0)
            return fail(kExitUsage, "cannot read the input script " + options->inputFile + ": " + reasonOf(errno));
    }
    std::shared_ptr<FILE> hashes;
    if (!options->frameHashesFile.empty()) {
        // The hash file is opened with "w", which truncates it now, before the data check. A run
        // that then fails on its data leaves an empty hash file.
        hashes.reset(std::fopen(options->frameHashesFile.c_str(), "w"), [](FILE* f) {
            if (f) std::fclose(f);
        });
        if (!hashes)
            return fail(kExitUsage, "cannot write the frame hashes " + options->frameHashesFile + ": " + reasonOf(errno));
    }
    // Only a bad archive gives kExitNoData. An unusable save folder does not stop the run.
    if (std::string why = checkDataArchive(options->dataDir); !why.empty()) return fail(kExitNoData, why);
    // What an earlier launch in this process said of its save folder is not this one's.
    host::forgetKindsAsDebug();
    setDataArchiveName(joinAsGiven(options->dataDir, kArchiveName));
    const std::string saveDir =
        options->saveDir.empty() ? host::fs::defaultSaveFolder().string() : options->saveDir;
    // Checked now but reported only after the log is set up, so the line also lands in the log
    // file.
    const std::string unusableSaves = checkWritableFolder(saveDir);
    // Log lines reach standard error only when neither --quiet nor --log is given.
    const bool echo = !options->quiet && options->logFile.empty();
    // Each layer that writes a save then fails in its own words: the line says it all.
    const auto sayNothingSaved = [saveDir, echo](const std::string& why) {
        for (const char* kind : {"fs: ", "record store: ", "saves: "}) host::sayKindsAsDebug(kind);
        const std::string line = "veltrano: the save folder " + saveDir + " " + why + "; nothing will be saved";
        // On standard error whatever the log's options, and in the log file beside the lines it explains.
        if (!echo) std::fprintf(stderr, "%s\n", line.c_str());
        mrc_log("%s", line.c_str());
    };

    // The log: standard error unless --log or --quiet; its debug lines there only with --verbose.
    host::setLogEcho(echo);
    host::setLogVerbose(options->verbose);
    // setLogFile runs after the echo and verbose settings. It can still fail even though the log
    // file was checked writable above.
    if (!options->logFile.empty() && !host::setLogFile(options->logFile))
        return fail(kExitUsage, "cannot write the log " + options->logFile + ": " + reasonOf(errno));
    // An unusable folder is reported once, now. A usable one gets a handler, so a disk that fills
    // later is reported when a save hits it.
    if (!unusableSaves.empty()) {
        sayNothingSaved(unusableSaves);
    } else {
        // A disk with room for the check but not for the saves, or one that fills during the run.
        host::fs::setFullDiskHandler([sayNothingSaved](const std::filesystem::path&) { sayNothingSaved("is full"); });
    }
    if (!options->inputFile.empty()) {
        // The file was checked readable above; a script that still fails to load gives exit code
        // 2.
        options->shell.script = host::ScriptedInput::load(options->inputFile);
        if (!options->shell.script) return fail(kExitUsage, "cannot read the input script " + options->inputFile);
    }
    if (hashes) {
        options->shell.frameHashSink = frameHashWriter(hashes);
    }
    host::setTraceStates(options->traceStates);
    host::setTraceReads(options->traceReads);
    // A fixed clock start gives the game a fixed random seed; the wall clock stands at a fixed date
    // and moves with the frames too. They live until the process ends.
    std::optional<host::ManualClock> clock;
    // Both clocks exist only with --fixed-step. They stay alive while WinMain runs.
    std::optional<host::ManualWallClock> wallClock;
    if (options->fixedStepMs != 0) {
        // The clock starts at 0 and moves by the step on each presented frame, so a run repeats
        // exactly.
        clock.emplace(0);
        clock->setFrameStep(options->fixedStepMs);
        wallClock.emplace(kFixedStepWallClockStart);
    }

    // Runs only after every check above has passed, with the save folder resolved by then.
    platform::initFiles(options->dataDir, saveDir);
    // Logged only when the launcher fell back for lack of a display, not when --headless was asked
    // for.
    if (options->shell.backendChosen && options->shell.backend == host::Backend::Headless)
        mrc_log("veltrano: no display to open a window on; running headless");
    // WinMain's return value becomes the process exit code.
    return WinMain(options->shell);
}

}  // namespace mrc
