// BoneMeshSort: the translucent list, the building of the sort array and its radix sort.
#include "engine3d/mesh/BoneMeshSort.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "engine3d/mesh/CBoneMesh.h"

namespace {

// Gathers the faces of translucent meshes into one array and orders it by depth for drawing. A
// pass runs ResetSortCounts, AddToSortList for the meshes, BuildSortArray, OrderSortArray, reading
// through GetSortArray, and FreeSortArray. All steps share one global state, whose face total is
// first the number of faces promised by the meshes and after a successful build the number of
// entries made. The list and the entries hold plain mesh pointers, so a dying mesh must be taken
// out with DropFromSortList.
constexpr float kKeyScale = 65535.0f;
constexpr float kThird = 0.333333f;  // float 0x3eaaaa9f
constexpr int kBuckets = 256;

struct SortState {
  std::vector<CBoneMesh*> meshes;  // not owned
  std::vector<SortArrayEntry> entries;
  std::uint32_t faceTotal = 0;
};

SortState& State() {
  // Never destroyed: meshes that go at exit still leave it.
  static auto* state = new SortState();
  return *state;
}

// A depth sum scaled to a key; depths outside 0..1 (and not-a-number) are held to the key range.
std::uint16_t Key(float scaledDepth) {
  // Written as a negated test so that not-a-number also ends here; converting it to an integer
  // would be undefined.
  if (!(scaledDepth > 0.0f)) return 0;
  return static_cast<std::uint16_t>(std::min(scaledDepth, kKeyScale));
}

float Depth(const CBoneMesh& mesh, std::int32_t index) {
  // A negative index names a vertex in the clip pool: clearing the kPoolIndex bits leaves its
  // position there.
  if (index < 0) return mesh.GetClipPool()[static_cast<std::uint32_t>(index) & ~CBoneMesh::kPoolIndex].position.z;
  return mesh.GetProjected()[static_cast<std::uint32_t>(index)].z;
}

// The entries of one mesh: its faces, then its clipped polygons; false past the face total.
bool AddEntries(const CBoneMesh& mesh, std::vector<SortArrayEntry>& out, std::uint32_t total) {
  const auto faces = mesh.GetFaces();
  const auto flags = mesh.GetFaceFlags();
  for (std::uint32_t i = 0; i < faces.size(); ++i) {
    if (flags[i] == CBoneMesh::kFaceCulled) continue;
    // The room reserved by BuildSortArray equals this total, so the push below never has to
    // allocate.
    if (out.size() >= total) return false;
    float sum = 0.0f;
    for (std::int32_t v : faces[i]) sum += Depth(mesh, v) * kKeyScale;
    // As kThird lies just under one third, three depths of 1 give 65534, while a clipped polygon
    // at depth 1 gives 65535.
    out.push_back({&mesh, i, Key(sum * kThird)});
  }
  const auto polygons = mesh.GetPolygons();
  for (std::uint32_t i = 0; i < polygons.size(); ++i) {
    const CBoneMesh::ClippedPolygon& p = polygons[i];
    if (p.flags == CBoneMesh::kFaceCulled || p.count == 0) continue;
    if (out.size() >= total) return false;
    float sum = 0.0f;
    for (std::uint32_t k = 0; k < p.count; ++k) sum += Depth(mesh, p.indices[k]) * kKeyScale;
    // Numbered after the faces: polygon 2 of a mesh with 10 faces becomes 12. Skipped polygons
    // keep their numbers, so the index still fits GetPolygons.
    out.push_back({&mesh, static_cast<std::uint32_t>(faces.size()) + i, Key(sum / static_cast<float>(p.count))});
  }
  return true;
}

// One stable counting pass on the key byte at `shift`, larger bytes first.
void SortPass(const std::vector<SortArrayEntry>& from, std::vector<SortArrayEntry>& to, int shift) {
  std::array<std::size_t, kBuckets> start{};
  for (const SortArrayEntry& e : from) ++start[(e.key >> shift) & 0xff];
  std::size_t below = 0;
  for (std::size_t& s : start) {
    below += s;
    // Each bucket starts after all entries with larger bytes. With two entries of byte 0 and three
    // of byte 1, byte 0 starts at 5 - 2 = 3 and byte 1 at 5 - 5 = 0.
    s = from.size() - below;
  }
  for (const SortArrayEntry& e : from) to[start[(e.key >> shift) & 0xff]++] = e;
}

}  // namespace

void ResetSortCounts() { State().faceTotal = 0; }

bool AddToSortList(CBoneMesh* mesh) {
  const std::uint32_t visible = mesh != nullptr ? mesh->GetVisibleFaceCount() : 0;
  if (visible == 0) return false;
  try {
    // The mesh is listed before its faces are counted, so a failed push leaves the total right.
    State().meshes.push_back(mesh);
  } catch (const std::bad_alloc&) {
    return false;
  }
  State().faceTotal += visible;
  return true;
}

bool BuildSortArray() {
  SortState& state = State();
  try {
    state.entries.clear();
    state.entries.reserve(state.faceTotal);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (const CBoneMesh* mesh : state.meshes) {
    if (!AddEntries(*mesh, state.entries, state.faceTotal)) return false;
  }
  state.faceTotal = static_cast<std::uint32_t>(state.entries.size());
  return true;
}

bool OrderSortArray() {
  std::vector<SortArrayEntry>& entries = State().entries;
  std::vector<SortArrayEntry> work;
  try {
    work.resize(entries.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Low byte first, then high; the second pass keeps the first one's order among equal high bytes.
  // Keys 0x0102, 0x0201, 0x0105 become 0x0105, 0x0102, 0x0201 and then 0x0201, 0x0105, 0x0102. Two
  // passes also bring the result back into the entries.
  SortPass(entries, work, 0);
  SortPass(work, entries, 8);
  return true;
}

void FreeSortArray() {
  // Swapping with an empty vector gives the memory back, which clear would not. The face total
  // stays until ResetSortCounts.
  std::vector<CBoneMesh*>().swap(State().meshes);
  std::vector<SortArrayEntry>().swap(State().entries);
}

// The view is good until the array is next built, freed or has a mesh dropped from it.
std::span<const SortArrayEntry> GetSortArray() { return State().entries; }

std::uint32_t GetSortFaceTotal() { return State().faceTotal; }

void DropFromSortList(const CBoneMesh* mesh) {
  SortState& state = State();
  std::erase(state.meshes, mesh);
  // The remaining entries keep their order. The face total is not lowered, so after a drop it can
  // exceed the number of entries.
  std::erase_if(state.entries, [mesh](const SortArrayEntry& e) { return e.mesh == mesh; });
}
