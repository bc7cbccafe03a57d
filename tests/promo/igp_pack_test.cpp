// The promotion pack as the screen reads it: the container's entries, the primitives, the
// language blocks, the recoloured font, and packs that are cut or lie about their sizes.
#include <png.h>

#include "runtime/core/data_faults.h"
#include "tests/promo/promo_fixture.h"

namespace {

using namespace mrc::test;
using formats::PromoEntry;

class IgpPackTest : public PromoTest {
protected:
    // The entries of a container read back through the screen (copied at once: the next read
    // may collect the last one).
    std::vector<Bytes> entries(const Bytes& pack, int32_t count) {
        writePack(pack);
        std::vector<Bytes> out;
        if (!IGP::loadResources()) return out;
        for (int32_t i = 0; i < count; ++i) out.push_back(bytesOf(IGP::readEntry(i)));
        return out;
    }
    static Bytes bytesOf(ByteArray* a) {
        if (isNull(a)) return {};
        return Bytes(reinterpret_cast<uint8_t*>(a->elements()), reinterpret_cast<uint8_t*>(a->elements()) + a->length);
    }
};

TEST_F(IgpPackTest, EntriesLieBetweenConsecutiveOffsets) {
    const struct {
        const char* what;
        std::vector<int32_t> offsets;
        Bytes data;
        std::vector<Bytes> expected;  // entries 0 .. N (N - 1 and N always absent)
    } cases[] = {
        {"one offset: no entry", {0}, {}, {{}, {}}},
        {"two entries", {0, 2, 5}, {1, 2, 3, 4, 5}, {{1, 2}, {3, 4, 5}, {}, {}}},
        {"equal offsets: an empty entry reads as absent", {0, 2, 2, 3}, {7, 8, 9}, {{7, 8}, {}, {9}, {}, {}}},
        {"the first entry need not start at 0", {1, 3}, {0, 5, 6}, {{5, 6}, {}, {}}},
        {"an offset past the file", {0, 2, 40}, {1, 2, 3}, {{1, 2}, {}, {}, {}}},
        {"a negative offset", {-4, 2}, {1, 2}, {{}, {}, {}}},
        {"offsets that decrease", {0, 3, 1, 4}, {1, 2, 3, 4}, {{1, 2, 3}, {}, {2, 3, 4}, {}, {}}},
    };
    for (const auto& c : cases) {
        const auto n = static_cast<int32_t>(c.offsets.size());
        std::vector<Bytes> got = entries(formats::promoContainer(c.offsets, c.data), n + 1);
        ASSERT_EQ(got.size(), std::size_t(n + 1)) << c.what;
        for (int32_t i = 0; i <= n; ++i) EXPECT_EQ(got[std::size_t(i)], c.expected[std::size_t(i)]) << c.what << ", entry " << i;
        EXPECT_EQ(IGP::readEntry(-1), nullptr) << c.what;
    }
}

TEST_F(IgpPackTest, AnIndexThatIsCutShortIsNoIndex) {
    Bytes cut = formats::promoContainer({0, 1, 2, 3}, {1, 2, 3});
    cut.resize(9);  // N = 4, but the file ends inside the second offset
    writePack(cut);
    EXPECT_FALSE(IGP::loadResources());
    EXPECT_EQ(IGP::readEntry(0), nullptr);
    std::filesystem::remove(packPath());
    EXPECT_FALSE(IGP::loadResources()) << "no pack at all";
}

TEST_F(IgpPackTest, PrimitivesReadLittleEndianAndStopAtTheEntrysEnd) {
    ByteArray* data = bytes(PromoEntry().u16(513).string("AB").strings({"X", "YZ"}).raw({0x01, 0x02, 0x09}).take());
    igp().s_readPos = 0;
    EXPECT_EQ(IGP::readU16(data), 513);
    EXPECT_EQ(utf8(IGP::readString(data)), "AB");
    ObjectArray* strings = IGP::readStringArray(data);
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->length, 2);
    EXPECT_EQ(utf8(static_cast<String*>(strings->elements()[1])), "YZ");
    EXPECT_EQ(IGP::readU16(data), 0x0201) << "0x01 0x02 read as 513";
    EXPECT_EQ(IGP::readU16(data), -1) << "one byte left";
    EXPECT_EQ(igp().s_readPos, data->length) << "a failed read leaves the cursor at the end";
    EXPECT_EQ(IGP::readU16(data), -1);

