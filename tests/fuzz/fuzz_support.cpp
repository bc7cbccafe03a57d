/*
 * Holds the target registry, the once-per-process start of the runtime and game, and the helpers
 * the harnesses share. Harness files fill the registry from static initializers through
 * registerTarget, and the drivers read it through targets and findTarget. startGame must run
 * before anything that uses the folders or the object manager. ServedArchive and startGame share
 * folders().data and the cached sample archive, so the destructor can put back exactly the bytes
 * startGame wrote. fail reports whatever name setInputName last stored.
 */
#include "tests/fuzz/fuzz.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>

#include "framework/config/qxlib_config.h"
#include "framework/core/framework_statics.h"
#include "framework/core/ketra_krvd.h"
#include "framework/sprite/sprite.h"
#include "game/flow/game.h"
#include "game/flow/game_statics.h"
#include "game/objects/cobject.h"
#include "host/core/log.h"
#include "host/fs/paths.h"
#include "platform/io/files.h"
#include "platform/io/resource_archive.h"
#include "runtime/core/application.h"
#include "runtime/core/object_manager.h"
#include "runtime/core/static_class.h"
#include "platform/lcdui/graphics.h"
#include "platform/lcdui/image.h"
#include "promo/igp.h"
#include "runtime/lang/construct.h"
#include "tools/formats/archive_file.h"
#include "tools/formats/dot_font.h"
#include "tools/formats/sprite_file.h"
#include "tools/sample_data/sample_data.h"

namespace fuzz {

namespace {

// A function-local static, so a registerTarget call made from another file's static initializer
// finds the vector already built, whatever order the files initialize in.
std::vector<Target>& registry() {
    static std::vector<Target> all;
    return all;
}

struct Folders {
    std::filesystem::path root, data, save;
};

Folders& folders() {
    static Folders f;
    return f;
}

// The archive is built on first use and kept, so restoring data.bar never rebuilds it.
const Bytes& sampleArchive() {
    static const Bytes bytes = sample_data::buildArchive().build();
    return bytes;
}

std::string& inputName() {
    static std::string name;
    return name;
}

using mrc::app;
using mrc::om;

// A fresh folder for this process, removed at its exit.
std::filesystem::path makeRoot() {
    // Passing the error_code keeps is_directory from throwing when /dev/shm is missing. The temp
    // directory is used when /dev/shm is missing or not writable.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / "veltrano-fuzz.XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in pattern's own buffer, so afterwards pattern names the created
    // folder.
    if (!::mkdtemp(pattern.data())) {
        std::perror("veltrano fuzz: mkdtemp");
        std::abort();
    }
    // The atexit callback cannot capture, so the path is kept in a static. The static is set only
    // on the first call, which startGame's guard makes the only call.
    static std::filesystem::path removed = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(removed, ignored);
    });
    return pattern;
}

}  // namespace

// Returns true so the registration macro can store the result in a static bool, which runs the
// registration at static initialization. Duplicate names are not rejected; findTarget returns the
// first match.
bool registerTarget(const char* name, Entry entry, Seeds seeds) {
    registry().push_back({name, entry, seeds});
    return true;
}

const std::vector<Target>& targets() { return registry(); }

const Target* findTarget(std::string_view name) {
    for (const Target& t : registry())
        if (t.name == name) return &t;
    return nullptr;
}

void startGame() {
    // Every entry calls startGame on every input; only the first call does the work.
    static bool started = false;
    if (started) return;
    started = true;
    if (!std::getenv("VELTRANO_FUZZ_LOG")) host::setLogEcho(false);
    Folders& f = folders();
    f.root = makeRoot();
    f.data = f.root / "data";
    f.save = f.root / "save";
    // data.bar is written before initFiles is pointed at the folders. The statics are registered
    // before initRuntime, and the class initializers run only after it succeeds.
    std::filesystem::create_directories(f.data);
    writeFile(f.data / "data.bar", sampleArchive());
    mrc::platform::initFiles(f.data, f.save);
    mrc::registerGameStatics();
    mrc::registerFrameworkClasses();
    mrc::registerFrameworkStatics();
    mrc::registerPromoStatics();
    if (!mrc::ApplicationImpl::getInstance()->initRuntime(false)) {
        std::fprintf(stderr, "veltrano fuzz: the runtime did not start\n");
        std::abort();
    }
    QXLibConfig::clinit();
    ASprite::clinit();
    mrc::registerGameClasses();
    app()->staticClass->loadConstants();
    CObject::clinit();
    GameStatics::clinit();
    Game::initResources();
    settle();
}

