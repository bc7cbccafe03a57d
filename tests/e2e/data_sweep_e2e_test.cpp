// The damage sweep: veltrano on the sample data.bar with one thing at a time damaged, in a scene
// that reaches it. Three axes:
// - what: each entry of each resource pack, and each other file of the archive (constants.bin,
//   app.jad, the pictures, the sound pack, promo.bar), damaged by a kind (random bytes at its
//   start, middle and end, over its header and over each of its tables; zero-filled; emptied and
//   cut short, with the pack's offsets made consistent and kept as they were; a count field made
//   0, +1, 0x7fff and 0xffff; the reference to a table's last item made one past it); each pack's
//   header (its flag, its count, its table); each record of data.bar's index;
// - where: each scene that reads the entry in its own part (a new game into the courtyard's play;
//   a save at the cliffs', the barracks' and the lair's start continued into play; the courtyard's
//   exit with its summary and the map, the death in its pit, the game's end; the promotion
//   screen), the levels' own with moves, attacks and the pause menu. Which scene reads what
//   comes of the scenes' undamaged runs (--trace-reads: DataSweepReaders, first);
// - judgement: exit 0 or 3, never a signal or exit 1; a run that ends with 0 has reached its
//   scene's play (no start-up or loading that outlasts its frames); no line twice; every line that
//   the undamaged run does not say names the damaged thing; no trace of an exception left over.
// A case is named scene/target/kind (barracks/pack17#40/rand@start); docs/tests.md says which share
// CI runs (every kind and every scene each run, turning with the commit) and how to run the rest.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "tests/e2e/level_input.h"
#include "tests/e2e/veltrano_run.h"
#include "tools/formats/pack_file.h"
#include "tools/sample_data/prompt_data.h"
#include "tools/sample_data/sample_data.h"

