// The generated boats: polars over the whole turn with their best VMG angles where sailors expect
// them, the level bases' models and textures, the boat, sail and crew object files loading back
// through the game's readers with opaque textures, the livery on the hull alone and the hull's
// stern closed by a transom, and two runs writing the same bytes.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <ranges>
#include <string>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/fs/Fs.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/crew/CEquipier.h"
#include "tests/support/FloatPi.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/BoatContent.h"
#include "tools/tests/ClassRecordFactory.h"
#include "tools/tests/GeneratedBoats.h"

namespace {

namespace stdfs = std::filesystem;

using test_support::kDegree;

// The share of the hull's length over which its drawn stern closes (its mesh's last two rows).
constexpr float kTransomDepth = 0.06f;

TEST(BoatPolarTest, BestAnglesLieNearFortyFiveUpwindAndOneFiftyDownwind) {
  for (const basegen::BoatClass& c : basegen::BoatClasses()) {
    NodRef<CBateau> boat = basegen::MakeBoat(c);
    for (const int wind : {4, 8, 12, 18, 25}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(wind) + " kn");
      const CBateau::VmgEntry& entry = boat->GetVmgEntry(wind);
      EXPECT_GE(entry.upwind, 40.0f * kDegree);
      EXPECT_LE(entry.upwind, 46.0f * kDegree);
      EXPECT_GE(entry.downwind, 145.0f * kDegree);
      EXPECT_LE(entry.downwind, 160.0f * kDegree);
    }
  }
}

TEST(BoatPolarTest, PolarsCoverTheTurnSymmetricallyWithCurvesFromFourToTwentyFiveKnots) {
  const basegen::BoatClass& acup = *basegen::FindBoatClass("acup");
  NodRef<CBateau> boat = basegen::MakeBoat(acup);
  ASSERT_EQ(boat->GetPolarCount(), 2);
  for (int p = 0; p < 2; ++p) {
    const CVPP* polar = boat->GetPolar(p);
    EXPECT_EQ(polar->GetConfig(), p + 1);
    ASSERT_EQ(polar->GetCurveCount(), 8);
    EXPECT_EQ(polar->GetCurve(0)->GetWindSpeed(), 4.0f);
    EXPECT_EQ(polar->GetCurve(7)->GetWindSpeed(), 25.0f);
    for (int i = 1; i < polar->GetCurveCount(); ++i) {
      EXPECT_GT(polar->GetCurve(i)->GetWindSpeed(), polar->GetCurve(i - 1)->GetWindSpeed());
    }
    EXPECT_EQ(polar->Evaluate(0.0f, 12.0f), 0.0f) << "nothing head to wind";
    for (int degree = 0; degree <= 360; ++degree) {
      EXPECT_GE(polar->Evaluate(static_cast<float>(degree) * kDegree, 9.0f), 0.0f) << degree;
    }
    for (const float angle : {0.6f, 1.5f, 2.7f}) {
      EXPECT_NEAR(polar->Evaluate(angle, 12.0f), polar->Evaluate(6.2831855f - angle, 12.0f), 1e-4f) << angle;
    }
  }
  EXPECT_GT(boat->GetPolar(1)->Evaluate(150.0f * kDegree, 12.0f), boat->GetPolar(0)->Evaluate(150.0f * kDegree, 12.0f))
      << "the spinnaker is faster downwind";
  EXPECT_FLOAT_EQ(boat->GetBroachFactor(), 0.5f);
}

class BoatContentTest : public ::testing::Test {
 protected:
  void SetUp() override { m_start = stdfs::current_path(); }
  void TearDown() override { stdfs::current_path(m_start); }

  // Every file below the folder by its relative path, with its bytes.
  static std::map<std::string, std::vector<std::uint8_t>> Tree(const stdfs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      files[stdfs::relative(entry.path(), folder).string()] = *platform::fs::ReadWholeFile(entry.path());
    }
    return files;
  }

 private:
  stdfs::path m_start;
};

TEST_F(BoatContentTest, TwoRunsWriteTheSameTrees) {
  const stdfs::path& first = generated_boats::Game(0);
  const stdfs::path& second = generated_boats::Game(1);
  for (const std::string_view level : basegen::LevelBases()) {
    const auto tree = Tree(first / level);
    EXPECT_GT(tree.size(), 60u) << level;
    EXPECT_EQ(tree, Tree(second / level)) << level;
  }
  EXPECT_EQ(*platform::fs::ReadWholeFile(first / "Runtime.cat"), *platform::fs::ReadWholeFile(second / "Runtime.cat"));
}

