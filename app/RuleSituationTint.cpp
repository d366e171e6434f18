// RuleSituationTint: the other boats tinted by their right-of-way situation with the player's boat.
#include "app/RuleSituationTint.h"

#include "engine3d/graphics/CCorvaneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/CMdt.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "framework/nod/CNodClassRecord.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"

using framework::CVect4;

namespace {

// Colours the other boats' meshes by who must keep clear of whom. Apply needs the player's rules
// cache, then takes the boats in registry order: FindTintedMesh picks a mesh, and Level turns both
// caches, the time and the mesh's present colour into one value for green and blue. m_tint keeps
// that value across boats and calls, so one boat's colour can depend on the boat handled before
// it.
constexpr float kHalfPi = 3.1415927f / 2.0f;
constexpr float kFull = 255.0f;

bool Downwind(const CISAFDataCache& cache) {
  // Negated so that a wind angle of exactly a quarter turn either way counts as downwind.
  return !(cache.GetWindAngle() > -kHalfPi && cache.GetWindAngle() < kHalfPi);
}

// age x 255 / duration, in whole units.
float Fraction(std::uint32_t age, std::uint32_t duration) {
  // An age of 1000 in a duration of 3000 gives 85. Level returns before this when age reaches
  // duration, so the divisor is never zero and the result stays below 255.
  return static_cast<float>(static_cast<std::uint64_t>(age) * 255u / duration);
}

}  // namespace

CBoneMesh* RuleSituationTint::FindTintedMesh(CBateau& boat) {
  for (int i = 0; i < boat.GetGraphicCount(); ++i) {
    CNod* graphic = boat.GetGraphic(i);
    if (graphic == nullptr || graphic->IsKindOf(CObjGFX::ClassRecord()->classId) == 0) continue;
    if (!static_cast<CObjGFX*>(graphic)->HasVisiblePriorityPart()) continue;
    // The first object with a visible priority part decides: if it is of another kind, the search
    // ends without trying later objects.
    if (graphic->IsKindOf(CCorvaneGFX::ClassRecord()->classId) == 0) return nullptr;
    CMdt* model = static_cast<CCorvaneGFX*>(graphic)->GetModel();
    for (std::uint32_t t = 0; model != nullptr && t < model->GetTreeCount(); ++t) {
      CTreeMesh* tree = model->GetTree(t);
      for (std::uint32_t m = 0; tree != nullptr && m < tree->GetMeshCount(); ++m) {
        CBoneMesh* mesh = tree->GetMesh(m);
        if (mesh != nullptr && mesh->GetVertexCount() > 0) return mesh;
      }
    }
    return nullptr;
  }
  return nullptr;
}

float RuleSituationTint::Level(const CISAFDataCache& own, const CISAFDataCache* other, std::uint32_t now,
                               const CVect4& m, float last) {
  if (other == nullptr || !own.WithinRulesRadius().Contains(const_cast<CISAFDataCache*>(other))) return kFull;
  // Tested before the other boat's penalty, so when both have one the result is red.
  if (own.GetActivePenalty() != nullptr) return 0.0f;
  if (other->GetActivePenalty() != nullptr) return kFull;
  const std::uint32_t duration =
      Downwind(own) && Downwind(*other) ? CISAFRuleManager::kDownwindContactGrace : CISAFRuleManager::kContactGrace;
  std::uint32_t since = 0;
  if (own.GetRightOfWay(other, nullptr, &since)) {
    // The other boat must keep clear: red fading to white.
    const std::uint32_t age = now - since;
    // If since is later than now, the unsigned age wraps to a huge number and the fade counts as
    // over.
    if (age >= duration) return kFull;
    const bool white = m.x == kFull && m.y == kFull && m.z == kFull && m.w == 0.0f;
    return white ? last : Fraction(age, duration);
  }
  if (other->GetRightOfWay(&own, nullptr, &since)) {
    // The player must keep clear: white fading to red.
    const std::uint32_t age = now - since;
    if (age >= duration) return 0.0f;
    const bool red = m.x == kFull && m.y == 0.0f && m.z == 0.0f && m.w == 0.0f;
    return red ? last : kFull - Fraction(age, duration);
  }
  return 0.0f;
}

void RuleSituationTint::Apply(CISAFRuleManager& rules, CBateau* player, std::uint32_t now) {
  const CISAFDataCache* own = rules.FindBoatCache(player);
  if (own == nullptr) return;
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    CBateau* boat = CBateau::GetBoat(i);
    CBoneMesh* mesh = boat != player ? FindTintedMesh(*boat) : nullptr;
    if (mesh == nullptr) continue;
    mesh->SyncFromNode();
    // m_tint.y is still the value given to the previous boat here; the next line replaces it.
    const float g = Level(*own, rules.FindBoatCache(boat), now, mesh->GetColour(), m_tint.y);
    m_tint = CVect4(kFull, g, g, 0.0f);
    mesh->SetColor(m_tint.x, m_tint.y, m_tint.z, m_tint.w);
  }
}
