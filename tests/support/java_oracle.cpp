/*
 * Finds a Java launcher, runs one Java source file through it and collects what it printed, so
 * tests can compare their answers with the JDK's. findJava picks the launcher. runJavaProgram
 * copies the source into a temporary folder, writes the input there as a file and spawns java with
 * standard input, output and error redirected to files in that folder. It then waits with a time
 * limit and reads the two output files back. oracleInput builds the input from the cases, and
 * oracleMismatches compares the output lines with the cases, one line per case in the same order.
 */
#include "tests/support/java_oracle.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/temp_folder.h"

// Passed to posix_spawn so the child inherits this process's environment, JAVA_HOME and PATH
// included.
extern char** environ;

namespace test_support {
namespace {

namespace fs = std::filesystem;

// A JVM that has not answered by then is stuck: it compiles and runs an oracle in a second or two
// of the processor, which a crowded two-core machine can stretch past a minute.
constexpr auto kTimeout = std::chrono::seconds(300);

// The error_code overload makes a missing path give false instead of throwing, and requiring a
// regular file skips directories that carry execute bits.
bool isExecutable(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// Binary mode keeps the bytes as the child wrote them, with no newline translation.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits for the child, killing it when it overstays; returns its exit code or -1.
int waitWithTimeout(pid_t pid) {
    // A steady clock, so changes to the wall clock neither shorten nor stretch the limit.
    auto deadline = std::chrono::steady_clock::now() + kTimeout;
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        // EINTR just polls again, while any other waitpid error gives up at once without killing
        // the child.
        if (r < 0 && errno != EINTR) return -1;
        // After the deadline, SIGKILL and then a blocking waitpid reaps the child so it is not
        // left as a zombie.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal also gives -1, the same value as a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// getline drops each '\n' and adds no empty line after a final newline, so "a\r\nb\n" gives {"a",
// "b"}.
std::vector<std::string> JavaRun::lines() const {
    std::vector<std::string> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result.push_back(std::move(line));
    }
    return result;
}

std::string findJava() {
    // An empty JAVA_HOME is skipped, and one without an executable bin/java falls through to PATH.
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        fs::path p = fs::path(home) / "bin" / "java";
        if (isExecutable(p)) return p.string();
    }
    if (const char* path = std::getenv("PATH")) {
        std::istringstream dirs(path);
        for (std::string dir; std::getline(dirs, dir, ':');) {
            // Empty PATH entries are skipped instead of being searched as the current folder.
            if (dir.empty()) continue;
            fs::path p = fs::path(dir) / "java";
            if (isExecutable(p)) return p.string();
        }
    }
    return {};
}

std::optional<JavaRun> runJavaProgram(const fs::path& source, std::string_view input) {
    std::string java = findJava();
    // Only a missing launcher gives nullopt, which JAVA_ORACLE_RUN turns into a skip; every later
    // failure returns a JavaRun with exitCode -1 and err explaining it.
    if (java.empty()) return std::nullopt;

    JavaRun run;
    // The folder is removed when the function returns, so the output files must be read before any
    // return that needs them.
    test_support::TempFolder dir("java_oracle");
    if (dir.path().empty()) {
        run.err = "cannot create a temporary folder";
        return run;
    }
    // The launcher compiles in memory; a copy keeps the source tree untouched whatever it does.
    fs::path copy = dir.path() / source.filename();
    std::error_code ec;
    if (!fs::copy_file(source, copy, ec)) {
        run.err = "cannot copy " + source.string() + ": " + ec.message();
        return run;
    }
    fs::path in = dir.path() / "input.txt", out = dir.path() / "out.txt", err = dir.path() / "err.txt";
    // The temporary stream closes at the end of this statement, so the input is on disk before the
    // child opens it.
    std::ofstream(in, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child, replacing descriptors 0, 1 and 2.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    // Quick start-up matters more than peak speed for programs this small.
    std::vector<std::string> args = {java, "-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC",
                                     "-Dfile.encoding=UTF-8", copy.string()};
    // The pointers point into the strings in args, so args must outlive the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, java.c_str(), &actions, nullptr, argv.data(), environ);
    // The actions are destroyed whether or not the spawn succeeded.
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        run.err = "cannot start " + java;
        return run;
    }
    // The wait must finish before the reads, or the files could still be growing.
    run.exitCode = waitWithTimeout(pid);
    run.out = readFile(out);
    run.err = readFile(err);
    if (run.exitCode < 0) run.err += "\n(java did not finish normally)";
    return run;
}

std::string oracleInput(const std::vector<OracleCase>& cases) {
    std::string input;
    // Each line ends in '\n', in case order, so output line i answers case i.
    for (const OracleCase& c : cases) input += c.line + "\n";
    return input;
}

std::string oracleMismatches(const std::vector<OracleCase>& cases, const std::vector<std::string>& expected) {
    // A count mismatch is reported alone, since lines can no longer be paired.
    if (expected.size() != cases.size())
        return std::to_string(expected.size()) + " answers to " + std::to_string(cases.size()) + " cases";
    int mismatches = 0;
    std::string report;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].ours == expected[i]) continue;
        // Every mismatch is counted but only the first 30 are described: with 45 the report says
        // "45 of N cases differ" and lists 30 lines.
        if (++mismatches <= 30) report += cases[i].line + ": jdk " + expected[i] + ", ours " + cases[i].ours + "\n";
    }
    if (mismatches == 0) return {};
    return std::to_string(mismatches) + " of " + std::to_string(cases.size()) + " cases differ:\n" + report;
}

}  // namespace test_support
