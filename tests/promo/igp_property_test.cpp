// The promotion screen's application properties: the value parser and check, the page links with
// their two-digit numbers, the language put into a link, and the custom message's wrapping.
#include "tests/promo/promo_fixture.h"

namespace {

using namespace mrc::test;

class IgpPropertyTest : public PromoTest {
protected:
    String* nullable(const char* s) { return s ? string(s) : nullptr; }
    void setProperty(const char* key, const char* value) {
        igp().s_midlet->properties->put(string(key), string(value));
    }
};

TEST_F(IgpPropertyTest, ParsePropertyFindsTheKeysValueAndFillsTheFallback) {
    installSmall();
    const struct {
        const char* text;
        const char* key;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"A=x;B=y", "B", "http://e/{ID}?q", "http://e/y?q"},
        {" A= x ; B=y ", "A", "  p{ID}q  ", "pxq"},
        {"A =x", "A", "{ID}", ""},  // the key is followed by the separator at once
        {"A=x", "A", "p{ID}", "px"},
        {"XA=1;A=2", "A", "{ID}", "2"},  // a key inside another key is no match
        {"XA=1", "A", "{ID}", ""},
        {"A=x;B=y", "C", "{ID}", ""},
        {"A=;B=y", "A", "{ID}", ""},
        {"A= 0 ;B=y", "A", "{ID}", ""},
        {"A=no", "A", "{ID}", ""},
        {"A=del", "A", "{ID}", "del"},  // kept, for the check to refuse
        {"TITLE=http://t/x?lang=XX", "TITLE", "p{ID}", "http://t/x?lang=XX"},
        {"A=x", "A", "http://fixed", "http://fixed"},
        {"A=x", "A", "   ", ""},
        {nullptr, "A", "{ID}", ""},
        {"A=x", nullptr, "{ID}", ""},
        {"A=x", "A", nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8(IGP::parseProperty(nullable(c.text), nullable(c.key), nullable(c.fallback))), c.expected)
            << (c.text ? c.text : "(null)") << " / " << (c.key ? c.key : "(null)");
}

TEST_F(IgpPropertyTest, CheckPropertyRefusesMissingEmptyAndSwitchedOffValues) {
    installSmall();
    const struct {
        const char* value;
        int32_t mask;
        bool expected;
    } cases[] = {
        {"http://x", 7, true}, {nullptr, 7, false}, {nullptr, 6, true}, {"", 7, false},   {"  ", 7, false},
        {"  ", 6, true},       {"del", 7, false},   {"DEL", 5, true},   {"No", 7, false}, {" 0 ", 7, false},
        {"0", 3, true},        {"00", 7, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IGP::checkProperty(nullable(c.value), c.mask), c.expected)
            << (c.value ? c.value : "(null)") << " mask " << c.mask;
}

TEST_F(IgpPropertyTest, CataloguePageLinksCarryTheirNumberInTwoDigits) {
    std::string games;
    for (int i = 0; i < 12; ++i) games += "G" + std::to_string(i) + "=g" + std::to_string(i) + ";";
    Properties properties = smallProperties(12);
    properties["Promo-Catalogue"] = games + "G4=del";  // the first G4 wins
    install(formats::promoPack(smallPack(12)), properties);
    ASSERT_TRUE(igp().s_ready) << "the header loaded";
    auto link = [](int32_t page) { return utf8(mrc::elementOrNull<String>(IGP::statics.s_pageLinks, page)); };
    EXPECT_EQ(link(0), "https://example.org/g0?lang=XX&page=01");
    EXPECT_EQ(link(8), "https://example.org/g8?lang=XX&page=09");
    EXPECT_EQ(link(9), "https://example.org/g9?lang=XX&page=10");
    EXPECT_EQ(link(11), "https://example.org/g11?lang=XX&page=12");
    EXPECT_EQ(link(12), "https://example.org/title?lang=XX") << "the title page has no number";
    EXPECT_EQ(igp().s_pageKind->elements()[3], 4);
    EXPECT_EQ(igp().s_pageKind->elements()[12], 0);

    // A prefix without the language marker: no substitution, no numbers.
    properties["Promo-Link"] = "https://example.org/{ID}";
    install(formats::promoPack(smallPack(12)), properties);
    EXPECT_EQ(link(3), "https://example.org/g3");
    EXPECT_FALSE(igp().s_linkSubstitution);
}

TEST_F(IgpPropertyTest, TheLanguageCodeReplacesTheTwoCharactersAfterThePlaceholder) {
    installSmall();
    ASSERT_TRUE(enterAndLoad(2));
    const struct {
        const char* link;
        const char* expected;
    } cases[] = {
        {"http://x/?lang=EN&page=01", "http://x/?lang=FR&page=01"},
        {"http://x/?lang=EN", "http://x/?lang=FR"},
        {"http://x/?lang=E", "http://x/?lang=FR"},  // fewer than two characters: nothing read past the end
        {"http://x/?lang=", "http://x/?lang=FR"},
        {"http://x/", "http://x/lang=FR"},  // no placeholder: appended
    };
    for (const auto& c : cases) EXPECT_EQ(utf8(IGP::substituteLanguage(string(c.link))), c.expected) << c.link;
    igp().s_linkSubstitution = 0;
    EXPECT_EQ(utf8(IGP::substituteLanguage(string("http://x/?lang=EN"))), "http://x/?lang=EN");
}

TEST_F(IgpPropertyTest, PropertiesFallBackToTheirAliases) {
    Properties properties = smallProperties();
    properties.erase("Promo-Feature");
    properties["PromoFeature"] = "https://example.org/old-name";
    install(formats::promoPack(smallPack()), properties);
    EXPECT_EQ(utf8(mrc::elementOrNull<String>(igp().s_pageLinks, igp().s_imagePage)), "https://example.org/old-name");
    EXPECT_EQ(IGP::getProperty(string("Promo-Nothing")), nullptr) << "the MIDlet's marker of a missing property";
}

TEST_F(IgpPropertyTest, TheDirectLinkComesFromTheMarkerOrItsOwnProperty) {
    Properties properties = smallProperties();
    installSmall();
    EXPECT_TRUE(IGP::anyEntryMatches() == false) << "no marker, no direct property";
    properties["Promo-Extra"] = "MORE=more; **";
    install(formats::promoPack(smallPack()), properties);
    ASSERT_TRUE(IGP::anyEntryMatches());
    EXPECT_EQ(utf8(igp().s_directLink), "https://example.org/all?lang=XX&from=direct");
    properties["Promo-Extra"] = "MORE=more";
    properties["Promo-Direct"] = "https://example.org/direct";
    install(formats::promoPack(smallPack()), properties);
    ASSERT_TRUE(IGP::anyEntryMatches());
    EXPECT_EQ(utf8(igp().s_directLink), "https://example.org/direct");

    // Opened from outside: the link goes to the browser on the next painted frame, then the
    // screen finishes.
    IGP::openDirectLink();
    EXPECT_EQ(igp().s_state, IGP::kStateDirectLink);
    EXPECT_FALSE(IGP::update(0));
    IGP::paintFrame(m_graphics);
    EXPECT_EQ(host::urlRequests(), std::vector<std::string>{"https://example.org/direct"});
    EXPECT_TRUE(IGP::update(0));

    // A pack without the language of the direct link offers none.
    formats::PromoPack p = smallPack();
    p.languages = {"DE", "FR", "IT"};
    install(formats::promoPack(p), properties);
    EXPECT_FALSE(IGP::anyEntryMatches());
}

TEST_F(IgpPropertyTest, TheCustomMessageIsUpperCasedAndWrappedIntoTwoLinesAtMost) {
    installSmall();
    ASSERT_TRUE(enterAndLoad());
    // Advances: space 3, A 5, B 6, C 7 (spacing 0); lines break at a width of 40.
    IGP::setLayout(40, 480);
    const struct {
        const char* message;
        const char* expected;  // null: dropped
    } cases[] = {
        {"ab c", "AB C"},
        {"aa\\nbb", "AA\nBB"},
        {"aa\\Nbb", "AA\nBB"},
        {"aa\nbb", "AA\nBB"},
        {"aaaaa aaaa", "AAAAA\nAAAA"},          // 25 + 3 + 20 reaches 40: broken at the space
        {"aaa aaa aaa", "AAA AAA\nAAA"},        // 15 + 3 + 15 = 33, then 36, + 5 ... 41
        {"a\\nb\\nc", nullptr},                 // a third line
        {"aaaa aaaa aaaa aaaa", nullptr},       // wrapping makes a third line
        {"aaaaaaaaa", nullptr},                 // no space to break at
        {"a{b", nullptr},                       // outside 32-122
        {"", nullptr},
    };
    for (const auto& c : cases) {
        setProperty("Promo-Message", c.message);
        IGP::prepareCustomMessage();
        if (c.expected) EXPECT_EQ(utf8(igp().s_customMessage), c.expected) << c.message;
        else EXPECT_EQ(igp().s_customMessage, nullptr) << c.message;
    }
    // Character 130 passes (and measures 0 in a font without it).
    const char16_t units[] = {u'A', char16_t(130), u'B'};
    igp().s_midlet->properties->put(string("Promo-Message"), mrc::newString(units, 3));
    IGP::prepareCustomMessage();
    ASSERT_NE(igp().s_customMessage, nullptr);
    EXPECT_EQ(igp().s_customMessage->count(), 3);
    EXPECT_EQ(igp().s_customMessage->charAt(1), char16_t(130));
    // A missing property leaves the message as it was.
    igp().s_midlet->properties->remove(string("Promo-Message"));
    IGP::prepareCustomMessage();
    EXPECT_NE(igp().s_customMessage, nullptr);
}

}  // namespace
