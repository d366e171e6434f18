// CMenuItem: the looks: the states copied from the current button style with their sprites, the
// label and value texts laid out in them, drawing and the hit test.
#include "frontend/CMenuItem.h"

#include <algorithm>

#include "frontend/CMenuMain.h"
#include "frontend/CSizableFont.h"
#include "frontend/MenuLook.h"

namespace {

// Value texts stand against the right edge of their box.
constexpr int kValueAlignH = CSizableFont::kAlignEnd;

// A sprite placed at (x, y) of size (w, h) in its page, cut to the page's box (0, 0)-(pageW, pageH):
// its box and, in proportion, its texture window.
struct PlacedSprite {
  CSpriteRef sprite;
  float x;
  float y;
  float w;
  float h;
};

// Clamps both edges of the box to the page, then narrows the texture window by the same share so
// the visible part is cropped and not squeezed.
PlacedSprite CutToPage(const CSpriteRef& sprite, float x, float y, float w, float h, float pageW, float pageH) {
  const float left = std::clamp(x, 0.0f, pageW);
  const float top = std::clamp(y, 0.0f, pageH);
  // The lower bound is the clamped left edge, so a sprite wholly off the page collapses to zero
  // width and never to a negative one.
  const float right = std::clamp(x + w, left, pageW);
  const float bottom = std::clamp(y + h, top, pageH);
  PlacedSprite placed{sprite, left, top, right - left, bottom - top};
  const auto cut = [](float from, float to, float part) { return from + (to - from) * part; };
  // A zero width would divide by zero, so the window is left whole. For x = -20 and w = 100 on a
  // wide page, left is 0 and right is 80, so a window of 0 to 1 becomes 0.2 to 1.
  if (w > 0.0f) {
    placed.sprite.u0 = cut(sprite.u0, sprite.u1, (left - x) / w);
    placed.sprite.u1 = cut(sprite.u0, sprite.u1, (right - x) / w);
  }
  if (h > 0.0f) {
    placed.sprite.v0 = cut(sprite.v0, sprite.v1, (top - y) / h);
    placed.sprite.v1 = cut(sprite.v0, sprite.v1, (bottom - y) / h);
  }
  return placed;
}

}  // namespace

bool CMenuItem::Build(float x, float y, int alignH, int alignV) {
  // Comes before the style test, so a failed build leaves the item unbuilt and not showing its old
  // look.
  ReleaseStates();
  const CButtonStyle* style = GetCurrentButtonStyle();
  if (style == nullptr) return false;
  m_visibleAt = Look().itemMask;
  for (int i = 0; i < m_stateCount; ++i) {
    CButtonState& state = m_states[static_cast<std::size_t>(i)];
    state = style->states[static_cast<std::size_t>(i)];
    // A negative alignment keeps the style's own; the state is a copy, so an override does not
    // reach the shared style.
    if (alignH >= 0) state.textAlignH = alignH;
    if (alignV >= 0) state.textAlignV = alignV;
    CGestionVue& view = m_spriteViews[static_cast<std::size_t>(i)];
    ResetView(view);
    const std::array<float, 2> origin = style->StateOrigin(i, x, y);
    // Nothing of an item shows beyond its page: a band wider than the page stops at its edge.
    const PlacedSprite placed = CutToPage(state.sprite, origin[0], origin[1], state.width, state.height,
                                          m_page->GetWidth(), m_page->GetHeight());
    // This becomes quad 0 of the view, from which GetStateGeometry takes the box for texts and hit
    // tests.
    view.AddSprite(placed.sprite, placed.x, placed.y, placed.w, placed.h, state.colour[0], state.colour[1],
                   state.colour[2], state.colour[3], 0.0f, 0.0f, 0.0f, 1.0f);
  }
  m_built = true;
  return true;
}

void CMenuItem::Draw(CRenderVirtual& device) {
  if (!m_built) return;
  m_spriteViews[static_cast<std::size_t>(m_state)].Render(device);
  m_labelViews[static_cast<std::size_t>(m_state)].Render(device);
}

bool CMenuItem::HitTest(float x, float y) const {
  if (!m_built || !m_visible || !m_enabled) return false;
  // This is the box already cut to the page, so parts beyond the page's edge do not react. The
  // edges themselves count as outside.
  const Rect rect = GetStateGeometry(m_state);
  const float px = x - m_page->GetOriginX();
  const float py = y - m_page->GetOriginY();
  return px > rect.x0 && px < rect.x1 && py > rect.y0 && py < rect.y1;
}

void CMenuItem::ApplyTexts() { SetTexts(m_labelViews, m_identifier); }

void CMenuItem::SetTexts(std::span<CGestionVue> views, std::string_view textId) {
  const std::string text = Resolve(textId);
  // Bounded by both counts: a caller may pass a single view, as the help line does, and then only
  // state 0 is laid out.
  const std::size_t count = std::min(views.size(), static_cast<std::size_t>(m_stateCount));
  for (std::size_t i = 0; i < count; ++i) {
    const CButtonState& state = m_states[i];
    // The box comes from the sprite quad, so Build has to run before texts are laid out; without
    // it the box is empty.
    const Rect rect = GetStateGeometry(static_cast<int>(i));
    ResetView(views[i]);
    state.labelFont.AddTextBoxToView(views[i], rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0, text,
                                     state.textAlignH, state.textMarginH, state.textAlignV, state.textMarginV);
  }
}

void CMenuItem::BuildText(std::span<CGestionVue> views, std::string_view text, bool resolve) {
  // Text that is not resolved is shown exactly as passed in.
  const std::string shown = resolve ? Resolve(text) : std::string(text);
  const std::size_t count = std::min(views.size(), static_cast<std::size_t>(m_stateCount));
  for (std::size_t i = 0; i < count; ++i) {
    const CButtonState& state = m_states[i];
    const Rect rect = GetStateGeometry(static_cast<int>(i));
    ResetView(views[i]);
    state.valueFont.AddTextBoxToView(views[i], rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0, shown,
                                     kValueAlignH, state.textMarginH, state.textAlignV, state.textMarginV);
  }
  // Comes after the new text is laid out and passes the change on to items that repeat this one's
  // value.
  RefreshSubItems();
}

void CMenuItem::ResetView(CGestionVue& view) const {
  // Without this, new quads would be added after the old ones and index 0 would still give the old
  // geometry.
  view.GetQuads().Clear();
  view.InheritViewport(m_page->GetBackground());
}

CMenuItem::Rect CMenuItem::GetStateGeometry(int state) const {
  const CQuads2D& quads = m_spriteViews[static_cast<std::size_t>(state)].GetQuads();
  // An unbuilt state gives an empty box, which no point can be strictly inside.
  if (quads.GetCount() == 0) return {};
  const CQuad2D& quad = quads.GetQuads()[0];
  // Corner 0 is the top left and corner 2 the bottom right.
  return {quad.corners[0].x, quad.corners[0].y, quad.corners[2].x, quad.corners[2].y};
}

void CMenuItem::ReleaseStates() {
  // Clears every slot up to kMaxStates, not just the m_stateCount in use. The labels go too, so
  // ApplyTexts must follow a rebuild.
  for (int i = 0; i < kMaxStates; ++i) {
    m_states[static_cast<std::size_t>(i)] = CButtonState();
    m_spriteViews[static_cast<std::size_t>(i)].GetQuads().Clear();
    m_labelViews[static_cast<std::size_t>(i)].GetQuads().Clear();
  }
  m_built = false;
}
