// Arrows point down only. The first tests pin the rule itself; the others
// walk the sources and fail, naming file and line, where an include points up
// or reaches a library its folder does not link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "include_scan.h"
#include "layer_rules.h"
#include "link_manifest.h"

namespace st::layering {
namespace {

namespace fs = std::filesystem;

// The build passes the source folder in as a macro, so the tests find the sources from any working
// directory.
const fs::path kRoot = SPIDERTOWN_SOURCE_DIR;

struct RuleCase {
    const char* name;
    const char* file;
    const char* header;
    Verdict verdict;
};
// GoogleTest finds this through the argument's namespace, so it must stay beside RuleCase. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class LayerRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(LayerRuleTest, JudgesTheInclude) {
    const RuleCase& c = GetParam();
    EXPECT_EQ(judgeInclude(c.file, c.header), c.verdict) << c.file << " includes " << c.header;
}

// The last argument names each case after its name field, so names must be unique and hold only
// letters, digits or underscores. For "MediaUsesProtocol" the longest rule for src/platform/media
// is src/platform, whose list lacks the protocol, hence Upward; the same header is allowed from
// src/platform/net, which has its own longer rule.
INSTANTIATE_TEST_SUITE_P(
    Rules, LayerRuleTest,
    ::testing::Values(
        RuleCase{"WorldUsesKeys", "src/world/Loader.cpp", "core/keys/preference_keys.h", Verdict::Allowed},
        RuleCase{"WorldUsesCreature", "src/world/Loader.cpp", "core/kozaskript.h", Verdict::Upward},
        RuleCase{"CreatureUsesWorld", "src/core/kozaskript.cpp", "world/knock_down.h", Verdict::Allowed},
        RuleCase{"KeysUseCreature", "src/core/keys/pref_key.h", "core/typhry.h", Verdict::Upward},
        RuleCase{"PlatformUsesKeys", "src/platform/engine/engine.h", "core/keys/pref_key.h", Verdict::Upward},
        RuleCase{"PlatformUsesPlatform", "src/platform/ui/label.cpp", "platform/imgui/gui.h",
                 Verdict::Allowed},
        RuleCase{"NetUsesProtocol", "src/platform/net/net_values.h", "roomservice/protocol/value.h",
                 Verdict::Allowed},
        RuleCase{"NetUsesServerCore", "src/platform/net/room_client.cpp", "roomservice/server/room_server.h",
                 Verdict::Upward},
        RuleCase{"InMemoryNetworkHostsServerCore", "src/platform/net/memory_network.h",
                 "roomservice/server/room_server.h", Verdict::Allowed},
        RuleCase{"MediaUsesProtocol", "src/platform/media/mesh.cpp", "roomservice/protocol/value.h",
                 Verdict::Upward},
        RuleCase{"ProtocolUsesServer", "src/roomservice/protocol/codec.cpp", "roomservice/server/room.h",
                 Verdict::Upward},
        RuleCase{"ServiceUsesPlatform", "src/roomservice/server/room.cpp", "platform/engine/log.h",
                 Verdict::Upward},
        RuleCase{"MenuUsesCreature", "src/frontend/menuskript.cpp", "core/typhry.h", Verdict::Allowed},
        RuleCase{"MenuUsesAds", "src/frontend/menuskript.cpp", "monetization/ads_manager.h", Verdict::Upward},
        RuleCase{"MenuOpensLobby", "src/frontend/menuskript.cpp", "multiplayer/room/WorkerMenu.h", Verdict::Allowed},
        RuleCase{"LobbyUsesMenu", "src/multiplayer/room/WorkerMenu.cpp", "frontend/menuskript.h", Verdict::Upward},
        RuleCase{"PlayerUsesRoom", "src/multiplayer/player/player_damage.cpp",
                 "multiplayer/room/room_manager.h", Verdict::Allowed},
        RuleCase{"RoomUsesPlayer", "src/multiplayer/room/room_manager.cpp",
                 "multiplayer/player/player_damage.h", Verdict::Upward},
        RuleCase{"WorldUsesRoom", "src/world/explozeAuta.cpp", "multiplayer/room/room_manager.h",
                 Verdict::Upward},
        RuleCase{"ContentUsesPlayer", "src/content/level_scene.cpp", "multiplayer/player/player_damage.h",
                 Verdict::Allowed},
        RuleCase{"AppUsesContent", "apps/spidertown/main.cpp", "content/game_scenes.h", Verdict::Allowed},
        RuleCase{"NewFolderHasNoPlace", "src/towns/town.cpp", "platform/engine/engine.h",
                 Verdict::UnknownLayer}),
    [](const auto& info) { return std::string(info.param.name); });

std::string describe(const Include& inc) {
    return inc.file + ":" + std::to_string(inc.line) + " " + inc.header;
}

// The includes that name a project header by its path under src/.
std::vector<Include> projectIncludes(const std::string& folder) {
    std::vector<Include> found;
    for (const Include& inc : quotedIncludes(kRoot, folder)) {
        // A quoted include is looked up beside the including file first. Such a header is the
        // folder's own, even if a path under src/ has the same name.
        const bool besideTheFile = fs::exists(kRoot / fs::path(inc.file).parent_path() / inc.header);
        // What is found in neither place, such as a library's header, is left out without a
        // message.
        if (!besideTheFile && fs::exists(kRoot / "src" / inc.header)) found.push_back(inc);
    }
    return found;
}

// Collects every finding before it fails, so one run lists them all. Only src and apps are walked,
// because the rule table has no entries for tests or benchmarks.
TEST(Layering, EveryIncludePointsDown) {
    std::vector<std::string> upward;
    std::vector<std::string> unplaced;
    for (const char* folder : {"src", "apps"}) {
        for (const Include& inc : projectIncludes(folder)) {
            switch (judgeInclude(inc.file, inc.header)) {
                case Verdict::Allowed:
                    break;
                case Verdict::Upward:
                    upward.push_back(describe(inc));
                    break;
                // A new folder fails the test until it is given a place in the table; it is not
                // passed over.
                case Verdict::UnknownLayer:
                    unplaced.push_back(describe(inc));
                    break;
            }
        }
    }
    std::ostringstream why;
    for (const std::string& line : upward) why << "\n  up: " << line;
    for (const std::string& line : unplaced)
        why << "\n  no layer (add the folder to tests/layering/layer_rules.cpp): " << line;
    EXPECT_TRUE(upward.empty() && unplaced.empty()) << why.str();
}

// A file that cannot be opened gives an empty manifest and no error here. The caller has to check
// that targets were read.
LinkManifest readManifest() {
    std::ifstream in(SPIDERTOWN_LINK_MANIFEST);
    std::stringstream text;
    text << in.rdbuf();
    return LinkManifest::parse(text.str());
}

TEST(Layering, FoldersIncludeOnlyWhatTheyLink) {
    const LinkManifest manifest = readManifest();
    // With an empty manifest every include below would be skipped and the test would pass without
    // checking anything, so a folder known to have targets is asked for first.
    ASSERT_TRUE(manifest.hasTargets("src/platform/engine"))
        << "no targets read from " << SPIDERTOWN_LINK_MANIFEST;
    std::ostringstream why;
    for (const char* top : {"src", "apps", "tests", "bench"}) {
        for (const Include& inc : projectIncludes(top)) {
            // Both folders are written with forward slashes and from the repository's root, since
            // they are compared as plain text with the folders in the manifest.
            const std::string folder = fs::path(inc.file).parent_path().generic_string();
            const std::string headerFolder = ("src" / fs::path(inc.header).parent_path()).generic_string();
            // Without a target on both sides there is no link to compare, so the include is
            // skipped. EveryIncludePointsDown still judges those in src and apps.
            if (!manifest.hasTargets(folder) || !manifest.hasTargets(headerFolder)) continue;
            // A library's header is also compiled by the library's users, so it may rely only on
            // links that are passed on. A source file may use private links too.
            const bool header = fs::path(inc.file).extension() == ".h";
            if (!manifest.reachableFolders(folder, header).contains(headerFolder)) {
                why << "\n  " << describe(inc) << ": the targets of " << folder
                    << " do not link (for a library's"
                    << " header: publicly) the library of " << headerFolder;
            }
        }
    }
    EXPECT_TRUE(why.str().empty()) << why.str();
}

// The fields are folder, target, kind, own links and passed links. st_b passes on st_a, so src/c
// reaches src/a through it. st_c passes on st_b only as a $<LINK_ONLY:...> expression, which is
// dropped, so src/d stops at src/c. Lib::External has no line of its own and adds no folder.
TEST(LinkManifestTest, PrivateLinksAreNotPassedOn) {
    const LinkManifest m = LinkManifest::parse(
        "src/a\tst_a\tlibrary\t\t\n"
        "src/b\tst_b\tlibrary\tst_a\tst_a\n"
        "src/c\tst_c\tlibrary\tst_b Lib::External\t$<LINK_ONLY:st_b>\n"
        "src/d\tst_d\tlibrary\tst_c\tst_c\n"
        "tests/c\tc_tests\tprogram\tst_c\t\n");
    EXPECT_EQ(m.reachableFolders("src/b", false), (std::set<std::string>{"src/a", "src/b"}));
    EXPECT_EQ(m.reachableFolders("src/c", false), (std::set<std::string>{"src/a", "src/b", "src/c"}));
    EXPECT_EQ(m.reachableFolders("src/c", true), (std::set<std::string>{"src/c"})) << "a private link";
    EXPECT_EQ(m.reachableFolders("src/d", false), (std::set<std::string>{"src/c", "src/d"}));
    // Asked for headers, yet the own links count: nobody links a program, so it has no users to
    // pass anything on to.
    EXPECT_EQ(m.reachableFolders("tests/c", true), (std::set<std::string>{"src/c", "tests/c"}))
        << "a program's headers see what it links";
    EXPECT_FALSE(m.hasTargets("src/e"));
}

}  // namespace
}  // namespace st::layering
