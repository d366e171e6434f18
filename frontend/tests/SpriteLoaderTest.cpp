// Sprites by name: the texture through the engine, the sub-texture rectangle from the atlas side
// file (groups of five tokens, C decimal numbers, the first group of a name), the base-folder
// retry, and the boxes of a missing atlas or sub-texture.
#include "frontend/SpriteLoader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frontend/detail/AtlasFile.h"
#include "frontend/tests/FrontendTestDoubles.h"

namespace {

using frontend::detail::AtlasRect;
using frontend::detail::FindAtlasRect;
using frontend_test::FakeEngineLink;

// Exercises the sprite loading at two levels. The table test feeds raw atlas text to the parser
// through this helper, which passes the bytes with their explicit size so that an embedded NUL
// reaches it. The fixture tests go through LoadSprite against a fake engine that holds the
// textures and side files and records each message box, so a test can check the sprite's
// coordinates, the return value and what the user would have seen.
std::optional<AtlasRect> Find(std::string_view atlas, std::string_view name) {
  return FindAtlasRect({reinterpret_cast<const std::uint8_t*>(atlas.data()), atlas.size()}, name);
}

TEST(AtlasFileTest, GroupsOfFiveTokensAndCNumbers) {
  const std::string longName(300, 'n');
  struct Case {
    const char* name;
    std::string atlas;
    std::string wanted;
    std::optional<std::array<std::int32_t, 4>> rect;
  };
  // Tokens are taken in fives from the start of the data, so grouping goes by count and not by
  // line. In "a 1 2 3 b 4 5 6 7 8" the first group is a 1 2 3 b and the second is named 4, which
  // leaves b as a value and not a name.
  const Case cases[] = {
      {"one group", "a 0 0 15 15", "a", {{0, 0, 15, 15}}},
      {"the first of two wins", "a 1 2 3 4\r\na 5 6 7 8\r\n", "a", {{1, 2, 3, 4}}},
      {"commas, tabs and line feeds separate", "x,9\t8\n7 6 b 1 2 3 4", "b", {{1, 2, 3, 4}}},
      {"names are case-sensitive", "ALPHA 1 2 3 4", "alpha", std::nullopt},
      {"a carriage return stays on the token and is ignored", "a 1 2 3 4\r", "a", {{1, 2, 3, 4}}},
      {"digits then ignored text, none gives 0", "a 12px x -3 +7z", "a", {{12, 0, -3, 7}}},
      {"beyond 32 bits stops at the limit",
       "a 99999999999 -99999999999 0 0",
       "a",
       {{2147483647, -2147483647 - 1, 0, 0}}},
      {"an incomplete last group never matches", "a 1 2 3", "a", std::nullopt},
      {"a count not a multiple of five shifts the rest", "a 1 2 3 b 4 5 6 7 8", "b", std::nullopt},
      {"a name longer than 255 characters never matches", longName + " 1 2 3 4 b 5 6 7 8", longName, std::nullopt},
      {"and the groups after it are read", longName + " 1 2 3 4 b 5 6 7 8", "b", {{5, 6, 7, 8}}},
      {"a NUL ends the data", std::string("a 1 2 3 4\0b 5 6 7 8", 19), "b", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<AtlasRect> found = Find(c.atlas, c.wanted);
    // Checking presence on both sides first makes the dereference of c.rect below valid: once
    // found holds a value, the wanted rectangle does too.
    ASSERT_EQ(found.has_value(), c.rect.has_value());
    if (!found) continue;
    // The extra parentheses keep the commas of the array type and its braces from splitting the
    // macro's arguments.
    EXPECT_EQ((std::array<std::int32_t, 4>{found->left, found->top, found->right, found->bottom}), *c.rect);
  }
}

class SpriteLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    atlas = engine.AddFilledTexture("atlas", 64, 32);
    // The second a, at 32 0 47 31, is a decoy: if it won, u0 would be 0.5 and not 0.
    engine.WriteSideFile("atlas", ".cuv", "a 0 0 15 15\r\nb 16 8 31 15\r\na 32 0 47 31\r\n");
  }
  // The path of the atlas as the retry reads it: the base folder, then the texture's data path.
  std::string AtlasPath() const { return engine.GetBaseFolder() + "data/texture/atlas.cuv"; }

  // Members are destroyed in reverse order, so the sprite drops its texture reference while the
  // engine still exists.
  FakeEngineLink engine;
  CTexRAM* atlas = nullptr;
  CSpriteRef sprite;
};

