// The fuzzing harnesses: one entry per reader family, registered under the family's name with
// VELTRANO_FUZZ_TARGET. The same entries serve two drivers: libFuzzer (fuzz_main.cpp, in the
// fuzz_<family> programs of the clang build) and the replay test (replay_test.cpp), which runs
// every file of the family's regression corpus and its generated seeds in the ordinary build.
//
// An entry takes any bytes. It reads them with a Reader, runs the game's readers over them as the
// game runs them, and checks with FUZZ_CHECK what must hold whatever the bytes (nothing read
// outside what the data holds, no save lost); a broken check aborts, as a crash does, so that
// libFuzzer keeps the input and the replay test fails on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class ASprite;
class ByteArray;
class ObjectArray;
class javax_microedition_lcdui_Graphics;

namespace fuzz {

using Bytes = std::vector<uint8_t>;
using Entry = void (*)(const uint8_t* data, std::size_t size);
using Seeds = std::vector<Bytes> (*)();

struct Target {
    std::string name;
    Entry entry = nullptr;
    Seeds seeds = nullptr;  // valid inputs to start from
};

bool registerTarget(const char* name, Entry entry, Seeds seeds);
const std::vector<Target>& targets();
const Target* findTarget(std::string_view name);

// The runtime and the game as the game starts them, once per process: the data and save folders
// in a fresh folder of their own (under /dev/shm when there is one, so that the saves' syncs cost
// nothing), the sample data.bar in the data folder and its constants, the framework's, the
// game's and the promotion screen's statics, Game::initResources. The log stays off standard error unless
// VELTRANO_FUZZ_LOG is set.
void startGame();
const std::filesystem::path& dataFolder();
const std::filesystem::path& saveFolder();
// The device path of a file in the install folder.
std::string devicePath(std::string_view name);

// Drops what translated code left pending (its handlers would take it in the game).
void settle();
// A new byte[] of the bytes (zeros when data is null).
ByteArray* byteArray(const uint8_t* data, std::size_t size);
inline ByteArray* byteArray(const Bytes& bytes) { return byteArray(bytes.data(), bytes.size()); }
void writeFile(const std::filesystem::path& path, const uint8_t* data, std::size_t size);
inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    writeFile(path, bytes.data(), bytes.size());
}
// data.bar replaced by the bytes while it lives, then the sample data again; the archive
// statics are emptied both times, so that the next look-up reads the file.
class ServedArchive {
public:
    ServedArchive(const uint8_t* data, std::size_t size);
    explicit ServedArchive(const Bytes& bytes) : ServedArchive(bytes.data(), bytes.size()) {}
    ~ServedArchive();
    ServedArchive(const ServedArchive&) = delete;
    ServedArchive& operator=(const ServedArchive&) = delete;
};

// Small sprites of each kind the writers make (rectangle modules, image modules over two
// palettes, frames with flips and rectangles, animations, a dot-matrix font): seeds, and the
// sprites the harnesses give the game to draw with.
std::vector<Bytes> spriteFiles();
// A sprite loaded from the bytes, its modules cached for palette 0; null when it does not load.
ASprite* loadedSprite(const Bytes& file);
// A blank image's graphics to paint on.
javax_microedition_lcdui_Graphics* canvas(int32_t width, int32_t height);

// The input read front to back; past its end every read gives 0 and bytes() fewer bytes.
class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    std::size_t left() const { return empty() ? 0 : m_size - m_at; }
    uint8_t u8() { return empty() ? 0 : m_data[m_at++]; }
    uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    Bytes bytes(std::size_t n);
    Bytes rest() { return bytes(left()); }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// What fail() names as the input being run (the replay driver names each corpus file).
void setInputName(std::string name);
// Reports the broken check with the input being run and aborts.
[[noreturn]] void fail(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace fuzz

#define FUZZ_CHECK(condition, ...)                                         \
    do {                                                                   \
        if (!(condition)) ::fuzz::fail(__FILE__, __LINE__, __VA_ARGS__);   \
    } while (0)

// Defines the family's entry (`data`, `size`) and registers it with its seeds, a function
// `std::vector<fuzz::Bytes> seeds_<family>()` the harness defines.
#define VELTRANO_FUZZ_TARGET(family)                                                                        \
    std::vector<::fuzz::Bytes> seeds_##family();                                                            \
    static void fuzzOne_##family(const uint8_t* data, std::size_t size);                                    \
    [[maybe_unused]] static const bool fuzzRegistered_##family =                                            \
        ::fuzz::registerTarget(#family, &fuzzOne_##family, &seeds_##family);                                \
    static void fuzzOne_##family(const uint8_t* data, std::size_t size)
