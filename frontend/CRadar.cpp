// CRadar: the layout of the three layers, the calibration, the course and the boats of each frame.
#include "frontend/CRadar.h"

#include <cmath>
#include <cstdio>

#include "engine3d/scene/CRepere.h"
#include "frontend/FrontendLinks.h"
#include "frontend/SpriteLoader.h"
#include "frontend/detail/DataFile.h"
#include "frontend/detail/RadarCalibration.h"
#include "race/CPartie.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

namespace {

// Draws the race radar from three sprite layers, map, course and boats, which share one viewport
// where 0 to 1 spans the map square. LoadRadarSprites builds the quads at fixed indices and
// LoadRadarAxes supplies the transform from world to radar. Both should come before PlaceCourse,
// which lays the lines and marks with that transform. Update then moves the boats, blinks the next
// mark and colours the start line each frame, and Render draws the layers. The radar built last is
// the one Get returns.
CRadar* g_radar = nullptr;

// The sub-textures of the site's atlas, in Sprite order; all must exist.
constexpr const char* kSpriteNames[] = {"Fond",   "cote",   "winds", "streams",   "Lignedepart",
                                        "boueeR", "boueeJ", "bato",  "batojoueur"};
// The map square: its top-left corner (x in device pixels, y in parts of the device height) and its
// size in parts of the device size.
constexpr float kMapLeft = 10.0f;
constexpr float kMapTop = 0.72333336f;
constexpr float kMapWidth = 0.195f;
constexpr float kMapHeight = 0.26f;
constexpr float kScaleMargin = 0.01f;
// Map-layer sprites.
constexpr std::uint32_t kWindSprite = 1;
constexpr std::uint32_t kCurrentSprite = 2;
// Sizes of the marks and the boats (radar units).
constexpr float kMarkSize = 0.05f;
constexpr float kBoatWidth = 0.018f;
constexpr float kBoatHeight = 0.037f;
// Lines shorter than this (radar units) are hidden.
constexpr float kShortestLine = 1e-8f;
constexpr float kWhite = 255.0f;
constexpr std::array<float, 4> kStartedColour{0.0f, 255.0f, 0.0f, 255.0f};
constexpr std::array<float, 4> kWaitingColour{255.0f, 0.0f, 0.0f, 255.0f};
// Calibration files are a few lines.
constexpr std::uint64_t kMaxCalibrationBytes = 64 * 1024;
constexpr char kCalibrationFolder[] = "data/texture/";

// A sprite covering x..x+w, y..y+h in white.
void AddWhite(CGestionVue& view, const CSpriteRef& sprite, float x, float y, float w, float h) {
  view.AddSprite(sprite, x, y, w, h, kWhite, kWhite, kWhite, kWhite, 0.0f, 0.0f, 0.0f, 1.0f);
}

void SetVisible(CGestionVue& view, std::uint32_t index, bool visible) {
  // An index past the end does nothing, so visibility can be set even while the layers are empty,
  // as ApplyMode does before loading.
  if (index < view.GetQuads().GetCount()) view.GetQuads().GetQuads()[index].visible = visible ? 1 : 0;
}

// The offset that puts the sprite's pivot on (u, v).
void CentreOn(CGestionVue& view, std::uint32_t index, float u, float v) {
  if (index >= view.GetQuads().GetCount()) return;
  const CQuad2D& quad = view.GetQuads().GetQuads()[index];
  // The offset is a difference, not a position: with the pivot at 0.025, a target of 0.5 needs
  // 0.475.
  view.SetSpriteOffset(u - quad.centreX, v - quad.centreY, index);
}

}  // namespace

CRadar::CRadar(framework::GameClock& clock) : m_clock(clock) { g_radar = this; }

CRadar::~CRadar() {
  // A radar destroyed after a newer one was built must not clear the newer one's pointer.
  if (g_radar == this) g_radar = nullptr;
}

CRadar* CRadar::Get() { return g_radar; }

void CRadar::SetMode(std::uint32_t mode) {
  // The modulo makes NextMode go round: after the last mode comes 0, in which the layers are
  // disabled.
  m_mode = mode % kModes;
  ApplyMode();
}

void CRadar::NextMode() { SetMode(m_mode + 1); }