TEST_F(SpriteLoaderTest, ASubTextureGivesItsRectangleOverTheTextureSize) {
  // Right and bottom are inclusive pixels, so one is added before dividing by the 64 by 32 size: a
  // ends at 16/64 = 0.25 and 16/32 = 0.5.
  ASSERT_TRUE(frontend::LoadSprite(sprite, "atlas|a"));
  EXPECT_EQ(sprite.texture.Get(), atlas);
  EXPECT_FLOAT_EQ(sprite.u0, 0.0f);
  EXPECT_FLOAT_EQ(sprite.v0, 0.0f);
  EXPECT_FLOAT_EQ(sprite.u1, 0.25f);
  EXPECT_FLOAT_EQ(sprite.v1, 0.5f);
  // Reusing the sprite shows that a second load replaces all four coordinates: b starts at 16/64
  // and 8/32 and ends at 32/64 and 16/32.
  ASSERT_TRUE(frontend::LoadSprite(sprite, "atlas|b"));
  EXPECT_FLOAT_EQ(sprite.u0, 0.25f);
  EXPECT_FLOAT_EQ(sprite.v0, 0.25f);
  EXPECT_FLOAT_EQ(sprite.u1, 0.5f);
  EXPECT_FLOAT_EQ(sprite.v1, 0.5f);
  EXPECT_TRUE(engine.boxes.empty());
}

TEST_F(SpriteLoaderTest, NamesWithoutASubTextureGiveTheWholeTextureOrNone) {
  struct Case {
    const char* name;
    bool loaded;
    bool textured;
  };
  for (const Case& c : {Case{"atlas", true, true}, Case{"atlas|", true, true}, Case{"|a", true, false},
                        Case{"", true, false}, Case{"unknown|a", false, false}}) {
    SCOPED_TRACE(c.name);
    // Stale values are planted before each load, so the checks below prove that the full 0 to 1
    // rectangle is restored, even when the load fails.
    sprite.u0 = sprite.v0 = 0.5f;
    EXPECT_EQ(frontend::LoadSprite(sprite, c.name), c.loaded);
    EXPECT_EQ(sprite.texture.Get() != nullptr, c.textured);
    EXPECT_FLOAT_EQ(sprite.u0, 0.0f);
    EXPECT_FLOAT_EQ(sprite.v1, 1.0f);
  }
  EXPECT_TRUE(engine.boxes.empty()) << "a missing texture is silent";
}

TEST_F(SpriteLoaderTest, AMissingSubTextureShowsOneBoxAndFails) {
  EXPECT_FALSE(frontend::LoadSprite(sprite, "atlas|x"));
  // A fatal check, because the next lines index the first box.
  ASSERT_EQ(engine.boxes.size(), 1u);
  EXPECT_EQ(engine.boxes[0].first, "CGestionVue::LoadTexture");
  EXPECT_EQ(engine.boxes[0].second, "Sous texture \"x\" non trouve dans \"" + AtlasPath() + "\"");
}

TEST_F(SpriteLoaderTest, AMissingAtlasShowsTheLastPathTried) {
  // The texture exists but has no side file, so the failure comes from the atlas and not from the
  // texture.
  engine.AddFilledTexture("plain", 16, 16);
  EXPECT_FALSE(frontend::LoadSprite(sprite, "plain|a"));
  ASSERT_EQ(engine.boxes.size(), 1u);
  EXPECT_EQ(engine.boxes[0].second, "Fichier \"" + engine.GetBaseFolder() + "data/texture/plain.cuv\" non trouve");
}

TEST_F(SpriteLoaderTest, ATextureFileWithoutADotHasNoAtlasAndSaysNothing) {
  // With no extension in the path the load fails before any atlas is reported missing, so no box
  // appears, unlike the case above.
  engine.AddFilledTexture("bare", 16, 16)->SetFilePath("data/texture/bare");
  EXPECT_FALSE(frontend::LoadSprite(sprite, "bare|a"));
  EXPECT_TRUE(engine.boxes.empty());
}

TEST_F(SpriteLoaderTest, CopiesShareTheTextureAndKeepItAlive) {
  ASSERT_TRUE(frontend::LoadSprite(sprite, "atlas|b"));
  // The fake engine may hold references of its own, so the test compares against this starting
  // count and not a fixed number.
  const int held = atlas->GetRefCount();
  {
    const CSpriteRef copy = sprite;
    EXPECT_EQ(copy.texture.Get(), atlas);
    EXPECT_FLOAT_EQ(copy.u0, 0.25f);
    EXPECT_EQ(atlas->GetRefCount(), held + 1);
  }
  EXPECT_EQ(atlas->GetRefCount(), held);
}

}  // namespace