    // A length past the entry: absent, and nothing read beyond it.
    ByteArray* lying = bytes(PromoEntry().u16(50).raw({'A', 'B'}).take());
    igp().s_readPos = 0;
    EXPECT_EQ(IGP::readString(lying), nullptr);
    igp().s_readPos = 0;
    EXPECT_EQ(IGP::readBytes(lying), nullptr);
    ByteArray* manyStrings = bytes(PromoEntry().u16(60000).string("A").take());
    igp().s_readPos = 0;
    EXPECT_EQ(IGP::readStringArray(manyStrings), nullptr) << "a count the entry cannot hold";
}

TEST_F(IgpPackTest, TheHeaderSetsUpThePagesAndTheLanguagesBlocksAreSkippedBySize) {
    installSmall();
    const auto& s = igp();
    ASSERT_TRUE(s.s_ready) << "the header loaded";
    EXPECT_EQ(s.s_catalogPageCount, 3);
    EXPECT_EQ(s.s_pageCount, 7) << "catalogue pages + 4 without the option";
    EXPECT_EQ((std::vector<int32_t>{s.s_titlePage, s.s_firstListPage, s.s_secondListPage, s.s_imagePage, s.s_lastPage}),
              (std::vector<int32_t>{3, 4, 5, 6, 7}));
    EXPECT_EQ(s.s_glyphRecordSize, 4);
    for (int32_t language : {0, 1, 2}) {
        ASSERT_TRUE(enterAndLoad(language));
        const char* code[] = {"EN", "DE", "FR"};
        EXPECT_EQ(utf8(IGP::buildText(0)), std::string(code[language]) + " GAME 0");
        EXPECT_EQ(utf8(IGP::buildText(s.s_textBase - 3)), std::string(code[language]) + " IMAGE");
        EXPECT_EQ(utf8(IGP::buildText(s.s_listTextBase[1] + 1)), "ROW ALL");
        EXPECT_EQ(IGP::buildText(s.s_textBase + 5)->count(), 0) << "an empty text reads as the empty string";
        // The title image of the language (widths 40, 41, 42).
        ASSERT_NE(s.s_titleImage, nullptr);
        EXPECT_EQ(s.s_titleImage->getWidth(), 40 + language);
        // The image page's language image only for DE and FR.
        EXPECT_EQ(s.s_languageImage != nullptr, language != 0);
    }
}

TEST_F(IgpPackTest, TheOptionAddsTheLastPage) {
    formats::PromoPack p = smallPack();
    p.option = true;
    install(formats::promoPack(p), smallProperties());
    ASSERT_TRUE(igp().s_ready) << "the header loaded";
    ASSERT_EQ(igp().s_pageCount, 8);
    EXPECT_TRUE(igp().s_pageEnabled->elements()[7]) << "the last page's link";
    EXPECT_FALSE(igp().s_pageEnabled->elements()[4]) << "no lists with the option";
    ASSERT_TRUE(enterAndLoad());
    ASSERT_NE(IGP::pageImage(7), nullptr);
    EXPECT_EQ(IGP::pageImage(7)->getWidth(), 90);
}

TEST_F(IgpPackTest, TextsWithBadEndsAreAbsentAndTheOthersStay) {
    formats::PromoPack p = smallPack();
    // English: 4 texts over 8 bytes, ends 3, 2 (decreasing), 9 (past T), then T.
    PromoEntry block;
    block.bytes({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}).u16(0).u16(4).u16(3).u16(2).u16(9);
    std::vector<Bytes> e = formats::promoEntries(p);
    Bytes texts = PromoEntry().bytes(block.take()).take();
    e[1] = texts;
    install(formats::promoContainer(e), smallProperties());
    ASSERT_TRUE(enterAndLoad());
    EXPECT_EQ(utf8(IGP::buildText(0)), "ABC");
    EXPECT_EQ(IGP::buildText(1)->count(), 0) << "ends decreasing";
    EXPECT_EQ(IGP::buildText(2)->count(), 0) << "an end past T";
    EXPECT_EQ(IGP::buildText(3)->count(), 0) << "starts past T";
    EXPECT_EQ(IGP::buildText(4)->count(), 0) << "no such text";

    // A block whose size runs past the entry: no texts at all.
    e[1] = PromoEntry().u16(400).raw({1, 2, 3}).take();
    install(formats::promoContainer(e), smallProperties());
    ASSERT_TRUE(enterAndLoad());
    EXPECT_EQ(igp().s_texts, nullptr);
}

TEST_F(IgpPackTest, GlyphRecordsAboveTheHighestCodeAreSkipped) {
    formats::PromoPack p = smallPack();
    p.maxCode = 'C';  // records of D-Z and of the digits lie above it
    install(formats::promoPack(p), smallProperties());
    ASSERT_TRUE(enterAndLoad());
    EXPECT_EQ(igp().s_glyphTable->length, ('C' + 1) * 4);
    EXPECT_EQ(IGP::glyphWidth('B'), 6);
    EXPECT_EQ(IGP::glyphWidth('D'), 0);
    EXPECT_EQ(IGP::glyphAdvance('D'), 0);
}