// Mode 2 adds the wind sprite and mode 3 the current sprite, one at a time; mode 0 disables all
// three layers.
void CRadar::ApplyMode() {
  SetVisible(*this, kWindSprite, m_mode == 2);
  SetVisible(*this, kCurrentSprite, m_mode == 3);
  for (CGestionVue* layer : {static_cast<CGestionVue*>(this), &m_course, &m_boats}) {
    layer->GetQuads().SetEnabled(m_mode != 0);
  }
}

bool CRadar::LoadRadarSprites(const std::string& site) {
  // Cleared first, so a missing sprite leaves the radar undrawn until a later load succeeds.
  m_loaded = false;
  const std::string atlas = "Radar_" + site + "|";
  for (int i = 0; i < kSpriteCount; ++i) {
    // The full name joins atlas and sub-texture: site "Auckland2" gives "Radar_Auckland2|Fond" for
    // the first.
    if (!frontend::LoadSprite(m_sprites[i], atlas + kSpriteNames[i])) return false;
  }
  const auto width = static_cast<float>(frontend::ScreenWidth());
  const auto height = static_cast<float>(frontend::ScreenHeight());
  CQuads2D& map = GetQuads();
  map.Clear();
  map.SetOrigin(kMapLeft, kMapTop * height);
  // On an 800 by 600 screen the origin is (10, 434) and both factors are 155.99, so the map is
  // square at 4:3.
  map.SetFactors(kMapWidth * width - kScaleMargin, kMapHeight * height - kScaleMargin);
  // The order fixes the quad indices: winds must be second and streams third to match kWindSprite
  // and kCurrentSprite.
  for (const Sprite sprite : {kCote, kWinds, kStreams}) AddWhite(*this, m_sprites[sprite], 0.0f, 0.0f, 1.0f, 1.0f);

  m_course.GetQuads().Clear();
  // The viewport is taken after the map's origin and factors are set; earlier, the course would be
  // laid out on the old square.
  m_course.InheritViewport(*this);
  // The two lines go in before the marks, and kStartLineSprite, kFinishLineSprite and
  // kFirstMarkSprite must match this order.
  for (int line = 0; line < 2; ++line) AddWhite(m_course, m_sprites[kLine], 0.0f, 0.0f, kLineHalfWidth, 1.0f);
  for (int mark = 0; mark < kMaxMarks; ++mark) {
    AddWhite(m_course, m_sprites[kMarkRed], 0.0f, 0.0f, kMarkSize, kMarkSize);
    SetVisible(m_course, kFirstMarkSprite + static_cast<std::uint32_t>(mark), false);
  }
  m_markCount = 0;
  m_marks.fill(nullptr);

  m_boats.GetQuads().Clear();
  m_boats.InheritViewport(*this);
  // Quad 0 belongs to the player's boat; the others stay hidden until Update gives them a boat.
  AddWhite(m_boats, m_sprites[kPlayerBoat], 0.0f, 0.0f, kBoatWidth, kBoatHeight);
  for (int boat = 1; boat < kBoatSprites; ++boat) {
    AddWhite(m_boats, m_sprites[kOtherBoat], 0.0f, 0.0f, kBoatWidth, kBoatHeight);
    SetVisible(m_boats, static_cast<std::uint32_t>(boat), false);
  }
  // The quads are new, so the mode chosen before loading has to be applied to them again.
  ApplyMode();
  m_loaded = true;
  return true;
}

void CRadar::UnloadRadarSprites() {
  m_loaded = false;
  for (CGestionVue* layer : {static_cast<CGestionVue*>(this), &m_course, &m_boats}) layer->GetQuads().Clear();
  m_sprites = {};
  // The marks belong to the course, not to the radar; the pointers are dropped so that none
  // outlives its course here. The calibration is kept.
  m_marks.fill(nullptr);
  m_markCount = 0;
}

