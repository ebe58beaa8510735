// The surface and sprite libraries: pictures by number and name, made on first use only.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/media/sprite_library.h"
#include "platform/media/surface_library.h"

namespace st {
namespace {

TEST(SurfaceLibrary, NumbersNamesAndPicturesMadeOnceWhenFirstAskedFor) {
    Engine engine;
    SurfaceLibrary& lib = surfacesOf(engine);
    // Asking again for the same engine gives the same library, not a new one.
    EXPECT_EQ(&lib, &surfacesOf(engine));
    int made = 0;
    auto brick = [&made] {
        ++made;
        return Texture::makeSolid("brick", Color::red());
    };
    lib.define(2, "brick", 2.5f, brick);
    // Taken after the first definition, as the reference for the two redefinitions further down.
    const auto version = lib.version();
    EXPECT_EQ(made, 0) << "nothing painted until a renderer asks";
    EXPECT_EQ(lib.find("brick"), 2);
    // 0 is the answer for an unknown name, which is why number 0 cannot be defined below.
    EXPECT_EQ(lib.find("marble"), 0);
    EXPECT_EQ(lib.find(""), 0);
    ASSERT_TRUE(lib.picture(2));
    EXPECT_EQ(lib.picture(2)->name, "brick");
    // The picture was asked for twice and made once; the library keeps it.
    EXPECT_EQ(made, 1);
    // The list is indexed by surface number, so the gap at number 1 still has a place in it.
    EXPECT_FLOAT_EQ(lib.surfaces()[2].metres, 2.5f);
    EXPECT_FALSE(lib.picture(0));
    EXPECT_FALSE(lib.picture(1)) << "a number left out has nothing";
    EXPECT_FALSE(lib.picture(30));

    lib.define(2, "brick", 2.5f, brick);
    EXPECT_EQ(lib.version(), version) << "the same again changes nothing";
    lib.define(2, "brick", 3.0f, brick);
    EXPECT_NE(lib.version(), version);
    // The changed size drops the kept picture, so this call runs the maker a second time.
    lib.picture(2);
    EXPECT_EQ(made, 2) << "a changed surface is painted again";
    // Usable numbers run from 1 to kMaxSurfaces - 1. Both ends outside that range are refused
    // without an entry.
    lib.define(0, "none", 1, brick);
    lib.define(SurfaceLibrary::kMaxSurfaces, "too far", 1, brick);
    EXPECT_EQ(lib.find("none"), 0);
    EXPECT_EQ(lib.find("too far"), 0);
}

TEST(SpriteLibrary, NamedPicturesWithTheirBorders) {
    Engine engine;
    SpriteLibrary& lib = spritesOf(engine);
    int made = 0;
    lib.define("Button Red A", {10, 11, 12, 13}, [&made] {
        ++made;
        return Texture::makeSolid("Button Red A", Color::red(), 64, 64);
    });
    EXPECT_TRUE(lib.has("Button Red A"));
    // Asking whether a sprite exists does not make its picture; the first find does.
    EXPECT_EQ(made, 0);
    SpriteLibrary::Sprite s = lib.find("Button Red A");
    ASSERT_TRUE(s.picture);
    EXPECT_EQ(s.picture->width, 64);
    EXPECT_FLOAT_EQ(s.border.top, 12);
    lib.find("Button Red A");
    EXPECT_EQ(made, 1);
    // An unknown name gives a sprite without a picture, so callers have to check it.
    EXPECT_FALSE(lib.find("Button Blue A").picture);
}

}  // namespace
}  // namespace st
