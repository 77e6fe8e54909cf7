/*
 * Checks the stores that keep images, texture settings, materials and mesh settings under a name.
 * Registering a name again replaces the whole record, and looking up an unknown name returns null
 * without creating an entry. This differs from script parameters, where the first value stays.
 */
#include "render/MeshManager.h"
#include "render/TextureManager.h"
#include "base/Logger.h"

#include <sstream>

#include <gtest/gtest.h>


namespace {

TEST(TextureManager, BlankImagesHoldNoArrayAndLookupsAreExact) {
    auto& tm = TextureManager::instance();
    auto image = TextureManager::createBlankImage(4, 3);
    // A render target's zeros are made only at upload: a script naming a
    // 2048 x 2048 target costs no 16 MB while it is read.
    EXPECT_TRUE(image->isBlank());
    EXPECT_EQ(image->pixels(), nullptr);
    // 4 x 3 pixels at four bytes each; the size is known although no array exists.
    EXPECT_EQ(image->byteCount(), 48u);
    EXPECT_EQ(TextureManager::createBlankImage(-2, 5)->byteCount(), 0u) << "negative sizes count as 0";

    EXPECT_EQ(tm.getImage("rt"), nullptr);
    EXPECT_TRUE(tm.images().empty()) << "a failed lookup registers nothing";
    // The plain pointer is taken before the move, because image is null afterwards. Finding the
    // same pointer again shows that the manager stores the object itself, not a copy.
    Image* raw = image.get();
    tm.addImage("rt", std::move(image));
    EXPECT_EQ(tm.getImage("rt"), raw);
    EXPECT_EQ(tm.getImage("RT"), nullptr);

    tm.addImage("rt", TextureManager::createBlankImage(8, 8));
    EXPECT_EQ(tm.getImage("rt")->width(), 8) << "a second registration replaces";

    // Fetched again, since the registration above replaced the image raw pointed to.
    raw = tm.getImage("rt");
    raw->releasePixels();
    EXPECT_EQ(raw->pixels(), nullptr);
    EXPECT_EQ(raw->width(), 8);
}

TEST(TextureManager, SettingsReplaceAndDefault) {
    auto& tm = TextureManager::instance();
    TextureSettings s;
    EXPECT_TRUE(s.upload && !s.retain && s.linear && s.repeat && !s.mipmap);
    s.mipmap = true;
    tm.setTextureSettings("a.png", s);
    // The second call stores a full set of defaults, so mipmap goes back to false instead of being
    // merged with the earlier setting.
    tm.setTextureSettings("a.png", TextureSettings{});
    ASSERT_NE(tm.getTextureSettings("a.png"), nullptr);
    EXPECT_EQ(*tm.getTextureSettings("a.png"), TextureSettings{});
    EXPECT_EQ(tm.getTextureSettings("b.png"), nullptr);
}

TEST(MeshManager, RecordsReplaceAndMissingMaterialIsLogged) {
    std::ostringstream out;
    Logger::instance().setStream(&out);
    auto& mm = MeshManager::instance();
    Material m;
    m.shininess = 8.0f;
    mm.addMaterial("metal", m);
    mm.addMaterial("metal", Material{});
    EXPECT_EQ(mm.getMaterial("metal")->shininess, 1.0f);
    EXPECT_EQ(mm.getMaterial("wood"), nullptr);
    // The first 24 characters of the line are left out of the comparison. This also requires that
    // the successful lookup of metal logged nothing, as its text would come first.
    EXPECT_EQ(out.str().substr(24), "Cannot find material wood!\n");
    EXPECT_TRUE(mm.materials().count("wood") == 0);

    MeshSettings s;
    s.texture = "x.png";
    mm.setMeshSettings("cube.obj", s);
    EXPECT_EQ(mm.getMeshSettings("cube.obj")->texture, "x.png");
}

} // namespace
