// The generated game folder's models through the game's own loaders: every model of the default
// base and of the race site loads as a model-file graphics object with a bone mesh and a part per
// object; names find them without regard to case; the site's models carry their textures, the
// sky a dome seen from inside with nothing below its rim, the sun a sheet of four vertices, both
// drawn in their own colours whatever the lights.
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CCorvaneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/CMdt.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "framework/io/Catalogs.h"
#include "framework/nod/NodRef.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempFolder.h"
#include "tools/basegen/SiteContent.h"
#include "tools/tests/GeneratedFolderCopy.h"

namespace {

namespace stdfs = std::filesystem;

struct Expected {
  const char* name;
  std::size_t parts;
};

class SiteContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As after the engine's start: meshes are measured and planes computed.
    CBoneMesh::SetPipelineStarted(true);
    m_start = stdfs::current_path();
    std::string error;
    ASSERT_TRUE(generated_folder::CopyGameFolder(Game(), &error)) << error;
    stdfs::current_path(Game());
    archive = new CQRNArchiveMgr();
    archive->AddRef();
    archive->OpenDefaultBase();
  }
  void TearDown() override {
    archive->Release();
    stdfs::current_path(m_start);
    CBoneMesh::SetPipelineStarted(false);
  }
  stdfs::path Game() const { return m_root.Path() / "Game"; }

  // The graphics object of the Corvane model the name finds in the current base.
  NodRef<CCorvaneGFX> Load(const std::string& name) {
    std::string title = name;
    int kind = CQRNArchiveMgr::kKindCorvane;
    std::string path;
    EXPECT_TRUE(archive->FindResource(title, &kind, path, nullptr)) << name;
    NodRef<CCorvaneGFX> gfx = NodRef<CCorvaneGFX>::Adopt(new CCorvaneGFX());
    EXPECT_EQ(gfx->CreateFromName(path.c_str()), 0) << path;
    return gfx;
  }
  // Every model loads with one bone mesh per object and the parts "Bone 1" .. "Bone n".
  void ExpectModels(std::initializer_list<Expected> models) {
    for (const Expected& model : models) {
      SCOPED_TRACE(model.name);
      NodRef<CCorvaneGFX> gfx = Load(model.name);
      ASSERT_NE(gfx->GetModel(), nullptr);
      ASSERT_EQ(gfx->GetModel()->GetTreeCount(), 1u);
      EXPECT_EQ(gfx->GetModel()->GetTree(0)->GetMeshCount(), model.parts);
      ASSERT_EQ(static_cast<std::size_t>(gfx->GetPartCount()), model.parts);
      for (std::size_t i = 0; i < model.parts; ++i) {
        EXPECT_EQ(gfx->GetPartAt(static_cast<int>(i))->GetName(), "Bone " + std::to_string(i + 1));
        EXPECT_GT(gfx->GetPartAt(static_cast<int>(i))->GetMesh()->GetVertexCount(), 0u);
      }
    }
  }
  // The texture a model object's file records for its first mesh: its id and name.
  static std::pair<std::uint32_t, std::string> RecordedTexture(const stdfs::path& mdt, const std::string& modelPath) {
    const std::vector<std::uint8_t> bytes = platform::fs::ReadWholeFile(mdt).value_or(std::vector<std::uint8_t>{});
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t at = text.find(modelPath + '\0');
    if (at == std::string::npos) return {};
    // After the path: tree count, mesh count, the part's marker, then the texture's id and name.
    const std::size_t id = at + modelPath.size() + 1 + 12;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + id, sizeof value);
    return {value, std::string(text.c_str() + id + 4)};
  }

  CQRNArchiveMgr* archive = nullptr;

 private:
  test_support::TempFolder m_root;
  stdfs::path m_start;
};

TEST_F(SiteContentTest, EveryDefaultModelLoadsWithAPartPerObject) {
  ExpectModels({{"Buoy", 2}, {"Hull", 1}, {"Sail", 1}});
  for (const char* model : {"Buoy", "Hull", "Sail"}) {
    EXPECT_TRUE(stdfs::exists(Game() / "base/data/corvane" / (std::string(model) + ".MDT"))) << model;
  }
}

TEST_F(SiteContentTest, TheNameHullInCapitalsFindsTheGeneratedHull) {
  NodRef<CCorvaneGFX> hull = Load("HULL");
  ASSERT_NE(hull->GetModel(), nullptr);
  EXPECT_EQ(hull->GetModel()->GetModelPath(), "data/corvane/Hull.MDX");
  EXPECT_EQ(hull->GetPartCount(), 1);
}