namespace {

using namespace e2e;

constexpr int kShards = 8;
constexpr std::size_t kDamagedBytes = 64;
constexpr int kSaveRecordLength = 118;
constexpr int kLevelLoaded = 250;  // a continued level's loading confirmed

// ---- where: the scenes ---------------------------------------------------------------------------

// In play from `at`: walks both ways, attacks, a jump; the pause corner, Down and Enter (the
// Upgrades page in the courtyard, the statistics in a continued level), back to the pause menu and
// Resume; a walk and an attack after it. Frame 365 ends it.
constexpr int kPlayFrames = 365;
Moves playFrom(int at) {
    Moves m = {{5, "key down RIGHT"},  {35, "key up RIGHT"},   {40, "key tap RETURN"},  {50, "key down LEFT"},
               {80, "key up LEFT"},    {85, "key tap RETURN"}, {95, "key tap 3"},       {130, "pen down 770 30"},
               {131, "pen up 770 30"}, {170, "key tap DOWN"},  {172, "key tap RETURN"}, {240, "key tap F2"},
               {285, "key tap UP"},    {290, "key tap RETURN"}, {320, "key down RIGHT"}, {350, "key up RIGHT"},
               {355, "key tap RETURN"}};
    for (auto& [frame, line] : m) frame += at;
    return m;
}
Moves join(Moves a, const Moves& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The title, "New game", the loading confirmed, the courtyard's intro skipped: play from 194.
const Moves kNewGame = {{50, "key tap RETURN"}, {55, "key tap RETURN"}, {120, "key tap RETURN"}, {186, "key tap F2"}};
// From a save at a level's place: "Continue", the map confirmed, the loading confirmed, the title
// card: play from 330.
const Moves kContinue = {{45, "key tap RETURN"}, {100, "key tap DOWN"}, {106, "key tap RETURN"}, {160, "key tap RETURN"},
                         {kLevelLoaded, "key tap RETURN"}};

struct Scene {
    const char* name;
    int level;          // -1: a new game; 1-3: Continue from a save at that level's start
    Moves moves;
    int frames;
    const char* reached;  // the traced line that shows the undamaged run played to the scene's end
    // What a damaged run reaches unless it stops: the play, past the start-up and the loading
    // (damage may change the game's course, short of its end).
    const char* played = "(gameplay)";
};

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = [] {
        std::vector<Scene> s;
        s.push_back({"courtyard", -1, join(kNewGame, playFrom(194)), 194 + kPlayFrames, "(pause menu)"});
        s.push_back({"cliffs", 1, join(kContinue, playFrom(330)), 330 + kPlayFrames, "(pause menu)"});
        s.push_back({"barracks", 2, join(kContinue, playFrom(330)), 330 + kPlayFrames, "(pause menu)"});
        s.push_back({"lair", 3, join(kContinue, playFrom(330)), 330 + kPlayFrames, "(pause menu)"});
        // The courtyard's exit: its summary, the map page, the cliffs' set-up.
        s.push_back({"exit", -1,
                     join(kNewGame, {{200, "key down RIGHT"}, {290, "key tap F2"}, {420, "key up RIGHT"},
                                     {450, "key tap RETURN"}, {550, "key tap RETURN"}}),
                     600, "(level set-up)"});
        // The death in the courtyard's pit, the death menu.
        s.push_back({"death", -1,
                     join(kNewGame, {{200, "key down RIGHT"}, {211, "key up RIGHT"}, {220, "key down DOWN"},
                                     {245, "key up DOWN"}, {262, "key down UP"}, {300, "key up UP"}}),
                     420, "(death choice)"});
        // The lair's fight to the story's last page and the game's end.
        Moves end = kContinue;
        for (const auto& [frame, line] : lairFight(17)) end.push_back({kLevelLoaded + frame, line});
        s.push_back({"gameend", 3, end, kLevelLoaded + kLairStoryConfirmed + 60, "(game end)"});
        // The main menu's promotion entry by pen, its offer confirmed, a page on.
        s.push_back({"promo", -1,
                     {{50, "key tap RETURN"}, {80, "pen down 100 450"}, {82, "pen up 100 450"}, {120, "key tap RETURN"},
                      {145, "key tap RIGHT"}, {160, "key tap LEFT"}},
                     220, "promotion state", "(main menu)"});
        return s;
    }();
    return all;
}
const Scene& sceneNamed(const std::string& name) {
    for (const Scene& s : scenes())
        if (name == s.name) return s;
    throw std::runtime_error("no scene " + name);
}

// ---- what: the targets and the kinds of damage ------------------------------------------------------

std::string archiveName(const std::u16string& name) {
    std::string out;
    for (char16_t c : name) out.push_back(static_cast<char>(c));
    return out;
}
const formats::ArchiveWriter& sampleArchive() {
    static const formats::ArchiveWriter archive = sample_data::buildArchive();
    return archive;
}
bool isPack(const std::string& file) { return file.rfind("pack", 0) == 0; }
std::vector<std::vector<uint8_t>> entriesOf(const std::string& file) {
    for (const formats::ArchiveEntry& e : sampleArchive().entries())
        if (archiveName(e.name) == file) return sample_data::packEntries(e.data);
    return {};
}

struct Span {
    std::string name;
    std::size_t from = 0, to = 0;
};
// A count field: little-endian, 1 or 2 bytes wide.
struct Field {
    std::string name;
    std::size_t at = 0;
    int width = 2;
};
// The reference to a table's last item: the byte that, made one more, names the first past it.
struct LastRef {
    std::string name;
    std::size_t at = 0;
    std::size_t highBitsAt = SIZE_MAX;  // a flags byte whose bits 6-7 are bits 8-9 of the index
};

// What the sweep knows of an entry's layout: its header, tables and count fields.
struct Layout {
    std::size_t header = 0;
    std::vector<Span> tables;
    std::vector<Field> fields;
    std::vector<LastRef> lastRefs;
    bool records = false;  // a definition set: records of an 8-byte header and their 16-bit values
};

uint32_t le16(const std::vector<uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// The sprite data's layout (framework/sprite/sprite.cpp), when the bytes are a whole sprite.
std::optional<Layout> spriteLayout(const std::vector<uint8_t>& b) {
    Layout l;
    std::size_t at = 6;
    if (b.size() < at) return std::nullopt;
    const uint32_t flags = b[2] | b[3] << 8 | b[4] << 16 | uint32_t(b[5]) << 24;
    l.header = 6;
    auto need = [&](std::size_t n) { return at + n <= b.size(); };
    auto count = [&](const char* name) -> std::optional<uint32_t> {
        if (!need(2)) return std::nullopt;
        l.fields.push_back({name, at, 2});
        at += 2;
        return le16(b, at - 2);
    };
    uint32_t modules = 0;
    if (flags & 1) {
        auto m = count("modules");
        if (!m) return std::nullopt;
        modules = *m;
        const std::size_t from = at;
        for (uint32_t i = 0; i < modules; ++i) {
            if (!need(1)) return std::nullopt;
            at += (b[at] == 0xFF || b[at] == 0xFE) ? 7 : 9;
        }
        if (!need(0)) return std::nullopt;
        l.tables.push_back({"modules", from, at});
    }
    auto fm = count("fmodules");
    if (!fm || !need(std::size_t(*fm) * 6)) return std::nullopt;
    l.tables.push_back({"fmodules", at, at + *fm * 6});
    // The frame module naming the highest module, and the one naming the highest frame.
    int bestModule = -1, bestFrame = -1;
    std::size_t moduleAt = 0, moduleFlags = 0, frameAt = 0, frameFlags = 0;
    for (uint32_t j = 0; j < *fm; ++j) {
        const std::size_t rec = at + j * 6;
        const int index = b[rec] | (b[rec + 5] & 0xC0) << 2;
        int& best = (b[rec + 5] & 0x10) ? bestFrame : bestModule;
        if (index > best) {
            best = index;
            ((b[rec + 5] & 0x10) ? frameAt : moduleAt) = rec;
            ((b[rec + 5] & 0x10) ? frameFlags : moduleFlags) = rec + 5;
        }
    }
    if (bestModule >= 0 && uint32_t(bestModule) + 1 == modules) l.lastRefs.push_back({"module", moduleAt, moduleFlags});
    at += *fm * 6;
    const bool rects = flags & 0x8000;
    if (rects) {
        auto r = count("rects");
        if (!r || !need(std::size_t(*r) * 4)) return std::nullopt;
        l.tables.push_back({"rects", at, at + *r * 4});
        at += *r * 4;
    }
    auto frames = count("frames");
    const std::size_t frameSize = rects ? 4 : 3;
    if (!frames || !need(*frames * frameSize)) return std::nullopt;
    l.tables.push_back({"frames", at, at + *frames * frameSize});
    if (bestFrame >= 0 && uint32_t(bestFrame) + 1 == *frames) l.lastRefs.push_back({"frame", frameAt, frameFlags});
    // The frame whose frame modules reach the table's end: one more of them is one past it.
    for (uint32_t f = 0; f < *frames; ++f) {
        const std::size_t rec = at + f * frameSize;
        if (b[rec] > 0 && b[rec] < 0xFF && b[rec] + int16_t(le16(b, rec + 1)) == int(*fm)) {
            l.lastRefs.push_back({"fmodule", rec});
            break;
        }
    }
    at += *frames * frameSize;
    auto aframes = count("aframes");
    if (!aframes || !need(*aframes * 7)) return std::nullopt;
    l.tables.push_back({"aframes", at, at + *aframes * 7});
    int bestAframe = -1;
    std::size_t aframeAt = 0;
    for (uint32_t i = 0; i < *aframes; ++i) {
        const std::size_t rec = at + i * 7;
        const int index = b[rec] | (b[rec + 6] & 0xC0) << 2;
        if (index > bestAframe) bestAframe = index, aframeAt = rec;
    }
    if (bestAframe >= 0 && uint32_t(bestAframe) + 1 == *frames)
        l.lastRefs.push_back({"aframe", aframeAt, aframeAt + 6});
    at += *aframes * 7;
    auto anims = count("anims");
    if (!anims || !need(*anims * 3)) return std::nullopt;
    l.tables.push_back({"anims", at, at + *anims * 3});
    for (uint32_t a = 0; a < *anims; ++a) {
        const std::size_t rec = at + a * 3;
        if (b[rec] > 0 && b[rec] < 0xFF && b[rec] + int16_t(le16(b, rec + 1)) == int(*aframes)) {
            l.lastRefs.push_back({"animframe", rec});
            break;
        }
    }
    at += *anims * 3;
    if (at == b.size()) return l;
    // The palettes and the pixel data: their header's fields are counts too.
    if (!need(4)) return std::nullopt;
    const uint32_t format = le16(b, at);
    const std::size_t width = format == 0x8888 ? 4 : format == 0x4444 || format == 0x1555 || format == 0x0565 ? 2 : 0;
    const uint32_t palettes = b[at + 2], colours = b[at + 3] ? b[at + 3] : 256;
    l.fields.push_back({"palettes", at + 2, 1});
    l.fields.push_back({"colours", at + 3, 1});
    at += 4;
    if (width == 0 || !need(palettes * colours * width)) return std::nullopt;
    l.tables.push_back({"palettes", at, at + palettes * colours * width});
    at += palettes * colours * width;
    if (!need(2)) return std::nullopt;
    at += 2;
    const std::size_t pixels = at;
    for (uint32_t i = 0; i < modules; ++i) {
        if (!need(2)) return std::nullopt;
        if (i == 0) l.fields.push_back({"pixels", at, 2});
        at += 2 + le16(b, at);
        if (!need(0)) return std::nullopt;
    }
    l.tables.push_back({"pixels", pixels, at});
    return at == b.size() ? std::optional<Layout>(l) : std::nullopt;
}

// A definition set's records (game/world/object_definitions.cpp): each an 8-byte header whose
// last byte counts its 16-bit values.
std::optional<Layout> recordsLayout(const std::vector<uint8_t>& b) {
    if (b.size() < 16) return std::nullopt;
    std::size_t at = 0;
    int n = 0;
    while (at < b.size()) {
        if (at + 8 > b.size()) return std::nullopt;
        at += 8 + 2 * std::size_t(b[at + 7]);
        ++n;
    }
    if (at != b.size() || n < 2) return std::nullopt;
    Layout l;
    l.header = 8;
    l.records = true;
    l.fields.push_back({"values", 7, 1});
    l.tables.push_back({"records", 8, b.size()});
    return l;
}

// Any other entry: its first 16 bytes as its header, its first 16-bit word as a count.
Layout layoutOf(const std::vector<uint8_t>& b) {
    if (auto l = spriteLayout(b)) return *l;
    if (auto l = recordsLayout(b)) return *l;
    Layout l;
    l.header = std::min<std::size_t>(16, b.size());
    if (b.size() >= 2) l.fields.push_back({"count", 0, 2});
    return l;
}

enum class Target { Entry, PackHeader, Index };

struct SweepCase {
    std::string scene;
    Target target = Target::Entry;
    std::string file;    // the archive's entry
    int packEntry = -1;  // the entry of its pack, -1 for the file whole
    std::string kind;    // rand@start, zero, cut-kept, modules=0, last+1:module, flag=1, drop ...
    bool everyRun = false;  // an entry every scene reads (the start-up's)

    std::string what() const {
        const std::string f = target == Target::Index ? "index:" + file : file;
        return packEntry < 0 ? f : f + "#" + std::to_string(packEntry);
    }
    std::string name() const { return scene + "/" + what() + "/" + kind; }
    // The class of its kind that the share covers: the random places over a header or a table
    // together, a field's value by the field's owner (a sprite's counts, a definition set's
    // values, another entry's first word); every other kind its own.
    std::string kindClass() const {
        if (target == Target::PackHeader) return "pack:" + kind;
        if (target == Target::Index) return "index:" + kind;
        if (kind.rfind("rand@", 0) == 0)
            return kind == "rand@start" || kind == "rand@middle" || kind == "rand@end" ? kind : "rand@table";
        const std::size_t value = kind.find_first_of("=+");
        if (value == std::string::npos || kind.rfind("last+1:", 0) == 0) return kind;
        const std::string field = kind.substr(0, value);
        return (field == "values" || field == "count" ? field : "sprite") + kind.substr(value);
    }
    // What the run's lines call the damaged thing: the entry; the pack whose table no longer
    // matches its entries (any of them may then be named); the index record, by its file.
    std::string named() const {
        const bool kept = kind.size() > 5 && kind.compare(kind.size() - 5, 5, "-kept") == 0;
        if (target == Target::Entry && packEntry >= 0 && !kept) return "entry " + std::to_string(packEntry) + " of /" + file;
        return target == Target::Index ? file : "/" + file;
    }
};

std::vector<std::string> entryKinds(const Layout& l, bool inPack) {
    std::vector<std::string> k = {"rand@start", "rand@middle", "rand@end"};
    if (l.header > 0) k.push_back("rand@header");
    for (const Span& t : l.tables) k.push_back("rand@" + t.name);
    k.insert(k.end(), {"zero", "empty", "cut"});
    if (inPack) k.insert(k.end(), {"empty-kept", "cut-kept"});
    for (const Field& f : l.fields)
        for (const char* v : {"=0", "+1", "=7fff", "=ffff"}) k.push_back(f.name + v);
    for (const LastRef& r : l.lastRefs) k.push_back("last+1:" + r.name);
    return k;
}
const std::vector<std::string> kPackKinds = {"flag=1", "flag=ff", "count=0", "count+1", "count=ff", "table-past", "table-back", "table-cut"};
const std::vector<std::string> kIndexKinds = {"drop", "rename", "size-past", "offset-past"};

// ---- the scenes' undamaged runs: what each reads and says ---------------------------------------------

struct Readers {
    std::map<std::string, std::set<std::string>> reads;  // scene -> "entry N of /packNN" read there
    std::map<std::string, std::set<std::string>> lines;  // scene -> what its undamaged run says
};

std::filesystem::path readersFile() {
    const char* f = std::getenv("VELTRANO_SWEEP_READERS");
    return f && *f ? f : std::filesystem::path(VELTRANO_EXECUTABLE).parent_path() / "sweep-readers.txt";
}

std::optional<Readers> loadReaders() {
    std::ifstream in(readersFile());
    if (!in) return std::nullopt;
    Readers r;
    std::string line, scene;
    while (std::getline(in, line)) {
        if (line.rfind("scene ", 0) == 0) r.lines[scene = line.substr(6)];
        else if (line.rfind("read ", 0) == 0) r.reads[scene].insert(line.substr(5));
        else if (line.rfind("said ", 0) == 0) r.lines[scene].insert(line.substr(5));
    }
    return r.reads.empty() ? std::nullopt : std::optional<Readers>(r);
}

// The run's own lines (--trace-states and --trace-reads), not what it says of its data.
bool traceLine(const std::string& line) {
    return line.find(" at frame ") != std::string::npos || line.rfind("level set-up", 0) == 0 ||
           line.rfind("read entry ", 0) == 0 || line.rfind("promotion ", 0) == 0 || line.rfind("menu ", 0) == 0;
}

// Each entry with every kind in the first scene that reads it; in each later scene that reads it
// too, beyond the start-up's reads that every scene shares, zero-filled and emptied. The files
// outside the packs where they are read: promo.bar in the promotion screen, the rest at the start.
const std::vector<std::string> kAgainKinds = {"zero", "empty"};
std::vector<SweepCase> allCases(const Readers& readers) {
    std::vector<SweepCase> cases;
    std::set<std::string> earlier, everywhere = readers.reads.at(scenes().front().name);
    for (const Scene& scene : scenes())
        for (auto i = everywhere.begin(); i != everywhere.end();)
            i = readers.reads.at(scene.name).count(*i) ? std::next(i) : everywhere.erase(i);
    for (const Scene& scene : scenes()) {
        const std::set<std::string>& read = readers.reads.at(scene.name);
        std::set<std::string> packsHere;
        for (const formats::ArchiveEntry& e : sampleArchive().entries()) {
            const std::string file = archiveName(e.name);
            if (!isPack(file)) {
                const bool here = file.rfind("promo", 0) == 0 ? scene.name == std::string("promo")
                                                               : scene.name == std::string("courtyard");
                if (!here) continue;
                const Layout l = layoutOf(e.data);
                for (const std::string& k : entryKinds(l, false)) cases.push_back({scene.name, Target::Entry, file, -1, k});
                for (const std::string& k : kIndexKinds) cases.push_back({scene.name, Target::Index, file, -1, k});
                continue;
            }
            const auto entries = entriesOf(file);
            bool packRead = false;
            for (int k = 0; k < int(entries.size()); ++k) {
                const std::string entry = "entry " + std::to_string(k) + " of /" + file;
                if (!read.count(entry)) continue;
                packRead = true;
                const bool again = earlier.count(entry) > 0;
                if (again && everywhere.count(entry)) continue;
                for (const std::string& kind : again ? kAgainKinds : entryKinds(layoutOf(entries[std::size_t(k)]), true))
                    cases.push_back({scene.name, Target::Entry, file, k, kind, everywhere.count(entry) > 0});
            }
            if (packRead && !earlier.count("/" + file)) {
                for (const std::string& k : kPackKinds) cases.push_back({scene.name, Target::PackHeader, file, -1, k});
                for (const std::string& k : kIndexKinds) cases.push_back({scene.name, Target::Index, file, -1, k});
                packsHere.insert("/" + file);
            }
        }
        earlier.insert(read.begin(), read.end());
        earlier.insert(packsHere.begin(), packsHere.end());
    }
    return cases;
}

// ---- the damage ----------------------------------------------------------------------------------------

uint32_t caseHash(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (char ch : text) hash = (hash ^ uint8_t(ch)) * 16777619u;
    return hash;
}

// 64 bytes (fewer when the span is shorter) of a stream seeded by the seed and the case's name,
// so that each case repeats exactly and no two share their bytes: at the span's start, middle or
// end, or, over a table, at a place in it the stream chooses.
void randomOver(std::vector<uint8_t>& b, std::size_t from, std::size_t to, const std::string& where, std::mt19937& random) {
    if (to <= from) return;
    const std::size_t n = std::min(kDamagedBytes, to - from);
    std::size_t at = where == "start" ? from : where == "end" ? to - n : where == "middle" ? from + (to - from) / 2 - n / 2
                                                                                         : from + random() % (to - from - n + 1);
    for (std::size_t i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(random());
}

void setField(std::vector<uint8_t>& b, const Field& f, const std::string& how) {
    const uint32_t old = f.width == 1 ? b[f.at] : le16(b, f.at);
    const uint32_t max = f.width == 1 ? 0xFF : 0xFFFF;
    const uint32_t v = how == "=0" ? 0 : how == "+1" ? (old + 1) & max : how == "=7fff" ? 0x7FFF & max : max;
    b[f.at] = uint8_t(v);
    if (f.width == 2) b[f.at + 1] = uint8_t(v >> 8);
}

// A definition set with every record's values dropped: each record whole, of no values.
std::vector<uint8_t> withoutValues(const std::vector<uint8_t>& b) {
    std::vector<uint8_t> out;
    for (std::size_t at = 0; at + 8 <= b.size(); at += 8 + 2 * std::size_t(b[at + 7])) {
        out.insert(out.end(), b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 8));
        out.back() = 0;
    }
    return out;
}

std::vector<uint8_t> damageBytes(std::vector<uint8_t> b, const SweepCase& c, uint32_t seed) {
    std::mt19937 random(caseHash(std::to_string(seed) + ":" + c.name()));
    const Layout l = layoutOf(b);
    const std::string& k = c.kind;
    if (k.rfind("rand@", 0) == 0) {
        const std::string where = k.substr(5);
        if (where == "start" || where == "middle" || where == "end") randomOver(b, 0, b.size(), where, random);
        else if (where == "header") randomOver(b, 0, l.header, "start", random);
        else
            for (const Span& t : l.tables)
                if (t.name == where) randomOver(b, t.from, t.to, "", random);
        return b;
    }
    if (k == "zero") return std::vector<uint8_t>(b.size(), 0);
    if (k == "empty" || k == "empty-kept") return {};
    if (k == "cut" || k == "cut-kept") return std::vector<uint8_t>(b.begin(), b.begin() + std::ptrdiff_t(b.size() / 2));
    if (k.rfind("last+1:", 0) == 0) {
        for (const LastRef& r : l.lastRefs) {
            if (r.name != k.substr(7)) continue;
            if (r.highBitsAt == SIZE_MAX) {
                ++b[r.at];
                continue;
            }
            const int index = (b[r.at] | (b[r.highBitsAt] & 0xC0) << 2) + 1;
            b[r.at] = uint8_t(index);
            b[r.highBitsAt] = uint8_t((b[r.highBitsAt] & 0x3F) | (index >> 2 & 0xC0));
        }
        return b;
    }
    if (l.records && k == "values=0") return withoutValues(b);
    for (const Field& f : l.fields) {
        if (k.rfind(f.name, 0) != 0) continue;
        const std::string how = k.substr(f.name.size());
        if (how == "=0" || how == "+1" || how == "=7fff" || how == "=ffff") setField(b, f, how);
    }
    return b;
}

formats::ArchiveWriter damagedArchive(const SweepCase& c, uint32_t seed) {
    formats::ArchiveWriter archive = sampleArchive();
    formats::ArchiveEntry* e = archive.find(c.file);
    switch (c.target) {
        case Target::Index: {
            if (c.kind == "drop") {
                formats::ArchiveWriter without;
                for (const formats::ArchiveEntry& other : archive.entries())
                    if (&other != e) without.add(other.name, other.data);
                return without;
            }
            if (c.kind == "rename") e->name.back() = e->name.back() == u'x' ? u'y' : u'x';
            // Past the archive's end: the entry's own bytes stay, its record points beyond them.
            std::size_t total = archive.indexSize();
            for (const formats::ArchiveEntry& other : archive.entries()) total += other.data.size();
            if (c.kind == "size-past") e->size = int32_t(total);
            if (c.kind == "offset-past") e->offset = int32_t(total + 1);
            return archive;
        }
        case Target::PackHeader: {
            const auto entries = sample_data::packEntries(e->data);
            formats::PackWriter pack;
            for (const auto& x : entries) pack.add(x);
            std::vector<int32_t> offsets = pack.offsets();
            if (c.kind == "flag=1") pack.options().flagByte = 1;
            if (c.kind == "flag=ff") pack.options().flagByte = 0xFF;
            if (c.kind == "count=0") pack.options().declaredCount = 0;
            if (c.kind == "count+1") pack.options().declaredCount = uint8_t(offsets.size() + 1);
            if (c.kind == "count=ff") pack.options().declaredCount = 0xFF;
            // An offset past the pack's end, and one before the entry ahead of it: in the middle.
            const std::size_t mid = offsets.size() / 2;
            if (c.kind == "table-past") offsets[mid] = offsets.back() + 1000, pack.options().offsets = offsets;
            if (c.kind == "table-back" && mid > 0) offsets[mid] = offsets[mid - 1] - 1, pack.options().offsets = offsets;
            if (c.kind == "table-cut") pack.options().truncateAt = 2 + 4 * mid + 2;
            e->data = pack.build();
            return archive;
        }
        case Target::Entry: break;
    }
    if (c.packEntry < 0) {
        e->data = damageBytes(e->data, c, seed);
        return archive;
    }
    std::vector<std::vector<uint8_t>> entries = sample_data::packEntries(e->data);
    formats::PackWriter pack;
    const std::vector<int32_t> kept = [&] {
        formats::PackWriter whole;
        for (const auto& x : entries) whole.add(x);
        return whole.offsets();
    }();
    entries[std::size_t(c.packEntry)] = damageBytes(entries[std::size_t(c.packEntry)], c, seed);
    for (const auto& x : entries) pack.add(x);
    // The table as it was: the entries after the damaged one are read from where they no longer are.
    if (c.kind.size() > 5 && c.kind.compare(c.kind.size() - 5, 5, "-kept") == 0) pack.options().offsets = kept;
    e->data = pack.build();
    return archive;
}

// ---- which cases run ----------------------------------------------------------------------------------

std::string sweepEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
uint32_t sweepSeed() {
    const std::string s = sweepEnv("VELTRANO_SWEEP_SEED");
    return s.empty() ? 1u : static_cast<uint32_t>(std::strtoul(s.c_str(), nullptr, 10));
}

// The share's key: VELTRANO_SWEEP_KEY, else the first eight hex digits of the source tree's commit.
uint32_t shareKey() {
    std::string key = sweepEnv("VELTRANO_SWEEP_KEY");
    if (key.empty() && !sweepEnv("VELTRANO_SOURCE_DIR").empty()) {
        const std::string command = "git -C '" + sweepEnv("VELTRANO_SOURCE_DIR") + "' rev-parse HEAD 2>/dev/null";
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[64] = {};
            if (std::fgets(buffer, sizeof buffer, p)) key = std::string(buffer).substr(0, 8);
            pclose(p);
        }
    }
    return key.empty() ? 0u : static_cast<uint32_t>(std::strtoul(key.c_str(), nullptr, 16));
}

// The kinds at the checks' edges (a reference one past its table's last item, a definition set's
// records of no values), over the entries every run reads and draws: all of them in every share.
bool edgeOfEveryRun(const SweepCase& c) {
    return c.everyRun && (c.kind.rfind("last+1:", 0) == 0 || c.kind == "values=0");
}

// The cases the whole space still finds bad (seed 1; docs/tests.md, "Cases still open"): CI's share
// leaves them out, so that it judges every other case it draws; scripts/sweep-data runs them with
// the rest and reports each. A case mended leaves this list in the same commit.
const std::set<std::string> kOpenCases = {};

// CI's share: the edges of every run; in each kind class (rand@start ... last+1:module, pack:flag=1 ..., index:drop ...), the
// cases whose rank in it is the key modulo the class's stride, the stride making about kPerClass
// of each class; then one case of each scene the share has none of. The key moves with the
// commit, so that commit by commit the shares go through the whole space.
constexpr std::size_t kPerClass = 5;
std::vector<SweepCase> share(const std::vector<SweepCase>& all, uint32_t key) {
    std::map<std::string, std::vector<std::size_t>> classes;
    for (std::size_t i = 0; i < all.size(); ++i) classes[all[i].kindClass()].push_back(i);
    std::set<std::size_t> chosen;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (edgeOfEveryRun(all[i])) chosen.insert(i);
    for (const auto& [name, members] : classes) {
        const std::size_t stride = std::max<std::size_t>(1, members.size() / kPerClass);
        for (std::size_t r = key % stride; r < members.size(); r += stride) chosen.insert(members[r]);
    }
    for (const Scene& s : scenes()) {
        std::vector<std::size_t> here;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].scene == s.name) here.push_back(i);
        if (!here.empty() && std::none_of(here.begin(), here.end(), [&](std::size_t i) { return chosen.count(i); }))
            chosen.insert(here[key % here.size()]);
    }
    std::vector<SweepCase> out;
    for (std::size_t i : chosen)
        if (!kOpenCases.count(all[i].name())) out.push_back(all[i]);
    return out;
}

