// run_stand_in: a child for the tests of how the end-to-end runs judge a hang. It writes frame lines
// ("N HASH") into the file its --frame-hashes names, as veltrano does, then does what MODE says:
//
//   run_stand_in MODE N MS --frame-hashes FILE   (or --frame-hashes=FILE)
//
//   asleep    N frames at once, then its game thread sleeps MS milliseconds while its main thread
//             wakes every 10 ms to look at it, as a window thread polls for a game that never
//             comes back
//   spinning  N frames at once, then it spins for MS milliseconds
//   frames    N frames, one every MS milliseconds
//   lines     the same on standard output instead
//
// Then it ends with 0; a hang thus ends too, long after the limit the test judges it by, so that a
// hang not judged fails its test instead of stopping it. A bad command line ends with 2.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void frame(FILE* out, int n) {
    std::fprintf(out, "%d %016llx\n", n, static_cast<unsigned long long>(n) * 0x9E3779B97F4A7C15ull);
    std::fflush(out);
}

void asleep(std::chrono::milliseconds length) {
    std::mutex mutex;
    std::condition_variable woken;
    bool done = false;
    std::thread game([&] {
        std::this_thread::sleep_for(length);
        std::lock_guard lock(mutex);
        done = true;
    });
    std::unique_lock lock(mutex);
    while (!done) woken.wait_for(lock, std::chrono::milliseconds(10));
    lock.unlock();
    game.join();
}

void spin(std::chrono::milliseconds length) {
    const auto end = Clock::now() + length;
    volatile uint64_t turns = 0;
    while (Clock::now() < end) turns = turns + 1;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kOption = "--frame-hashes";
    const char* file = nullptr;
    if (argc == 6 && std::strcmp(argv[4], kOption) == 0)
        file = argv[5];
    else if (argc == 5 && std::strncmp(argv[4], kOption, std::strlen(kOption)) == 0 && argv[4][std::strlen(kOption)] == '=')
        file = argv[4] + std::strlen(kOption) + 1;
    if (!file) {
        std::fprintf(stderr, "usage: run_stand_in asleep|spinning|frames|lines N MS --frame-hashes FILE\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int count = std::atoi(argv[2]);
    const std::chrono::milliseconds ms(std::atol(argv[3]));
    FILE* frames = std::fopen(file, "w");
    if (!frames) {
        std::fprintf(stderr, "run_stand_in: cannot write %s\n", file);
        return 2;
    }
    if (mode == "asleep" || mode == "spinning") {
        for (int n = 1; n <= count; ++n) frame(frames, n);
        mode == "asleep" ? asleep(ms) : spin(ms);
    } else if (mode == "frames" || mode == "lines") {
        for (int n = 1; n <= count; ++n) {
            std::this_thread::sleep_for(ms);
            frame(mode == "frames" ? frames : stdout, n);
        }
    } else {
        std::fprintf(stderr, "run_stand_in: no mode %s\n", mode.c_str());
        std::fclose(frames);
        return 2;
    }
    std::fclose(frames);
    return 0;
}