// Packs cut at every few bytes and packs whose sizes lie: the header is read or the screen is not
// ready; what a cut removes is absent; loading, painting and leaving never fail.
TEST_F(IgpPackTest, CutAndLyingPacksLeaveContentAbsentWithoutFailing) {
    const Bytes whole = formats::promoPack(smallPack());
    std::vector<Bytes> packs;
    for (std::size_t cut = 0; cut < whole.size(); cut += std::max<std::size_t>(whole.size() / 60, 1))
        packs.emplace_back(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
    std::vector<Bytes> e = formats::promoEntries(smallPack());
    // An image length past its entry, a font whose record count is huge, an image that is no PNG.
    std::vector<Bytes> lying = e;
    lying[3] = PromoEntry().u16(60000).raw({0x89, 'P', 'N', 'G'}).take();
    lying[2] = PromoEntry().bytes(smallPack().font).u16(60000).u16(65535).u16('A').raw({0, 0, 5}).take();
    lying[4] = PromoEntry().bytes({1, 2, 3, 4, 5, 6, 7, 8}).bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}).take();
    lying[5] = {};
    packs.push_back(formats::promoContainer(lying));
    std::vector<int32_t> offsets{0};
    for (const Bytes& entry : e) offsets.push_back(offsets.back() + int32_t(entry.size()));
    offsets[3] = 0x7FFFFFF0;
    Bytes data;
    for (const Bytes& entry : e) data.insert(data.end(), entry.begin(), entry.end());
    packs.push_back(formats::promoContainer(offsets, data));

    // Without its font (entry 2) or its interface pictures (entry 3) a page would be blank, its
    // arrows and back button unseen: a pack cut before their end leaves the screen, saying so, as
    // does the pack whose offsets put entry 2 out of reach.
    std::size_t picturesEnd = 2 + 4 * (e.size() + 1);
    for (std::size_t i = 0; i <= 3; ++i) picturesEnd += e[i].size();
    const std::size_t cuts = packs.size() - 2;
    int ready = 0, left = 0;
    for (std::size_t k = 0; k < packs.size(); ++k) {
        install(packs[k], smallProperties());
        if (!igp().s_ready) {
            EXPECT_TRUE(IGP::update(0)) << "a screen that is not ready finishes at once (pack " << k << ")";
            continue;
        }
        ++ready;
        log.clear();
        IGP::enter(string("LOADING"), 0);
        bool finished = false;
        for (int f = 0; f < 40 && !finished; ++f) finished = frame(f % 3 == 0 ? IGP::kActionNext : 0);
        const bool readable = k < cuts ? packs[k].size() >= picturesEnd : k == cuts;
        if (readable) {
            EXPECT_FALSE(finished) << "pack " << k;
            EXPECT_EQ(igp().s_state, IGP::kStateBrowsing) << "pack " << k;
            EXPECT_TRUE(frame(IGP::kActionBack) || frame(0)) << "pack " << k;
        } else {
            ++left;
            EXPECT_TRUE(finished) << "pack " << k;
            EXPECT_FALSE(igp().s_active) << "pack " << k;
            EXPECT_TRUE(log.contains("cannot be read; leaving the screen")) << "pack " << k;
        }
        EXPECT_EQ(app()->getPendingException(), nullptr) << "pack " << k;
    }
    EXPECT_GT(ready - left, 5) << "packs cut after the pictures still show";
    EXPECT_GT(left, 5) << "packs cut in the font or the pictures leave";
    // The lying packs: the header holds, the entries that lie are absent.
    install(formats::promoContainer(lying), smallProperties());
    ASSERT_TRUE(enterAndLoad());
    EXPECT_EQ(IGP::image(0), nullptr);
    EXPECT_EQ(IGP::pageImage(0), nullptr);
    EXPECT_EQ(IGP::glyphWidth('A'), 0) << "the table was allocated, the records were cut";
}

// What is damaged in the pack is said naming it or its entry: an index or a header that does not
// read (the pack itself is there), a page picture that is no PNG. A pack that is not there is
// the screen's own line.
// A pack of another format version loads as it is; its version is said once, naming the header's
// entry and quoting both, an empty version too.
TEST_F(IgpPackTest, AnotherFormatVersionIsSaidOnceQuoted) {
    for (const char* version : {"OTHER 9", ""}) {
        SCOPED_TRACE(version);
        formats::PromoPack p = smallPack();
        p.version = version;
        host::LogCapture echoed(/*echo=*/true);
        testing::internal::CaptureStderr();
        install(formats::promoPack(p), smallProperties());
        IGP::loadHeader();
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string line = "IGP::loadHeader: entry 0 of /promo.bar: IGP: pack format \"" + std::string(version) +
                                 "\" is not one of \"PROMO PACK \"\n";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        EXPECT_EQ(said.find(line), said.rfind(line)) << said;
    }
}