TEST_F(SiteContentTest, TheSiteModelsLoadFromTheSiteBaseWithTheirTextures) {
  ASSERT_EQ(archive->OpenBaseFolder(basegen::kSiteBase, false), 0u);
  ExpectModels({{"soleil", 1}, {"ciel", 1}, {"ile", 1}, {"rocher", 1}});
  const stdfs::path models = Game() / basegen::kSiteBase / "data/corvane";
  for (const char* model : {"soleil", "ciel", "ile", "rocher"}) {
    SCOPED_TRACE(model);
    const auto [id, name] =
        RecordedTexture(models / (std::string(model) + ".MDT"), "data/corvane/" + std::string(model) + ".MDX");
    EXPECT_EQ(name, model);
    std::string indexed;
    ASSERT_TRUE(framework::GetMainCatalogName(id, indexed)) << "the site's main.cat holds the texture";
    EXPECT_EQ(indexed.rfind("data/texture/" + std::string(model) + ".", 0), 0u) << indexed;
    EXPECT_TRUE(stdfs::exists(Game() / basegen::kSiteBase / indexed));
  }
}

TEST_F(SiteContentTest, TheSunIsASheetOfFourVerticesAndTheSkyADomeSeenFromInsideBothLitByThemselves) {
  ASSERT_EQ(archive->OpenBaseFolder(basegen::kSiteBase, false), 0u);
  NodRef<CCorvaneGFX> sun = Load("soleil");
  const CBoneMesh& sheet = *sun->GetPartAt(0)->GetMesh();
  ASSERT_EQ(sheet.GetVertexCount(), 4u);
  const auto v = sheet.GetVertices();
  EXPECT_NE(v[0].x, v[3].x);
  EXPECT_NE(v[0].z, v[3].z) << "vertices 0 and 3 are opposite corners";
  NodRef<CCorvaneGFX> sky = Load("ciel");
  const CBoneMesh& dome = *sky->GetPartAt(0)->GetMesh();
  EXPECT_TRUE(dome.IsTwoSided());
  const float radius = (dome.GetBoxMax().x - dome.GetBoxMin().x) / 2;
  EXPECT_GT(radius, 13000.0f);
  EXPECT_LT(radius, 17000.0f);
  // A dome: the sea meets it at its rim, and nothing of it lies lower for the sea to fight with.
  EXPECT_NEAR(dome.GetBoxMin().y, 0.0f, 1.0f);
  EXPECT_GT(dome.GetBoxMax().y, 0.9f * radius);
  // The lights change neither: both take their own colours whole (the model file keeps the dome's
  // to a 65535th of its largest setting, the rounds its picture runs round it).
  EXPECT_EQ(sheet.GetSilhouette(), 1.0f);
  EXPECT_NEAR(dome.GetSilhouette(), 1.0f, 1e-3f);
}

// The committee boat at the line's end reads as a boat: a hull closed at bow and stern, not an open
// drum whose inside shows as flat shapes on the water, with a wheelhouse and a mast on it; and as
// the committee's, not as a yacht whose sails are missing: an orange flag flies from the masthead,
// seen from both sides.
TEST_F(SiteContentTest, TheCommitteeBoatIsAHullClosedAtBothEndsWithAWheelhouseAndAMastFlyingItsFlag) {
  ASSERT_EQ(archive->OpenBaseFolder(basegen::kSiteBase, false), 0u);
  NodRef<CCorvaneGFX> boat = Load("comite");
  ASSERT_EQ(boat->GetPartCount(), 4) << "hull, wheelhouse, mast, flag";
  const CBoneMesh& mast = *boat->GetPartAt(2)->GetMesh();
  const CBoneMesh& flag = *boat->GetPartAt(3)->GetMesh();
  EXPECT_TRUE(flag.IsTwoSided());
  EXPECT_NEAR(flag.GetBoxMax().y, mast.GetBoxMax().y, 0.2f) << "at the masthead";
  EXPECT_GT(flag.GetBoxMin().y, mast.GetBoxMin().y + 0.5f * (mast.GetBoxMax().y - mast.GetBoxMin().y));
  EXPECT_GT(std::hypot(flag.GetBoxMax().x - flag.GetBoxMin().x, flag.GetBoxMax().z - flag.GetBoxMin().z), 1.0f)
      << "spread out from the mast";
  const framework::CVect4 orange = flag.GetColour();
  EXPECT_GT(orange.x, 200.0f);
  EXPECT_GT(orange.x, orange.y + 80.0f);
  EXPECT_GT(orange.y, orange.z + 50.0f);
  const CBoneMesh& hull = *boat->GetPartAt(0)->GetMesh();
  const float length = hull.GetBoxMax().z - hull.GetBoxMin().z;
  const float beam = hull.GetBoxMax().x - hull.GetBoxMin().x;
  EXPECT_NEAR(length, 12.0f, 1.0f);
  EXPECT_GT(length, 2.0f * beam) << "longer than wide";
  const auto vertices = hull.GetVertices();
  int ends = 0;
  for (std::uint32_t i = 0; i < hull.GetVertexCount(); ++i) {
    const bool atAnEnd = std::fabs(vertices[i].z - hull.GetBoxMin().z) < 1e-3f ||
                         std::fabs(vertices[i].z - hull.GetBoxMax().z) < 1e-3f;
    if (!atAnEnd) continue;
    ++ends;
    EXPECT_LT(std::hypot(vertices[i].x, vertices[i].y), 0.05f * beam) << "vertex " << i << " at an end";
  }
  EXPECT_GT(ends, 0);
}

}  // namespace