// The cases to run: the one named by VELTRANO_SWEEP_CASE, those whose names contain
// VELTRANO_SWEEP_MATCH, the whole space (VELTRANO_SWEEP=whole), or CI's share.
std::vector<SweepCase> chosenCases(const std::vector<SweepCase>& all) {
    const std::string only = sweepEnv("VELTRANO_SWEEP_CASE"), match = sweepEnv("VELTRANO_SWEEP_MATCH");
    std::vector<SweepCase> out;
    if (!only.empty() || !match.empty()) {
        for (const SweepCase& c : all)
            if (c.name() == only || (!match.empty() && c.name().find(match) != std::string::npos)) out.push_back(c);
        return out;
    }
    return sweepEnv("VELTRANO_SWEEP") == "whole" ? all : share(all, shareKey());
}

// ---- the runs ------------------------------------------------------------------------------------------

// The veltrano the cases run: VELTRANO_SWEEP_EXECUTABLE, a build with a check loosened to see the
// share catch it, or the build's own.
std::string sweptExecutable() {
    const std::string other = sweepEnv("VELTRANO_SWEEP_EXECUTABLE");
    return other.empty() ? VELTRANO_EXECUTABLE : other;
}

class VeltranoDataSweep : public VeltranoRun {
protected:
    void SetUp() override {
        VeltranoRun::SetUp();
        m_verbose = false;
        ASSERT_TRUE(sampleArchive().save(m_dir / "data" / formats::kArchiveFileName));
        // The store of each level's save: a first run's, with the map open at the place before the
        // level (settings byte 4) and an empty game record; Continue leads to the level's start.
        RunResult first = run(VELTRANO_EXECUTABLE, args("", {"--headless", "--fixed-step", "33", "--frames", "3"}), env());
        ASSERT_EQ(first.exitCode, 0) << first.output;
        for (int level = 1; level <= 3; ++level) {
            const std::filesystem::path store = saved(level);
            std::filesystem::copy(m_dir / "save", store, std::filesystem::copy_options::recursive);
            std::fstream settings(store / "rms_veltrano.dat_1.dat", std::ios::in | std::ios::out | std::ios::binary);
            ASSERT_TRUE(settings.good());
            for (const auto& [at, value] : {std::pair{0, 1}, {4, level - 1}, {5, 1}}) {
                settings.seekp(at);
                settings.put(char(value));
            }
            settings.close();
            std::ofstream record(store / "rms_veltrano.dat_2.dat", std::ios::binary | std::ios::trunc);
            record.write(std::string(kSaveRecordLength, '\0').data(), kSaveRecordLength);
        }
    }
    std::filesystem::path saved(int level) const { return m_dir / ("saved" + std::to_string(level)); }