TEST_F(IgpPackTest, FaultsNameThePacksEntry) {
    Bytes cut = formats::promoContainer({0, 1, 2, 3}, {1, 2, 3});
    cut.resize(9);
    install(cut, smallProperties());
    EXPECT_TRUE(log.contains("IGP::loadResources: /promo.bar: its index of 4 entries cannot be read"));
    EXPECT_FALSE(log.contains("IGP: no promotion pack"));
    std::filesystem::remove(packPath());
    log.clear();
    IGP::loadHeader();
    EXPECT_TRUE(log.contains("IGP: no promotion pack (/promo.bar)"));

    log.clear();
    std::vector<Bytes> e = formats::promoEntries(smallPack());
    std::vector<Bytes> damaged = e;
    damaged[0] = {1, 0, 9};
    install(formats::promoContainer(damaged), smallProperties());
    EXPECT_FALSE(igp().s_ready);
    EXPECT_TRUE(log.contains("IGP::loadHeader: entry 0 of /promo.bar: the header cannot be read: the screen is not "
                             "offered"));
    EXPECT_FALSE(log.contains("IGP: no promotion pack")) << "that is said of a pack that is not there";

    damaged = e;
    damaged[4] = PromoEntry().bytes({1, 2, 3, 4, 5, 6, 7, 8}).take();
    install(formats::promoContainer(damaged), smallProperties());
    log.clear();
    ASSERT_TRUE(enterAndLoad());
    EXPECT_TRUE(log.contains("Image::createImage: entry 4 of /promo.bar: no PNG image in 8 bytes"));
    EXPECT_EQ(mrc::currentDataEntry(), "");
}

// The font's palette entry 1 as libpng reads it from the recoloured copy.
uint32_t paletteEntry1(ByteArray* png) {
    struct Reader {
        const uint8_t* data;
        std::size_t size, at;
    } reader{reinterpret_cast<uint8_t*>(png->elements()), std::size_t(png->length), 0};
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    uint32_t rgb = 0xFFFFFFFFu;
    if (setjmp(png_jmpbuf(p)) == 0) {
        png_set_read_fn(p, &reader, [](png_structp s, png_bytep out, png_size_t n) {
            auto* r = static_cast<Reader*>(png_get_io_ptr(s));
            if (r->at + n > r->size) png_error(s, "short");
            std::memcpy(out, r->data + r->at, n);
            r->at += n;
        });
        png_read_info(p, info);
        png_colorp palette = nullptr;
        int count = 0;
        if (png_get_PLTE(p, info, &palette, &count) && count > 1)
            rgb = uint32_t(palette[1].red) << 16 | uint32_t(palette[1].green) << 8 | palette[1].blue;
    }
    png_destroy_read_struct(&p, &info, nullptr);
    return rgb;
}

TEST_F(IgpPackTest, TheRecolouredFontHasItsNewPaletteAndAValidCrc) {
    ByteArray* font = bytes(smallPack().font, 3);  // three bytes before it, as inside an entry
    for (int32_t colour : {IGP::kBlue, IGP::kRed}) {
        ByteArray* copy = IGP::recolorImage(font, 3, font->length - 3, colour);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(paletteEntry1(copy), uint32_t(colour)) << "libpng checks the chunk's CRC on the way";
        auto* image = javax_microedition_lcdui_Image::createImage(copy, 0, copy->length);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(pixelsOf(image)[0], rgb565(uint32_t(colour)));
    }
    EXPECT_EQ(paletteEntry1(bytes(smallPack().font)), 0xFFFFFFu) << "the pack's own bytes stay as they were";
    // Without a palette (an RGBA PNG) or with a cut chunk: no copy.
    ByteArray* rgba = bytes(formats::pngFile(2, 2, std::vector<uint32_t>(4, 0xFF00FF00u)));
    EXPECT_EQ(IGP::recolorImage(rgba, 0, rgba->length, IGP::kRed), nullptr);
    EXPECT_EQ(IGP::recolorImage(font, 3, 40, IGP::kRed), nullptr);
    EXPECT_EQ(IGP::recolorImage(font, 0, font->length + 1, IGP::kRed), nullptr);

    // Loaded: the three colourings of the font.
    installSmall();
    ASSERT_TRUE(enterAndLoad());
    for (int32_t c = 0; c < 3; ++c) EXPECT_NE(mrc::elementOrNull<javax_microedition_lcdui_Image>(igp().s_fontImages, c), nullptr);
}

}  // namespace