const std::filesystem::path& dataFolder() { return folders().data; }
const std::filesystem::path& saveFolder() { return folders().save; }

std::string devicePath(std::string_view name) {
    return std::string(host::fs::kInstallFolder) + "\\" + std::string(name);
}

void settle() {
    // Only clears a pending exception; nothing is reported or rethrown.
    if (app()->getPendingException()) app()->clearPendingException();
}

ByteArray* byteArray(const uint8_t* data, std::size_t size) {
    // The size is narrowed to int32_t. When om returns null, or when data is null or size is 0,
    // nothing is copied and a is returned as it came.
    ByteArray* a = om()->newByteArray(static_cast<int32_t>(size));
    if (a && data && size) std::memcpy(a->elements(), data, size);
    return a;
}

void writeFile(const std::filesystem::path& path, const uint8_t* data, std::size_t size) {
    // trunc makes a shorter replacement leave no tail of the previous file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

ServedArchive::ServedArchive(const uint8_t* data, std::size_t size) {
    writeFile(folders().data / "data.bar", data, size);
    // The archive statics are reset so the next look-up opens the new file instead of a cached
    // one.
    ResourceArchive::statics = {};
}

ServedArchive::~ServedArchive() {
    writeFile(folders().data / "data.bar", sampleArchive());
    ResourceArchive::statics = {};
}

std::vector<Bytes> spriteFiles() {
    using namespace formats;
    // Four filled modules, each shown alone in its own frame, and one animation over frames 0 and
    // 1.
    SpriteData blocks;
    for (int f = 0; f < 4; ++f) {
        blocks.modules.push_back({ModuleKind::Filled, 4, int16_t(f + 2), 0, 0, 0xFFFF0000u, {}, {}});
        blocks.frames.push_back({{{f, 0, 0, 0}}, {}, {}});
    }
    blocks.animations.push_back({{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}});
    blocks.palettes = {{0xFFFF0000u}};

    SpriteData images;
    images.modules.push_back({ModuleKind::Image, 3, 2, 0, 0, 0, {0, 1, 2, 2, 1, 0}, {}});
    images.modules.push_back({ModuleKind::Outline, 5, 4, 0, 0, 0xFF00FF00u, {}, {}});
    images.frames.push_back({{{0, 0, 0, 0x01}, {1, 2, -1, 0x02}}, {{-1, -2, 6, 5}}, {}});
    images.frames.push_back({{{0, 4, 4, 0x04}, {0, 0, 0, 0x10}}, {}, {}});  // holds frame 0
    images.rectSection = true;
    images.animations.push_back({{0, 2, 1, 1, 0x01}, {1, 3, 0, 0, 0x02}});
    images.palettes = {{0x00000000u, 0xFF112233u, 0xFF445566u}, {0x00000000u, 0xFFAA0000u, 0xFF00AA00u}};

    return {spriteFile(blocks), spriteFile(images), spriteFile(dotMatrixFont(1, {0xFFFFFFFFu}))};
}

ASprite* loadedSprite(const Bytes& file) {
    ASprite* sprite = mrc::newObject<ASprite>();
    if (sprite == nullptr) return nullptr;
    const bool loaded = sprite->load(byteArray(file), 0);
    // The pending exception is cleared after each call, so the caller never inherits one, even
    // when the load fails.
    settle();
    if (!loaded) return nullptr;
    sprite->buildModuleCache(0, 0, -1, -1, -1, ASprite::kCacheImages);
    settle();
    return sprite;
}

javax_microedition_lcdui_Graphics* canvas(int32_t width, int32_t height) {
    javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createBlankImage(width, height);
    // Null when the blank image cannot be made.
    return isNull(image) ? nullptr : image->getGraphics();
}

Bytes Reader::bytes(std::size_t n) {
    // The count is clamped to left(): bytes(10) with 3 bytes remaining returns 3 bytes and empties
    // the reader.
    n = std::min(n, left());
    Bytes out(m_data + m_at, m_data + m_at + n);
    m_at += n;
    return out;
}

void setInputName(std::string name) { inputName() = std::move(name); }

void fail(const char* file, int line, const char* format, ...) {
    std::fprintf(stderr, "veltrano fuzz: check failed at %s:%d", file, line);
    if (!inputName().empty()) std::fprintf(stderr, " (input %s)", inputName().c_str());
    std::fprintf(stderr, ": ");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    // The flush comes before abort so the report is written out before the process ends.
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