    RunResult play(const Scene& scene, bool traceReads) {
        std::filesystem::remove_all(m_dir / "save");
        if (scene.level > 0) std::filesystem::copy(saved(scene.level), m_dir / "save", std::filesystem::copy_options::recursive);
        std::vector<std::string> options = {"--headless", "--fixed-step", "33", "--frames", std::to_string(scene.frames),
                                            "--trace-states"};
        if (traceReads) options.push_back("--trace-reads");
        return run(sweptExecutable().c_str(), args(scriptOf(scene.moves), options), env());
    }

    static constexpr const char* kSaveLost = "the saved game is lost";

    // What is wrong with the run of case c; "" when nothing is.
    static std::string judge(const SweepCase& c, const RunResult& r, const Readers& readers) {
        std::ostringstream wrong;
        if (!r.exitCode) return "no exit code (hung)";
        if (*r.exitCode != 0 && *r.exitCode != 3) wrong << "exit " << *r.exitCode << "; ";
        const Scene& scene = sceneNamed(c.scene);
        const bool played = std::any_of(r.lines.begin(), r.lines.end(), [&](const std::string& l) {
            return traceLine(l) && l.find(scene.played) != std::string::npos;
        });
        std::map<std::string, int> said;
        for (const std::string& l : r.lines)
            if (!traceLine(l) && !l.empty()) ++said[l];
        // A saved game the damage makes unusable is lost, said by a line naming the damaged entry;
        // the game then offers no Continue, and a scene that plays by continuing cannot reach play.
        const bool saveLost = std::any_of(said.begin(), said.end(), [&c](const auto& s) {
            return s.first.find(c.named()) != std::string::npos && s.first.find(kSaveLost) != std::string::npos;
        });
        if (*r.exitCode == 0 && !played && !saveLost) wrong << "it never reached \"" << scene.played << "\"; ";
        const std::set<std::string>& usual = readers.lines.at(c.scene);
        bool named = false;
        for (const auto& [line, times] : said) {
            if (times > 1) wrong << times << " times \"" << line << "\"; ";
            if (usual.count(line)) continue;
            if (line.find(c.named()) == std::string::npos) wrong << "a line names nothing damaged: \"" << line << "\"; ";
            else named = true;
            if (line.find("stacktrace") != std::string::npos || line.find("pending") != std::string::npos)
                wrong << "an exception left over: \"" << line << "\"; ";
        }
        if (*r.exitCode == 3 && !named) wrong << "exit 3 without a line naming " << c.named() << "; ";
        if (wrong.str().empty()) return "";
        std::ostringstream out;
        out << wrong.str() << "its lines:\n";
        for (const auto& [line, times] : said) out << "    " << times << "x " << line << "\n";
        return out.str();
    }

