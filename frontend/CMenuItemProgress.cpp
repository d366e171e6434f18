// CMenuItemProgress: the bar's quads and its length.
#include "frontend/CMenuItemProgress.h"

#include "frontend/MenuLook.h"

namespace {

// Draws a fraction as one stretched quad per state over the item's sprite. Build places the quads
// from the menu look, and SetFraction afterwards only moves their right edges, so a new fraction
// needs no rebuild. Draw shows the bar of the current state.
float Clamped(float fraction) { return fraction > 1.0f ? 1.0f : fraction > 0.0f ? fraction : 0.0f; }

}  // namespace

CMenuItemProgress::CMenuItemProgress(CMenuMain* page, std::string identifier, float fraction, std::string helpText)
    : CMenuItemOneInfo(page, std::move(identifier), std::move(helpText)), m_fraction(Clamped(fraction)) {
  // A disabled item fails HitTest, so the mouse cannot pick it.
  SetEnabled(false);
}

CMenuItemProgress::~CMenuItemProgress() = default;

bool CMenuItemProgress::Build(float x, float y, int alignH, int alignV) {
  if (!CMenuItemOneInfo::Build(x, y, alignH, alignV)) return false;
  const MenuLook& look = Look();
  m_barLength = look.barLength;
  for (int i = 0; i < GetStateCount(); ++i) {
    const Rect rect = GetStateGeometry(i);
    CGestionVue& view = m_barViews[static_cast<std::size_t>(i)];
    ResetView(view);
    // Centring uses the full length, not the filled part, so the left edge stays put: a 200 wide
    // sprite at x 10 with a 100 long bar starts it at 60, and a fraction of 0.25 fills 25.
    view.AddSprite(look.barSprite, rect.x0 + ((rect.x1 - rect.x0) - m_barLength) / 2.0f,
                   rect.y0 + ((rect.y1 - rect.y0) - look.barHeight) / 2.0f, m_barLength * m_fraction, look.barHeight,
                   look.barTint[0], look.barTint[1], look.barTint[2], look.barTint[3], 0.0f, 0.0f, 0.0f, 1.0f);
  }
  return true;
}

void CMenuItemProgress::Draw(CRenderVirtual& device) {
  CMenuItemOneInfo::Draw(device);
  if (IsBuilt()) m_barViews[static_cast<std::size_t>(m_state)].Render(device);
}

int CMenuItemProgress::GetKind() const { return kKindProgress; }

void CMenuItemProgress::SetFraction(float fraction) {
  m_fraction = Clamped(fraction);
  for (CGestionVue& view : m_barViews) {
    // Views not built yet have no quad; Build will use the stored fraction.
    if (view.GetQuads().GetCount() == 0) continue;
    CQuad2D& bar = view.GetQuads().GetQuads()[0];
    const float right = bar.corners[0].x + m_barLength * m_fraction;
    bar.corners[2].x = right;
    bar.corners[3].x = right;
  }
}
