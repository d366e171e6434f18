// CButtonStyle: the default states, the registry and the centring rule.
#include "frontend/CButtonStyle.h"

#include <map>
#include <memory>

namespace {

// The defaults of one state: geometry, tint alpha, label and value font heights and widths, and
// whether the state is the pressed one (shifted).
struct StateDefaults {
  float width;
  float height;
  float offset;
  float alpha;
  float labelSize;
  float valueSize;
};

// Rows are in state order, since FillDefaults uses the state number as the row index.
constexpr std::array<StateDefaults, CButtonStyle::kStateCount> kDefaults{{
    {0.25f, 0.05f, 0.0f, 128.0f, 0.033f, 0.025f},
    {0.3f, 0.06f, 0.0f, 255.0f, 0.04f, 0.035f},
    {0.3f, 0.06f, 0.01f, 255.0f, 0.04f, 0.035f},
}};
constexpr float kFontSpacing = 0.1f;
constexpr float kOpaque = 255.0f;

struct Registry {
  // std::less<> lets find take the string_view as it is, without building a std::string for the
  // lookup.
  std::map<std::string, std::unique_ptr<CButtonStyle>, std::less<>> styles;
  // Points into styles without owning, so it has to be reset whenever the map is emptied.
  CButtonStyle* current = nullptr;
};

Registry& Styles() {
  static Registry registry;
  return registry;
}

void FillDefaults(CButtonStyle& style) {
  for (int i = 0; i < CButtonStyle::kStateCount; ++i) {
    const StateDefaults& d = kDefaults[static_cast<std::size_t>(i)];
    CButtonState& state = style.states[static_cast<std::size_t>(i)];
    state.width = d.width;
    state.height = d.height;
    state.offsetX = state.offsetY = d.offset;
    state.colour = {kOpaque, kOpaque, kOpaque, d.alpha};
    state.labelFont.SetMetrics(d.labelSize, d.labelSize, kFontSpacing);
    state.labelFont.SetColour(kOpaque, kOpaque, 0.0f, d.alpha);
    state.valueFont.SetMetrics(d.valueSize, d.valueSize, kFontSpacing);
    state.valueFont.SetColour(0.0f, kOpaque, kOpaque, d.alpha);
  }
}

}  // namespace

std::array<float, 2> CButtonStyle::StateOrigin(int state, float x, float y) const {
  const CButtonState& normal = states[0];
  // The state number is not checked here: it has to be 0 to 2.
  const CButtonState& look = states[static_cast<std::size_t>(state)];
  // Half the size difference from state 0 is taken off, so a larger state grows evenly on both
  // sides. With the defaults, state 2 at (0.5, 0.5) gives x = 0.5 - 0.025 + 0.01 = 0.485 and y =
  // 0.5 - 0.005 + 0.01 = 0.505.
  return {x - (look.width - normal.width) / 2.0f + look.offsetX,
          y - (look.height - normal.height) / 2.0f + look.offsetY};
}

CButtonStyle& SelectButtonStyle(std::string_view name) {
  Registry& registry = Styles();
  auto found = registry.styles.find(name);
  if (found == registry.styles.end()) {
    auto style = std::make_unique<CButtonStyle>();
    FillDefaults(*style);
    found = registry.styles.emplace(std::string(name), std::move(style)).first;
  }
  // The style lives on the heap, so later insertions leave this pointer and the returned reference
  // valid.
  registry.current = found->second.get();
  return *registry.current;
}

CButtonStyle* GetCurrentButtonStyle() { return Styles().current; }

void DestroyButtonStyles() {
  Registry& registry = Styles();
  registry.styles.clear();
  registry.current = nullptr;
}