TEST_F(BoatContentTest, SailModelsHaveTheRowsTheSailAnimationNeeds) {
  const stdfs::path& game = generated_boats::Game(0);
  struct Sail {
    const char* model;
    int points;
  };
  for (const Sail sail : {Sail{"acup_GV", 5}, Sail{"melge_genois", 5}, Sail{"corel_spi", 7}, Sail{"ZIZ_Voile", 5},
                          Sail{"ZIZ_Genois_M", 5}, Sail{"ZIZ_Spi_M", 7}}) {
    SCOPED_TRACE(sail.model);
    const auto bytes =
        platform::fs::ReadWholeFile(game / "Arcade" / "data" / "corvane" / (std::string(sail.model) + ".MDX"));
    ASSERT_TRUE(bytes.has_value());
    CCorvaneCore core;
    CCorvaneModel model(&core, 0);
    ASSERT_EQ(CCorvaneModelFile::Read(model, *bytes), 0);
    ASSERT_NE(model.root, nullptr);
    CCorvaneObject& object = *model.root;
    if (object.rowTable.size() != object.rows.Count()) object.RebuildRowTable();
    ASSERT_EQ(object.rowTable.size(), 8u);
    for (const CCorvaneRow* row : object.rowTable) EXPECT_EQ(row->pointCount, sail.points);
  }
  for (const char* texture : {"acup_coque_00.tga", "acup_coque_09.tga", "melge_voile.tga", "equipier.tga"}) {
    EXPECT_TRUE(stdfs::exists(game / "Expert" / "data" / "texture" / texture)) << texture;
  }
  for (const char* model : {"acup_coque.MDX", "equipier_rappel.MDX", "equipier_marche.MDX"}) {
    EXPECT_TRUE(stdfs::exists(game / "Intermediate" / "data" / "corvane" / model)) << model;
  }
}

