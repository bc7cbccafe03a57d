// The promotion screen's data pack, from a readable description.
//
// Container (little-endian): u16 N, N signed 32-bit offsets relative to the end of that table, then
// the entries' bytes; entry i runs from offset i to offset i + 1, so N offsets describe N - 1
// entries. Inside an entry: u16 values, strings and images as a u16 length and the bytes, string
// arrays as a u16 count and the strings.
//
// Entries: 0 the header (a u16, the label, the language codes, the catalogue names, the row names
// of three lists, the option, the format version); 1 the texts, a block per language (its u16
// size, then u16 T, T bytes of UTF-8, a u16, u16 C and C - 1 u16 end offsets); 2 the font (the
// palette PNG, u16 bytes of glyph records, u16 highest code, records of a u16 code then x, y,
// width, height: one byte each, or x and y as u16 with the wide records); 3 the 14 interface
// images; 4 the catalogue pages' images; 5 the title page's image and one title per language; 6
// and 7 the row images of lists 0 and 1 (all rows but the last); 8 the image page's image and an
// optional language image; 9 the last page's image.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace formats {

using Bytes = std::vector<uint8_t>;

struct PromoGlyph {
    int32_t code, x, y, width, height;
};

struct PromoPack {
    std::string label;
    std::vector<std::string> languages;
    std::vector<std::string> catalogueNames;
    std::array<std::vector<std::string>, 3> listNames;
    bool option = false;
    std::string version;
    std::vector<std::vector<std::string>> texts;  // per language, in language order

    Bytes font;  // a palette PNG
    bool wideGlyphs = false;
    int32_t maxCode = 0;
    std::vector<PromoGlyph> glyphs;

    std::vector<Bytes> interfaceImages;  // 14
    std::vector<Bytes> catalogueImages;
    Bytes titlePageImage;
    std::vector<Bytes> titleImages;  // per language
    std::array<std::vector<Bytes>, 2> listImages;
    Bytes imagePageImage;
    std::optional<Bytes> languageImage;
    Bytes lastPageImage;
};

// Writes the primitives of an entry.
class PromoEntry {
public:
    PromoEntry& u16(int32_t v);
    PromoEntry& bytes(const Bytes& b);  // u16 length, then the bytes; std::length_error past 65535
    PromoEntry& string(const std::string& s) { return bytes(Bytes(s.begin(), s.end())); }
    PromoEntry& strings(const std::vector<std::string>& list);
    PromoEntry& raw(const Bytes& b);
    Bytes take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
};

// One language's block of entry 1, its size first.
Bytes promoTextBlock(const std::vector<std::string>& texts);
std::vector<Bytes> promoEntries(const PromoPack& pack);
// The container over the entries, offsets as computed, or as given.
Bytes promoContainer(const std::vector<Bytes>& entries);
Bytes promoContainer(const std::vector<int32_t>& offsets, const Bytes& data);
Bytes promoPack(const PromoPack& pack);

}  // namespace formats
