// BoneMeshSort: the translucent pass: the list of translucent meshes drawn this pass and the sort
// array of their faces and clipped polygons, ordered back to front. Global state: the list, the
// array and the face total (one pass at a time, game thread only).
#pragma once

#include <cstdint>
#include <span>

class CBoneMesh;

// One face to draw: a face index below the mesh's face count names a mesh face, from the face
// count on the clipped polygon (index - face count). The key is the depth (0 near .. 65535 far).
struct SortArrayEntry {
  const CBoneMesh* mesh = nullptr;
  std::uint32_t face = 0;
  std::uint16_t key = 0;
};

// The face total back to 0 (the list itself is emptied by FreeSortArray).
void ResetSortCounts();
// Lists a mesh that has visible faces and adds them to the face total; false when it has none
// or the list cannot grow (the mesh is then left out of the pass).
bool AddToSortList(CBoneMesh* mesh);
// One entry per face that is not dropped and per clipped polygon of every listed mesh, in list
// order; false when memory runs out or the meshes hold more faces than they listed.
bool BuildSortArray();
// Orders the array by key, deepest first, entries of equal keys in build order; false when the
// work array cannot be had.
bool OrderSortArray();
// Empties the list and the array.
void FreeSortArray();
// The array as built (and ordered).
std::span<const SortArrayEntry> GetSortArray();
std::uint32_t GetSortFaceTotal();
// Takes a mesh that goes away off the list and the array.
void DropFromSortList(const CBoneMesh* mesh);
