// CMerTraine: the strip mesh built on the sea from the recorded points, for drawing.
#include <algorithm>

#include "engine3d/mesh/CBoneMesh.h"
#include "framework/time/GameClock.h"
#include "simulation/sea/CMer.h"
#include "simulation/sea/CMerTraine.h"

using framework::CVect3;

namespace {

// Turns the recorded trail into the strip's vertices when the wake is drawn. BuildStrip puts row 0
// at the stern and steps along the trail; WriteTrailRow smooths four neighbouring records into
// left, centre and right corners; WriteRow sets each corner at the height of the wake's own sea. A
// failed height query ends the build at once, leaving the rows already written and skipping the
// final mesh refresh.
constexpr int kRowVertices = 3;
// Points before which the trail stays collapsed at the stern.
constexpr int kTrailMinimum = 4;
// Must equal the period at which RecordHead wraps v, or the unwrapping below would leave a jump in
// the texture.
constexpr float kTexturePeriod = 150.0f;
constexpr float kOpaque = 255.0f;
constexpr int kControls = 4;

// The Catmull-Rom cubic between p1 (f = 0) and p2 (f = 1).
float CatmullRom(float p0, float p1, float p2, float p3, float f) {
  return p1 + f * (0.5f * (p2 - p0) +
                   f * ((p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) + f * (-0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3)));
}

}  // namespace

bool CMerTraine::HeightAt(float x, float z, float* height) const {
  CVect3 probe(x, 0.0f, z);
  // No recentring is asked for: a query made for the strip must not move the sea.
  if (m_sea == nullptr || !m_sea->GetSeaHeight(&probe, false)) {
    return false;
  }
  *height = probe.y;
  return true;
}

bool CMerTraine::WriteRow(int row, const CVect3 (&corners)[kRowVertices], float v, float alpha) {
  std::span<CBoneMesh::Vertex> vertices = m_mesh->Vertices();
  std::span<framework::CVect4> colours = m_mesh->FrontColours();
  for (int j = 0; j < kRowVertices; ++j) {
    float h = 0.0f;
    if (!HeightAt(corners[j].x, corners[j].z, &h)) {
      return false;
    }
    const auto i = static_cast<std::size_t>(row * kRowVertices + j);
    CBoneMesh::Vertex& vertex = vertices[i];
    // The wake's frame is turned half a turn: world (X, Z) is local (-X, -Z).
    vertex.x = -corners[j].x;
    vertex.y = h;
    vertex.z = -corners[j].z;
    vertex.u = static_cast<float>(j) / static_cast<float>(kRowVertices - 1);
    vertex.v = v;
    colours[i] = framework::CVect4(kOpaque, kOpaque, kOpaque, alpha);
  }
  return true;
}

bool CMerTraine::WriteTrailRow(int row, float t) {
  // With 10 records and t = 0.25, g is 1.75, so k = 1 and f = 0.75. The curve then runs between
  // records 2 and 3, counting the newest as 0, with 1 and 4 as the outer controls.
  const float g = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(m_count - 3);
  const int k = static_cast<int>(g);
  const float f = g - static_cast<float>(k);
  const Point* p[kControls];
  float v[kControls];
  for (int m = 0; m < kControls; ++m) {
    p[m] = &m_points[static_cast<std::size_t>((k + m - m_writeIndex + kPointCount) % kPointCount)];
    v[m] = p[m]->v;
  }
  // Older points carry smaller coordinates; one carrying a larger one lies across a wrap.
  for (int m = 1; m < kControls; ++m) {
    // Coordinates 1, 0.5, 149.8, 149.5 become 151, 150.5, 149.8, 149.5, so the curve does not
    // sweep back through the whole texture.
    if (v[m] > v[m - 1]) {
      for (int e = 0; e < m; ++e) {
        v[e] += kTexturePeriod;
      }
    }
  }
  const float now = static_cast<float>(framework::TheGameClock().GameTime) * 0.001f;
  CVect3 left[kControls];
  CVect3 right[kControls];
  for (int m = 0; m < kControls; ++m) {
    // A record of strength 1 that is 6 s old reaches 7 m to each side.
    const float width = (now - p[m]->time) + p[m]->strength;
    left[m] = p[m]->position + p[m]->side * width;
    right[m] = p[m]->position - p[m]->side * width;
  }
  const auto curve = [f](const CVect3 (&c)[kControls], float CVect3::*axis) {
    return CatmullRom(c[0].*axis, c[1].*axis, c[2].*axis, c[3].*axis, f);
  };
  const CVect3 centres[kControls] = {p[0]->position, p[1]->position, p[2]->position, p[3]->position};
  const CVect3 corners[kRowVertices] = {CVect3(curve(left, &CVect3::x), 0.0f, curve(left, &CVect3::z)),
                                        CVect3(curve(centres, &CVect3::x), 0.0f, curve(centres, &CVect3::z)),
                                        CVect3(curve(right, &CVect3::x), 0.0f, curve(right, &CVect3::z))};
  const float alpha = kOpaque - static_cast<float>(static_cast<int>(kOpaque * t));
  return WriteRow(row, corners, CatmullRom(v[0], v[1], v[2], v[3], f), alpha);
}

void CMerTraine::BuildStrip() {
  // WriteRow indexes the vertices by three per row, so a grid of another width is refused.
  if (m_hostFrame == nullptr || m_cleared || m_mesh == nullptr || m_mesh->GetGridColumns() != kRowVertices) {
    return;
  }
  const int rows = std::min<int>(m_mesh->GetGridRows(), static_cast<int>(m_mesh->GetVertexCount()) / kRowVertices);
  // The step below divides by rows - 1, which one row would make zero.
  if (rows < 2) {
    return;
  }
  const CVect3& s = m_stern.position;
  const CVect3 stern[kRowVertices] = {s, s, s};
  if (!WriteRow(0, stern, 0.0f, kOpaque)) {
    return;
  }
  const float step = 1.0f / static_cast<float>(rows - 1);
  int row = 1;
  for (float t = 0.0f; t < 1.0f && row < rows; t += step, ++row) {
    // WriteTrailRow needs four records: with three, g would be 0 and the fourth control would be a
    // slot outside the current trail.
    const bool written = m_count < kTrailMinimum ? WriteRow(row, stern, 0.0f, kOpaque) : WriteTrailRow(row, t);
    if (!written) {
      return;
    }
  }
  m_mesh->SetColor(kOpaque, kOpaque, kOpaque, kOpaque);
  m_mesh->ComputeBounds();
  m_mesh->FlipOddFaces();
  m_mesh->ComputeFacePlanes(false);
  m_mesh->FlipOddFaces();
}