TEST_F(BoatContentTest, ObjectFilesLoadBackThroughTheGameReaders) {
  const stdfs::path& game = generated_boats::Game(1);
  ClassRecordFactory factory;
  framework::InstallObjectFactory(&factory);
  stdfs::current_path(game);
  CQRNArchiveMgr* archive = new CQRNArchiveMgr();
  archive->AddRef();
  archive->OpenDefaultBase();
  ASSERT_EQ(archive->OpenBaseFolder("Expert", false), 0u);
  // The first saved of the objects of that name: the player composite's.
  const auto load = [](CObjGDB& object, const std::string& name) {
    const std::string title = generated_boats::FirstSavedTitle("atom/ship", name);
    return title.empty() ? 1u : object.Load(title);
  };
  // The graphics read with the objects, whose creation references the objects keep for the 3-D
  // engine: released after them.
  std::vector<NodRef<CNod>> graphics;
  const auto keepGraphics = [&graphics](CObjQRN& object) {
    for (int i = 0; i < object.GetGraphicCount(); ++i) graphics.push_back(NodRef<CNod>::TakeOver(object.GetGraphic(i)));
  };
  {
    NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
    ASSERT_EQ(load(*boat, "acup"), 0u);
    keepGraphics(*boat);
    ASSERT_EQ(boat->GetGraphicCount(), 1);
    EXPECT_EQ(static_cast<CObjGDB*>(boat->GetGraphic(0))->GetName(), "acup_coque");
    // The livery is the hull's alone: the mast and the keel are drawn in their own colours.
    auto* parts = dynamic_cast<CObjGFX*>(boat->GetGraphic(0));
    ASSERT_NE(parts, nullptr);
    std::map<std::string, std::string> drawnWith;
    for (int p = 0; p < parts->GetPartCount(); ++p) {
      const CBoneGFX& part = *parts->GetPartAt(p);
      ASSERT_NE(part.GetMesh(), nullptr);
      const CTexRAM* texture = part.GetTexture() != nullptr ? part.GetTexture() : part.GetMesh()->GetTexture();
      drawnWith[part.GetMesh()->GetNode()->name] = texture != nullptr ? texture->GetName() : "";
    }
    EXPECT_NE(drawnWith["acup_coque"].find("acup_coque_0"), std::string::npos) << drawnWith["acup_coque"];
    // The hull's stern is closed by a transom: its last vertices close on the hull's axis (an open
    // stern ends on a ring), and just forward of them it is still more than half its widest (not a
    // pointed stern).
    const CBoneMesh& hull = *parts->GetPartAt(0)->GetMesh();
    ASSERT_EQ(hull.GetNode()->name, "acup_coque");
    ASSERT_GT(hull.GetVertexCount(), 0u);
    const auto [stern, bow] =
        std::ranges::minmax(hull.GetVertices() | std::views::transform([](const auto& v) { return v.z; }));
    float halfBeam = 0.0f;
    float sternWidth = 0.0f;
    for (const auto& v : hull.GetVertices()) {
      halfBeam = std::max(halfBeam, std::fabs(v.x));
      if (v.z <= stern + kTransomDepth * (bow - stern)) sternWidth = std::max(sternWidth, std::fabs(v.x));
    }
    const auto offTheAxis = std::ranges::count_if(hull.GetVertices(), [&](const auto& v) {
      return v.z <= stern + 1e-3f && std::hypot(v.x, v.y) >= 0.05f * halfBeam;
    });
    EXPECT_EQ(offTheAxis, 0) << "vertices of the stern's end off the hull's axis: an open stern";
    EXPECT_GT(sternWidth, 0.5f * halfBeam) << "a transom, not a pointed stern";
    EXPECT_EQ(drawnWith["mat"], "") << "the mast";
    EXPECT_EQ(drawnWith["quille"], "") << "the keel";
    EXPECT_EQ(boat->GetPolarCount(), 2);
    generated_boats::ExpectBoatBehaviours(*boat);
    EXPECT_FLOAT_EQ(boat->GetBroachFactor(), 0.5f);
    EXPECT_NEAR(boat->GetVmgEntry(12).upwind, 43.0f * kDegree, 3.0f * kDegree);
    NodRef<CVoile> sail = NodRef<CVoile>::Adopt(new CVoile());
    ASSERT_EQ(load(*sail, "acup_spi"), 0u);
    keepGraphics(*sail);
    EXPECT_EQ(sail->GetType(), CVoile::kSpinnaker);
    EXPECT_NE(sail->FindBehaviour(CBhvVoile::ClassRecord()->classId), nullptr) << "its cloth animation";
    EXPECT_EQ(sail->GetGraphicCount(), 1);
    NodRef<CEquipe> crew = NodRef<CEquipe>::Adopt(new CEquipe());
    ASSERT_EQ(load(*crew, "acup_equipage"), 0u);
    keepGraphics(*crew);
    EXPECT_EQ(crew->GetModelName(), "equipier_marche");
    EXPECT_EQ(crew->GetGraphicCount(), 4) << "the three postures and the walking model";
    NodRef<CEquipier> member = NodRef<CEquipier>::Adopt(new CEquipier());
    ASSERT_EQ(load(*member, "acup_equipier_6"), 0u) << "the last of the acup's six";
    EXPECT_EQ(member->GetSlot(2).graphicsName, "equipier_rappel");
    // Its places on the side deck lie on the hull's round top, not inside the hull.
    const float length = basegen::FindBoatClass("acup")->length;
    for (int slot = 0; slot < 6; ++slot) {
      const framework::CVect3& at = member->GetSlot(slot).position;
      const float radius = basegen::kHullHalfBeam * length * basegen::HullRadius(0.5f - at.z / length);
      EXPECT_GT(at.y, 0.0f) << "slot " << slot;
      EXPECT_NEAR(std::hypot(at.x, at.y), radius, 0.02f * radius) << "slot " << slot;
    }
    EXPECT_FLOAT_EQ(member->GetSlot(10).position.x, CEquipier::kUnfilled) << "slot 10 is not used";
    EXPECT_EQ(member->GetGraphicCount(), 0) << "it copies the crew's when placed";
  }
  // Hull, sails and crew are opaque: with alpha their textures would send them to the translucent
  // pass.
  int opaque = 0;
  for (int i = 0; i < CTexRAM::GetCount(); ++i) {
    const CTexRAM* texture = CTexRAM::GetAt(i);
    const std::string name = texture->GetName();
    if (name.find(basegen::kHullTextureSuffix) == std::string::npos &&
        name.find(basegen::kSailTextureSuffix) == std::string::npos && name.find(basegen::kCrewTexture) != 0) {
      continue;
    }
    EXPECT_FALSE(texture->HasAlpha()) << name;
    ++opaque;
  }
  EXPECT_GE(opaque, 3) << "the hull's, the sails' and the crew's textures";
  graphics.clear();
  archive->Release();
  framework::InstallObjectFactory(nullptr);
  CObjGDB::ClearRegistry();
  CObjQRN::ClearRegistry();
  // The sails' textures stay listed by name otherwise, and a later generation in this process
  // could not register its own of the same name.
  CTexRAM::ClearRegistry();
}

}  // namespace
