/*
 * Builds the promotion pack's bytes. PromoEntry accumulates little-endian u16s and length-prefixed
 * values. promoEntries builds the ten entries in the header's fixed order, and promoContainer puts
 * them behind a table of end offsets. promoPack chains the two, and any value longer than 65535
 * bytes throws std::length_error.
 */
#include "tools/formats/promo_pack.h"

#include <stdexcept>

#include "tools/formats/byte_writer.h"

namespace formats {

// Writes the low byte first and keeps only the low 16 bits. 0x12345 becomes 45 23.
PromoEntry& PromoEntry::u16(int32_t v) {
    m_bytes.push_back(uint8_t(v));
    m_bytes.push_back(uint8_t(v >> 8));
    return *this;
}

PromoEntry& PromoEntry::bytes(const Bytes& b) {
    // A length the u16 cannot hold would describe other bytes: refused.
    if (b.size() > 0xFFFF) throw std::length_error("promotion pack: a value longer than 65535 bytes");
    u16(static_cast<int32_t>(b.size()));
    return raw(b);
}

// The count comes first, and each string goes through bytes, so every string carries the same
// 65535-byte limit.
PromoEntry& PromoEntry::strings(const std::vector<std::string>& list) {
    u16(static_cast<int32_t>(list.size()));
    for (const std::string& s : list) string(s);
    return *this;
}

PromoEntry& PromoEntry::raw(const Bytes& b) {
    m_bytes.insert(m_bytes.end(), b.begin(), b.end());
    return *this;
}

// The ends are running totals. For "ab" and "cde": the text is "abcde" and ends are {2, 5}, so the
// block is u16 5, the text, u16 0, u16 2 and then only 2.
Bytes promoTextBlock(const std::vector<std::string>& texts) {
    Bytes text;
    std::vector<int32_t> ends;
    for (const std::string& t : texts) {
        text.insert(text.end(), t.begin(), t.end());
        ends.push_back(static_cast<int32_t>(text.size()));
    }
    PromoEntry block;
    block.bytes(text).u16(0).u16(static_cast<int32_t>(texts.size()));
    // The last end is left out, since it equals the text's length. With no texts, 0 + 1 < 0 is
    // false and nothing is written.
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) block.u16(ends[k]);
    // The finished block is length-prefixed once more, so the 65535 limit also bounds the whole
    // block.
    return PromoEntry().bytes(block.take()).take();
}

std::vector<Bytes> promoEntries(const PromoPack& p) {
    std::vector<Bytes> entries;
    PromoEntry header;
    header.u16(1).string(p.label).strings(p.languages).strings(p.catalogueNames);
    for (const auto& names : p.listNames) header.strings(names);
    header.u16(p.option ? 1 : 0).string(p.version);
    entries.push_back(header.take());

    PromoEntry texts;
    // The language blocks are simply concatenated, with no count before them.
    for (const auto& language : p.texts) texts.raw(promoTextBlock(language));
    entries.push_back(texts.take());

    PromoEntry font;
    const int32_t recordSize = p.wideGlyphs ? 6 : 4;
    // The u16 gives the glyph records' total bytes: 6 per narrow glyph, 8 per wide. Ten narrow
    // glyphs give 60.
    font.bytes(p.font).u16(static_cast<int32_t>(p.glyphs.size()) * (recordSize + 2)).u16(p.maxCode);
    for (const PromoGlyph& g : p.glyphs) {
        font.u16(g.code);
        if (p.wideGlyphs) font.u16(g.x).u16(g.y);
        else font.raw({uint8_t(g.x), uint8_t(g.y)});
        font.raw({uint8_t(g.width), uint8_t(g.height)});
    }
    entries.push_back(font.take());

    // Each image is length-prefixed, and the list has no count of its own.
    auto images = [](const std::vector<Bytes>& list) {
        PromoEntry e;
        for (const Bytes& b : list) e.bytes(b);
        return e.take();
    };
    entries.push_back(images(p.interfaceImages));
    entries.push_back(images(p.catalogueImages));
    PromoEntry title;
    // The title page's image is prefixed, then the per-language title images follow raw.
    title.bytes(p.titlePageImage).raw(images(p.titleImages));
    entries.push_back(title.take());
    entries.push_back(images(p.listImages[0]));
    entries.push_back(images(p.listImages[1]));
    PromoEntry imagePage;
    imagePage.bytes(p.imagePageImage);
    if (p.languageImage) imagePage.bytes(*p.languageImage);
    entries.push_back(imagePage.take());
    entries.push_back(PromoEntry().bytes(p.lastPageImage).take());
    return entries;
}

// The offset count is written as a u16, then each offset as a signed 32-bit value, then the data.
Bytes promoContainer(const std::vector<int32_t>& offsets, const Bytes& data) {
    ByteWriter out;
    out.writeU16LE(static_cast<uint16_t>(offsets.size()));
    for (int32_t o : offsets) out.writeI32LE(o);
    out.writeBytes(data);
    return out.take();
}

Bytes promoContainer(const std::vector<Bytes>& entries) {
    // Starting at 0 gives N entries N + 1 offsets. Entries of 3 and 5 bytes give {0, 3, 8}.
    std::vector<int32_t> offsets{0};
    Bytes data;
    for (const Bytes& e : entries) {
        data.insert(data.end(), e.begin(), e.end());
        offsets.push_back(static_cast<int32_t>(data.size()));
    }
    return promoContainer(offsets, data);
}

Bytes promoPack(const PromoPack& pack) { return promoContainer(promoEntries(pack)); }

}  // namespace formats