bool CRadar::LoadRadarAxes(const std::string& site) {
  // Stays false on every failure below, and Render then draws the map alone, without course or
  // boats.
  m_calibrated = false;
  const std::string name = "Radar_" + site + ".txt";
  const std::optional<std::vector<std::uint8_t>> data =
      frontend::detail::ReadDefaultBaseFile(kCalibrationFolder + name, kMaxCalibrationBytes);
  if (!data) {
    frontend::ShowMenuMessage(kCaption, "\"" + name + "\" non trouv\xE9 dans \"" +
                                            frontend::detail::DefaultBaseFolder() + kCalibrationFolder + "\"");
    return false;
  }
  const frontend::detail::RadarCalibration calibration = frontend::detail::ReadRadarCalibration(*data);
  switch (calibration.fault) {
    case frontend::detail::CalibrationFault::kSyntax:
      frontend::ShowMenuMessage(kCaption, "Syntaxe dans \"" + name + "\" incorrecte");
      return false;
    case frontend::detail::CalibrationFault::kZeroAxis:
      frontend::ShowMenuMessage(kCaption, "Axes du radar nuls");
      return false;
    case frontend::detail::CalibrationFault::kNotOrthogonal: {
      char text[96];
      // The error is a fraction shown as a percentage: 0.0125 is written as 1.25000%.
      std::snprintf(text, sizeof text, "Axes du radar non orthogonaux (erreur = %2.5f%%)",
                    static_cast<double>(calibration.error) * 100.0);
      frontend::ShowMenuMessage(kCaption, text);
      return false;
    }
    case frontend::detail::CalibrationFault::kNone: break;
  }
  m_rotation = calibration.rotation;
  m_transform = calibration.transform;
  m_calibrated = true;
  return true;
}

// Takes a world position and returns radar coordinates in the same two variables. With axes
// (0.001, 0) and (0, -0.001) and origin (0.5, 0.5), the point (100, 200) becomes (0.6, 0.3). Both
// results are computed before either variable is overwritten, because each needs the original x
// and z.
void CRadar::WorldToRadar(float& x, float& z) const {
  const float u = x * m_transform[0].x + z * m_transform[1].x + m_transform[2].x;
  const float v = x * m_transform[0].y + z * m_transform[1].y + m_transform[2].y;
  x = u;
  z = v;
}

bool CRadar::PlaceCourse() {
  CParcours* course = CParcours::GetCurrent();
  if (!m_loaded || course == nullptr) return false;
  CEltParcours* end0 = nullptr;
  CEltParcours* end1 = nullptr;
  if (course->FindStartMarks(&end0, &end1)) {
    LayLine(kStartLineSprite, end0, end1);
  } else {
    SetVisible(m_course, kStartLineSprite, false);
  }
  if (course->FindFinishMarks(&end0, &end1)) {
    LayLine(kFinishLineSprite, end0, end1);
  } else {
    SetVisible(m_course, kFinishLineSprite, false);
  }
  m_marks.fill(nullptr);
  int placed = 0;
  // Each mark's number leads to the next until there is none; marks beyond kMaxMarks are not
  // shown.
  for (const CEltParcours* mark = course->GetNextMark(0); mark != nullptr && placed < kMaxMarks;
       mark = course->GetNextMark(mark->GetNumber())) {
    m_marks[placed] = mark;
    float u = mark->GetPosition().x;
    float v = mark->GetPosition().z;
    WorldToRadar(u, v);
    const std::uint32_t sprite = kFirstMarkSprite + static_cast<std::uint32_t>(placed);
    SetVisible(m_course, sprite, true);
    CentreOn(m_course, sprite, u, v);
    ++placed;
  }
  m_markCount = placed;
  // Hides the sprites left from a longer course placed earlier.
  for (int rest = placed; rest < kMaxMarks; ++rest) {
    SetVisible(m_course, kFirstMarkSprite + static_cast<std::uint32_t>(rest), false);
  }
  return true;
}

// Turns the line sprite into a thin rectangle from a to b, extended by the half width at both
// ends. Both marks must exist, and the course quads must be loaded because the sprite is indexed
// directly; PlaceCourse ensures both.
void CRadar::LayLine(std::uint32_t sprite, const CEltParcours* a, const CEltParcours* b) {
  float ax = a->GetPosition().x;
  float ay = a->GetPosition().z;
  float bx = b->GetPosition().x;
  float by = b->GetPosition().z;
  WorldToRadar(ax, ay);
  WorldToRadar(bx, by);
  const float dx = bx - ax;
  const float dy = by - ay;
  const float length = std::hypot(dx, dy);
  // Written as a negation so that a length that is not a number is hidden too. The return also
  // prevents a division by zero below.
  if (!(length > kShortestLine)) {
    SetVisible(m_course, sprite, false);
    return;
  }
  const float nx = dx * kLineHalfWidth / length;
  const float ny = dy * kLineHalfWidth / length;
  // (mx, my) is (nx, ny) turned by a right angle. For a line from (0.2, 0.5) to (0.6, 0.5) and
  // half width h, the corners are (0.2-h, 0.5-h), (0.2-h, 0.5+h), (0.6+h, 0.5+h) and (0.6+h,
  // 0.5-h).
  const float mx = -ny;
  const float my = nx;
  CQuad2D& quad = m_course.GetQuads().GetQuads()[sprite];
  const float xs[4] = {ax - nx - mx, ax - nx + mx, bx + nx + mx, bx + nx - mx};
  const float ys[4] = {ay - ny - my, ay - ny + my, by + ny + my, by + ny - my};
  for (int i = 0; i < 4; ++i) {
    quad.corners[i].x = xs[i];
    quad.corners[i].y = ys[i];
  }
  // The corners are already absolute radar coordinates, so a remaining offset would shift the
  // line.
  quad.offsetX = quad.offsetY = 0.0f;
  quad.visible = 1;
}

