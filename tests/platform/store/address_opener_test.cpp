/*
 * Checks how store addresses turn into web pages and how openAddress passes an address to the
 * engine's opener and logs it. The conversion test works on plain strings. The others build an
 * engine, in two cases with a RecordingAddressOpener that lists what it was given, and then
 * compare the return value, that list and the log.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/store/address_opener.h"
#include "platform/store/web_address.h"

namespace st::test {
namespace {

EngineConfig quiet() {
    EngineConfig c;
    c.echoLog = false;
    c.keptLogLines = 1000;  // the test reads the log
    return c;
}

TEST(WebAddress, StoreAddressesBecomeTheirWebPages) {
    struct Case {
        const char* address;
        const char* web;
    } cases[] = {
        {"market://details?id=com.example.game", "https://play.google.com/store/apps/details?id=com.example.game"},
        {"market://search?q=pub:Some Maker", "https://play.google.com/store/search?q=pub:Some%20Maker"},
        {"market://search?q=pub:\"Q\"", "https://play.google.com/store/search?q=pub:%22Q%22"},
        {"market://search?q=pub:Pavouk\xC3\xA1", "https://play.google.com/store/search?q=pub:Pavouk%C3%A1"},
        {"amzn://apps/android?p=com.example.game", "https://www.amazon.com/gp/mas/dl/android?p=com.example.game"},
        {"amzn://apps/android?s=Some%20Brand", "https://www.amazon.com/s?i=mobile-apps&k=Some%20Brand"},
        // Everything else, odd spaces included, is the system's to judge.
        {"https://example.com/a b", "https://example.com/a b"},
        {"market://other?id=x", "market://other?id=x"},
        {"", ""},
    };
    // Spaces, quotes and non-ASCII bytes are percent-encoded, the two bytes of one accented letter
    // separately. An escape already present stays as it is: %20 does not become %2520.
    for (const Case& c : cases) EXPECT_EQ(webAddressFor(c.address), c.web) << c.address;
}

TEST(OpenAddress, HandsAddressesToTheOpenerInOrderAndLogsThem) {
    Engine engine(quiet());
    // The engine takes ownership of the opener; the returned reference is for reading the list
    // while the engine lives.
    auto& opener = engine.addSystem(std::make_unique<RecordingAddressOpener>());
    EXPECT_TRUE(openAddress(engine, "https://example.com/one", "first"));
    EXPECT_TRUE(openAddress(engine, "market://details?id=two", "second"));
    // The market address arrives unconverted, so openAddress does not itself call for the web page
    // here.
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://example.com/one", "market://details?id=two"}));
    EXPECT_TRUE(engine.log().contains("first: opening https://example.com/one"));
    EXPECT_TRUE(engine.log().contains("second: opening market://details?id=two"));
}

TEST(OpenAddress, AnUnsetAddressOnlyLogs) {
    Engine engine(quiet());
    auto& opener = engine.addSystem(std::make_unique<RecordingAddressOpener>());
    // An opener is installed, so the refusal comes from the empty address alone.
    EXPECT_FALSE(openAddress(engine, "", "youtube"));
    EXPECT_TRUE(opener.opened().empty());
    EXPECT_TRUE(engine.log().contains("youtube: no address is set in this build"));
}

TEST(OpenAddress, WithoutAnOpenerNothingOpensAndTheLogSaysSo) {
    Engine engine(quiet());
    EXPECT_FALSE(openAddress(engine, "https://example.com", "facebook"));
    // Must stop the test when the log is empty, because back() on an empty container is undefined.
    ASSERT_FALSE(engine.log().lines().empty());
    EXPECT_EQ(engine.log().lines().back().level, LogLevel::Warning);
    EXPECT_TRUE(engine.log().contains("https://example.com"));
}

}  // namespace
}  // namespace st::test