    // The scenes' undamaged runs: each plays to its end, says nothing twice, and tells what it reads.
    Readers findReaders() {
        Readers readers;
        for (const Scene& scene : scenes()) {
            RunResult r = play(scene, true);
            EXPECT_EQ(r.exitCode, 0) << scene.name << r.output;
            EXPECT_GT(r.count(scene.reached), 0u) << scene.name << r.output;
            std::set<std::string>& reads = readers.reads[scene.name];
            readers.lines[scene.name];
            for (const std::string& l : r.lines) {
                if (l.rfind("read entry ", 0) == 0) reads.insert(l.substr(5));
                else if (!traceLine(l) && !l.empty()) readers.lines[scene.name].insert(l);
            }
            EXPECT_FALSE(reads.empty()) << scene.name;
        }
        return readers;
    }
};

// The scenes' undamaged runs, kept for the shares (first in a ctest run: its fixture).
TEST_F(VeltranoDataSweep, TheScenesReachTheirEndsAndTellWhatTheyRead) {
    const Readers readers = findReaders();
    if (HasFailure()) return;
    std::ofstream out(readersFile(), std::ios::trunc);
    for (const auto& [scene, reads] : readers.reads) {
        out << "scene " << scene << "\n";
        for (const std::string& r : reads) out << "read " << r << "\n";
        for (const std::string& l : readers.lines.at(scene)) out << "said " << l << "\n";
    }
    ASSERT_TRUE(out.good()) << readersFile();
    // Each level's own entries are read there, not before: the level's records (pack09's).
    const std::vector<SweepCase> all = allCases(readers);
    for (const char* scene : {"cliffs", "barracks", "lair", "promo"})
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const SweepCase& c) { return c.scene == scene; })) << scene;
    std::set<std::string> classes;
    for (const SweepCase& c : all) classes.insert(c.kindClass());
    std::cout << all.size() << " cases in " << classes.size() << " kind classes; the share of key " << shareKey()
              << ": " << share(all, shareKey()).size() << "\n";
    if (!sweepEnv("VELTRANO_SWEEP_LIST").empty()) {
        std::ofstream list(sweepEnv("VELTRANO_SWEEP_LIST"), std::ios::trunc);
        for (const SweepCase& c : chosenCases(all)) list << c.name() << "\n";
    }
}