bool CRadar::Update() {
  CPartie* session = frontend::Session();
  CBateau* player = session != nullptr ? session->GetPlayerBoat() : nullptr;
  if (!m_loaded || player == nullptr || !m_calibrated) return true;
  std::uint32_t next = 1;
  PlaceBoat(0, *player);
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    CBateau* boat = CBateau::GetBoat(i);
    // The player already has sprite 0 and would otherwise be drawn twice.
    if (boat == nullptr || boat == player) continue;
    if (next >= static_cast<std::uint32_t>(kBoatSprites)) break;
    PlaceBoat(next++, *boat);
  }
  // Sprites not used this frame are hidden, so a boat that has gone does not leave its sprite
  // behind.
  for (; next < static_cast<std::uint32_t>(kBoatSprites); ++next) SetVisible(m_boats, next, false);
  CISAFRuleManager* rules = CISAFRuleManager::Instance();
  const CISAFDataCache* record = rules != nullptr ? rules->FindBoatCache(player) : nullptr;
  const CEltParcours* nextMark = record != nullptr ? record->GetNextMark() : nullptr;
  if (nextMark != nullptr && !record->IsFinishing()) BlinkNextMark(nextMark);
  if (const CParcours* course = CParcours::GetCurrent()) {
    m_course.SetSpriteColourRGBA(course->IsStarted() ? kStartedColour : kWaitingColour, kStartLineSprite);
  }
  return true;
}

void CRadar::PlaceBoat(std::uint32_t sprite, CBateau& boat) {
  CRepere* frame = CRepere::FromLink(boat.GetFrame());
  if (frame == nullptr) {
    SetVisible(m_boats, sprite, false);
    return;
  }
  framework::CVect3 position;
  framework::CVect3 angles;
  frame->GetPosition(&position, framework::kWorldFrame);
  frame->GetAngles(&angles, 0);
  float u = position.x;
  float v = position.z;
  WorldToRadar(u, v);
  // A boat outside the map square is hidden rather than drawn over the rest of the screen; the
  // edges 0 and 1 still count as inside.
  SetVisible(m_boats, sprite, u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f);
  CentreOn(m_boats, sprite, u, v);
  // The map is turned by m_rotation relative to the world, so the boat's heading is turned by the
  // same angle to agree with it.
  m_boats.GetQuads().GetQuads()[sprite].rotation = angles.y + m_rotation;
}

void CRadar::BlinkNextMark(const CEltParcours* next) {
  // The period is measured on the game clock, so the blinking follows game time rather than the
  // number of frames.
  if (framework::ElapsedMs(m_clock.GameTime, m_lastBlink) > kBlinkPeriod) {
    m_blinkOn = !m_blinkOn;
    m_lastBlink = m_clock.GameTime;
  }
  for (int i = 0; i < m_markCount; ++i) {
    // Marks other than the next one are made visible on each call, so a mark hidden in mid-blink
    // reappears when the next mark changes.
    SetVisible(m_course, kFirstMarkSprite + static_cast<std::uint32_t>(i), m_marks[i] != next || m_blinkOn);
  }
}

void CRadar::Render(CRenderVirtual& device) {
  if (!m_loaded || m_mode == 0) return;
  // The map goes first because the course and then the boats are drawn over it.
  CGestionVue::Render(device);
  if (!m_calibrated) return;
  m_course.Render(device);
  m_boats.Render(device);
}
