// Explosions in a town: the smoke drifts on after the blast's short-lived
// copy is gone, and then goes too; the copy a collapse keeps as its template
// burns once and stops.
#include <gtest/gtest.h>

#include "content/level_scene.h"
#include "content/level_world.h"
#include "platform/engine/engine.h"
#include "platform/media/media.h"
#include "platform/media/particle_emitter.h"
#include "platform/media/particle_system.h"
#include "world/Loader.h"
#include "world/effect_paths.h"

namespace st {
namespace {

// The fixture builds an engine with media and the level's templates; the tests place or load an
// explosion, advance the engine by simulated seconds and count the living particles at chosen
// moments. GoogleTest builds a new fixture for each test, but the two cases of the first test
// share one engine, so the first case must leave no smoke behind for the second.
class ExplosionSmoke : public ::testing::Test {
protected:
    ExplosionSmoke() {
        EngineConfig c;
        c.echoLog = false;
        engine = std::make_unique<Engine>(std::move(c));
        installMedia(*engine);
        registerLevelWorldTemplates(*engine);
        registerLevelTemplates(*engine);
    }

    // Particles of every smoke object standing within 3 units (across) of `at`.
    std::size_t smokeNear(Vec3 at) {
        std::size_t n = 0;
        for (ParticleSystem* p : engine->findObjectsOfType<ParticleSystem>()) {
            // The blast's own fire is no smoke object, so its particles do not enter the count.
            if (p->gameObject().name() != "Smoke") continue;
            Vec3 d = p->transform().position() - at;
            // Height is left out, so smoke that has risen still counts. Comparing squares, 9 for 3
            // units, saves the root.
            if (d.x * d.x + d.z * d.z < 9) n += p->cloud().particles().size();
        }
        return n;
    }

    std::unique_ptr<Engine> engine;
};

TEST_F(ExplosionSmoke, OutlivesTheBlastsCopyAndThenGoes) {
    struct Case {
        const char* what;
        std::string templateName;
        double removedAfter;  // by whoever placed it (0: it removes itself)
    };
    const Case cases[] = {
        {"a collapse's explosion", Loader::templateName(effects::kExplosionDefault), 0.5},
        {"the sparks of a barrel", "effects/sparks", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // About 13.9 units from the origin across the ground, so smoke wrongly left at the origin
        // would not be counted as near.
        const Vec3 at{12, 3, -7};
        GameObject* copy = engine->instantiate(c.templateName, at);
        ASSERT_TRUE(copy);
        // The reference turns false once the object is destroyed; the raw pointer could not be
        // asked about that afterwards.
        Ref<GameObject> blast = copy;
        // Removal is set for 0.5 seconds: the copy is still there at the first look at 0.2, and
        // 1.7 seconds gone at the second look at 2.2.
        if (c.removedAfter > 0) engine->destroy(copy, c.removedAfter);
        engine->runSeconds(0.2);
        EXPECT_GT(smokeNear(at), 0u);
        engine->runSeconds(2.0);
        EXPECT_FALSE(blast) << "the blast itself is gone";
        EXPECT_GT(smokeNear(at + Vec3{0, 2, 0}), 0u) << "its smoke is still in the air";
        engine->runSeconds(3);
        EXPECT_EQ(smokeNear(at), 0u);
        // An empty count is not enough, since a smoke object without particles also adds 0; the
        // objects themselves are therefore looked for by name.
        for (ParticleSystem* p : engine->findObjectsOfType<ParticleSystem>())
            EXPECT_NE(p->gameObject().name(), "Smoke") << "no smoke object is left behind";
    }
}

TEST_F(ExplosionSmoke, TheCopyACollapseKeepsBurnsOnceAndStops) {
    GameObject* kept = Loader::LoadObject(*engine, effects::kExplosionDefault);
    ASSERT_TRUE(kept);
    auto* fire = kept->getComponent<ParticleEmitter>();
    ASSERT_TRUE(fire);
    engine->runSeconds(0.2);
    EXPECT_GT(fire->cloud().particles().size(), 0u);
    engine->runSeconds(5);
    // Both checks are needed: no particles might be just a gap between two bursts, and an emitter
    // switched off may still have particles burning out.
    EXPECT_FALSE(fire->emit());
    EXPECT_TRUE(fire->cloud().particles().empty());
    // The empty braces stand for the origin. By now 5.2 seconds have been simulated, as long as a
    // case of the test above takes.
    EXPECT_EQ(smokeNear({}), 0u);
    EXPECT_TRUE(engine->find("ExplosionDefault_Prefab")) << "it stays, as the template the collapse places copies of";
}

}  // namespace
}  // namespace st
