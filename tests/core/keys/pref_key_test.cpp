/*
 * Checks the typed preference keys in two ways: concepts with static_assert state at compile time
 * which types a key accepts, and the tests read and write through an in-memory store to see names,
 * defaults and removal. Breaking a type rule therefore stops the build instead of failing a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/keys/preference_keys.h"
#include "platform/prefs/preference_store.h"

namespace st {
namespace {

// A key is read and written only as the type it holds; other uses must not
// compile. Each line states one use.
template <class Key>
concept ReadsAsInt = requires(const PreferenceStore& s, Key k) {
    { readPref(s, k) } -> std::same_as<int>;
};
// True only if the call compiles for this exact value type; nothing is ever written.
template <class Key, class V>
concept Writable = requires(PreferenceStore& s, Key k, V v) {
    writePref(s, k, v);
};
// Asks whether a key object can be passed where the store wants a plain name, which would bypass
// the type check.
template <class Key>
concept ReadAsRawKey = requires(const PreferenceStore& s, Key k) {
    s.getInt(k);
};

static_assert(ReadsAsInt<decltype(keys::kSkore)>);
static_assert(!ReadsAsInt<decltype(keys::kXp)>, "a float key reads as a float");
static_assert(Writable<decltype(keys::kXp), float>);
static_assert(!Writable<decltype(keys::kXp), int>, "an int is not silently a float");
// A plain literal such as 0.5 is a double, so callers have to write 0.5f.
static_assert(!Writable<decltype(keys::kXp), double>);
static_assert(!Writable<decltype(keys::kSkore), float>, "a float is not silently cut to an int");
static_assert(!Writable<decltype(keys::kSkore), std::string>);
static_assert(Writable<decltype(keys::kPlayerName), const char*>);
static_assert(!Writable<decltype(keys::kPlayerName), int>);
static_assert(!ReadAsRawKey<decltype(keys::kSingle)>, "a typed key is not a bare name");

class PrefKeyTest : public ::testing::Test {
protected:
    // Each test gets its own empty store, because the fixture is constructed anew for every test.
    std::unique_ptr<PreferenceStore> store = openPreferenceStore(":memory:");
};

TEST_F(PrefKeyTest, ValuesLandUnderTheKeyNameWithTheKeyType) {
    writePref(*store, keys::kLevel, 7);
    writePref(*store, keys::kXp, 0.25f);
    writePref(*store, keys::kPlayerName, "Pavouk");
    EXPECT_EQ(store->getInt("level"), 7);
    // 0.25 is exact in binary, so a plain comparison works here.
    EXPECT_EQ(store->getFloat("xp"), 0.25f);
    EXPECT_EQ(store->getString("PlayerName"), "Pavouk");
    EXPECT_EQ(store->getString("playerName"), "") << "names are case-sensitive";

    store->setInt("selectedDino", 5);  // as a build that wrote the bare name left it
    EXPECT_EQ(readPref(*store, keys::kSelectedDino), 5);
}

// A missing key reads the same as a stored zero or empty text; only hasPref() tells them apart,
// also after deletePref().
TEST_F(PrefKeyTest, MissingKeysReadAsTheStoreDefaults) {
    EXPECT_FALSE(hasPref(*store, keys::kSkore));
    EXPECT_EQ(readPref(*store, keys::kSkore), 0);
    EXPECT_EQ(readPref(*store, keys::kSetSoundVolume), 0.0f);
    EXPECT_EQ(readPref(*store, keys::kPlayerNameLobby), "");

    writePref(*store, keys::kFirstStartGameee, 1);
    EXPECT_TRUE(hasPref(*store, keys::kFirstStartGameee));
    deletePref(*store, keys::kFirstStartGameee);
    EXPECT_FALSE(hasPref(*store, keys::kFirstStartGameee));
    EXPECT_EQ(readPref(*store, keys::kFirstStartGameee), 0);
}

TEST_F(PrefKeyTest, EntryKeysAreMadeFromTheirIndex) {
    EXPECT_EQ(keys::vypnout(0).name(), "vypnout0");
    EXPECT_EQ(keys::vypnout(12).name(), "vypnout12");
    writePref(*store, keys::vypnout(1), 1);
    EXPECT_EQ(readPref(*store, keys::vypnout(1)), 1);
    EXPECT_FALSE(hasPref(*store, keys::vypnout(0)));
    // "vypnout11" begins with the written name "vypnout1", so this shows that keys match as a
    // whole and not by prefix.
    EXPECT_FALSE(hasPref(*store, keys::vypnout(11)));
}

}  // namespace
}  // namespace st
