// Runs an executable as a child process with a changed environment, its standard output and error
// going to a file (or its error to a second file), in a given working folder; waits for it until
// it ends or hangs, or signals it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

// Environment changes: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// When a child that has not ended counts as hung, judged by its own progress rather than by the
// processor time it uses: nothing it writes (its output, and the file its --frame-hashes names,
// which grows a line per frame presented) has grown for `stalled`; or, as a backstop, it has run
// for `overall` since it started. A child asleep for ever while another of its threads wakes on timed waits
// keeps using the processor, and a spinning one uses all it gets, but neither writes; a loaded
// machine slows a healthy child, but it keeps writing.
struct HangLimits {
    std::chrono::milliseconds stalled;
    std::chrono::milliseconds overall;
};

// Which limit a hung child reached.
enum class Hang { Stalled, Overran };

inline std::ostream& operator<<(std::ostream& out, Hang hang) {
    return out << (hang == Hang::Stalled ? "stalled" : "overran");
}

class ChildProcess {
public:
    // errors: "" for standard error into `output` too; workingDir: "" for the test's own.
    ChildProcess(const std::string& executable, const std::vector<std::string>& args, const EnvChanges& env,
                 const std::filesystem::path& output, const std::filesystem::path& errors = {},
                 const std::filesystem::path& workingDir = {})
        : m_output(output), m_errors(errors), m_frames(framesFile(args, workingDir)) {
        std::vector<std::string> argStrings{executable};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            std::string name = entry.substr(0, entry.find('='));
            if (!env.count(name)) envStrings.push_back(entry);
        }
        for (const auto& [name, value] : env)
            if (value) envStrings.push_back(name + "=" + *value);
        // Everything the child needs is built before fork: after it only exec follows.
        std::vector<char*> argv, envp;
        for (auto& s : argStrings) argv.push_back(s.data());
        argv.push_back(nullptr);
        for (auto& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
        const std::string dir = workingDir.string();
        int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
        int errorFd = errors.empty() ? fd : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (errorFd < 0) {
            ::close(fd);
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::dup2(fd, 1) < 0 || ::dup2(errorFd, 2) < 0) ::_exit(126);
            if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(125);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(fd);
        if (errorFd != fd) ::close(errorFd);
    }
    ~ChildProcess() {
        if (m_pid > 0 && !m_exitCode) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }

    // The exit code (128 + n for a signal n), or nullopt once the child hangs (hang() says how).
    std::optional<int> wait(HangLimits limits) {
        if (!started()) return std::nullopt;
        Progress progress(*this);
        for (;;) {
            if (ended()) return m_exitCode;
            if (progress.hung(limits)) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // The limit the last wait found the child past; nullopt while none has.
    std::optional<Hang> hang() const { return m_hang; }

    void signal(int sig) {
        if (m_pid > 0 && !m_exitCode) ::kill(m_pid, sig);
    }

    // Standard output, and standard error unless it has a file of its own.
    std::string output() const { return read(m_output); }
    // Standard error when it has a file of its own.
    std::string errors() const { return m_errors.empty() ? std::string() : read(m_errors); }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(output());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    // Waits until the output holds a line containing `needle`; false when the child ends or
    // hangs first.
    bool waitForLine(const std::string& needle, HangLimits limits) {
        if (!started()) return false;
        Progress progress(*this);
        for (;;) {
            if (output().find(needle) != std::string::npos) return true;
            if (ended()) return output().find(needle) != std::string::npos;
            if (progress.hung(limits)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    // Whether the child has ended (its exit code kept).
    bool ended() {
        if (m_exitCode) return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    // The file named by the last --frame-hashes of `args` (either option form), taken from
    // `workingDir` when relative; "" when none is named.
    static std::filesystem::path framesFile(const std::vector<std::string>& args,
                                            const std::filesystem::path& workingDir) {
        static const std::string option = "--frame-hashes";
        std::filesystem::path file;
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == option && i + 1 < args.size())
                file = args[++i];
            else if (args[i].rfind(option + "=", 0) == 0)
                file = args[i].substr(option.size() + 1);
        }
        if (file.empty() || file.is_absolute()) return file;
        return (workingDir.empty() ? std::filesystem::current_path() : workingDir) / file;
    }

    // How much the child has written: its output, its errors and its frames.
    uintmax_t written() const {
        uintmax_t total = 0;
        for (const std::filesystem::path* file : {&m_output, &m_errors, &m_frames}) {
            std::error_code ec;
            if (file->empty()) continue;
            const uintmax_t size = std::filesystem::file_size(*file, ec);
            if (!ec) total += size;
        }
        return total;
    }

    // What the child has written since a wait began, and when it last grew.
    class Progress {
    public:
        explicit Progress(ChildProcess& child)
            : m_child(child), m_written(child.written()), m_since(std::chrono::steady_clock::now()) {
            m_child.m_hang.reset();
        }
        bool hung(HangLimits limits) {
            const uintmax_t written = m_child.written();
            const auto now = std::chrono::steady_clock::now();
            if (written != m_written) {
                m_written = written;
                m_since = now;
            }
            if (now - m_child.m_started >= limits.overall)
                m_child.m_hang = Hang::Overran;
            else if (now - m_since >= limits.stalled)
                m_child.m_hang = Hang::Stalled;
            return m_child.m_hang.has_value();
        }

    private:
        ChildProcess& m_child;
        uintmax_t m_written;
        std::chrono::steady_clock::time_point m_since;
    };

    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
    std::filesystem::path m_output;
    std::filesystem::path m_errors;
    std::filesystem::path m_frames;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    std::optional<Hang> m_hang;
};

}  // namespace e2e