class VeltranoDataSweepShare : public VeltranoDataSweep, public ::testing::WithParamInterface<int> {};

TEST_P(VeltranoDataSweepShare, EveryRunEndsWellAndNamesItsDamage) {
    std::optional<Readers> readers = loadReaders();
    if (!readers) readers = findReaders();
    ASSERT_FALSE(HasFailure());
    const std::vector<SweepCase> cases = chosenCases(allCases(*readers));
    if (cases.empty() && (!sweepEnv("VELTRANO_SWEEP_CASE").empty() || !sweepEnv("VELTRANO_SWEEP_MATCH").empty()))
        GTEST_FAIL() << "no case is named so";
    const uint32_t seed = sweepSeed();
    const bool progress = !sweepEnv("VELTRANO_SWEEP_PROGRESS").empty();
    // VELTRANO_SWEEP_PART=k/n (scripts/sweep-data): this process runs part k of n, in the first share.
    std::size_t first = std::size_t(GetParam()), step = kShards;
    if (const std::string part = sweepEnv("VELTRANO_SWEEP_PART"); !part.empty()) {
        if (GetParam() != 0) GTEST_SKIP() << "the part runs in the first share";
        first = std::stoul(part.substr(0, part.find('/')));
        step = std::stoul(part.substr(part.find('/') + 1));
    }
    for (std::size_t i = first; i < cases.size(); i += step) {
        const SweepCase& c = cases[i];
        SCOPED_TRACE(c.name());
        ASSERT_TRUE(damagedArchive(c, seed).save(m_dir / "data" / formats::kArchiveFileName));
        RunResult r = play(sceneNamed(c.scene), false);
        const std::string wrong = judge(c, r, *readers);
        EXPECT_EQ(wrong, "") << c.name() << " (seed " << seed << "): " << wrong;
        if (progress)
            std::cout << "[sweep " << first << "] " << (i / step + 1) << "/" << (cases.size() + step - 1 - first) / step << " "
                      << (wrong.empty() ? "ok " : "BAD ") << c.name() << std::endl;
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, VeltranoDataSweepShare, ::testing::Range(0, kShards));

}  // namespace
