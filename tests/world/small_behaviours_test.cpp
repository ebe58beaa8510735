/*
 * Checks four small behaviours on scenes of one or two objects: removal after a delay, playing a
 * randomly chosen clip, copying a template by its path, and turning a prop toward the camera.
 * Objects are built in one scope so their fields are set before they wake, then frames are run and
 * the result is read back. The turning prop is followed frame by frame, since its frame counter
 * decides when it acts.
 */
#include <gtest/gtest.h>

#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "world/Loader.h"
#include "world/RandomSound.h"
#include "world/RotateAround.h"
#include "world/Time_destroy.h"
#include "world_fixture.h"

namespace st::test {
namespace {

class SmallBehaviourTest : public WorldTest {};

TEST_F(SmallBehaviourTest, TimeDestroyWithZeroRemovesAtTheEndOfTheFirstFrame) {
    Ref<GameObject> zero, two;
    build([&] {
        zero = &object("spark");
        zero->addComponent<Time_destroy>().cas = 0;
        two = &object("smoke");
        two->addComponent<Time_destroy>().cas = 2;
    });
    engine.frame();
    EXPECT_FALSE(zero);
    // runUntil stops on the first frame at or past its time, so the two limits pin the removal to
    // within a few frames of 2 s.
    runUntil(1.99);
    EXPECT_TRUE(two);
    runUntil(2.02);
    EXPECT_FALSE(two);
}

TEST_F(SmallBehaviourTest, RandomSoundPlaysOneOfItsClips) {
    AudioSource* source = nullptr;
    build([&] {
        GameObject& o = object("bird");
        source = &o.addComponent<AudioSource>();
        auto& sound = o.addComponent<RandomSound>();
        for (const char* n : {"a", "b", "c"}) sound.zvuky.push_back(std::make_shared<AudioClip>(AudioClip{n, 22050, {0, 0}}));
    });
    engine.frame();
    ASSERT_TRUE(source->clip);
    // The choice is random, so the test asks the source which clip it was given and checks that
    // this one played once.
    EXPECT_EQ(source->countPlays(source->clip->name), 1);
}

class LoaderTest : public WorldTest {};

TEST_F(LoaderTest, CopiesTheTemplateUnderPrefabsAndNamesItAfterThePathsSecondPart) {
    // The template names its object "x", so the name checked below can only come from LoadObject.
    engine.templates().add("Prefabs/Effects/Dust_Prefab", [](Scene& s) -> GameObject& { return s.createObject("x"); });
    GameObject* copy = Loader::LoadObject(engine, "Effects/Dust_Prefab");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Dust_Prefab");
    EXPECT_EQ(Loader::LoadObject(engine, "Effects/Missing"), nullptr);
    EXPECT_EQ(Loader::LoadObject(engine, "Dust_Prefab"), nullptr) << "only paths under Prefabs/";
}

class RotateAroundTest : public WorldTest {
protected:
    // Yaw of the prop, in degrees.
    float yaw(GameObject& o) { return o.transform().eulerAngles().y; }
};

TEST_F(RotateAroundTest, FarPropTurnsOnlyOnMultiplesOf120ThenEveryFrameOnceNear) {
    GameObject* cam = nullptr;
    GameObject* prop = nullptr;
    build([&] {
        cam = &object("camera", {100, 5, 0}, kMainCameraTag);
        cam->addComponent<Camera>();
        prop = &object("billboard", {0, 0, 0});
        prop->addComponent<RotateAround>();
    });
    engine.frame();  // frame 1: near by default, measures 100 and throttles to 120
    auto* rotate = prop->getComponent<RotateAround>();
    EXPECT_EQ(rotate->omezeni, 120);
    float faced = yaw(*prop);
    EXPECT_NEAR(faced, 90, 0.01) << "turned toward +x on its first frame";

    // omezeni acts as a divisor: the prop turns on frames that are multiples of it. At 120 the
    // nearer camera goes unnoticed through frame 119, and at frame 120 the divisor drops to 1.
    cam->transform().setPosition({0, 5, 10});  // in range, straight ahead
    while (rotate->frames < 119) engine.frame();
    EXPECT_NEAR(yaw(*prop), faced, 0.01) << "held until frame 120";
    engine.frame();
    EXPECT_EQ(rotate->frames, 120);
    EXPECT_EQ(rotate->omezeni, 1);
    EXPECT_NEAR(std::fmod(yaw(*prop) + 360, 360), 0, 0.01);

    // Yaw is 0 toward +z, 90 toward +x and 270 toward -x, so a single frame must now bring it to
    // 270.
    cam->transform().setPosition({-10, 5, 0});
    engine.frame();
    EXPECT_NEAR(yaw(*prop), 270, 0.01) << "every frame once near";
}

}  // namespace
}  // namespace st::test
