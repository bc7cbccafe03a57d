// The promotion screen's sample data: its pack (three catalogue pages, the title page, two lists,
// the image page and the last page, texts in English and German, a bitmap font and fourteen
// interface images, all drawn here), the string constants it reads, and the application properties
// that enable its pages with their links on example.org.
#pragma once

#include <string>
#include <vector>

#include "tools/formats/archive_file.h"
#include "tools/formats/promo_pack.h"

namespace sample_data {

inline constexpr const char* kPromoPackName = "promo.bar";

// The sample pack; `option` sets the pack's option (the last page, the dark colouring, no lists).
formats::PromoPack promoPack(bool option = false);
// Texts of one language in the screen's fixed order (catalogue texts, page texts, headers,
// labels, list rows), for a pack with `catalogue` catalogue pages and these lists.
std::vector<std::string> promoTexts(const std::vector<std::string>& catalogueTexts, const std::string& imagePageText,
                                    const std::string& lastPageText, const std::vector<std::string>& headers,
                                    const std::vector<std::string>& labels, const std::vector<std::string>& rowTexts);
// Constants 44-107.
void addPromoConstants(std::vector<std::string>& constants);
// "key: value" lines of app.jad.
std::string promoProperties();
void addPromoData(formats::ArchiveWriter& archive);

}  // namespace sample_data
