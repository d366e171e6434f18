// BoneMeshShadows: the shadows' frame set-up: the shadow direction and its matrices, the shadow
// method, the bone meshes' centres in shadow space, and the overlap test of a caster and a
// receiver. Global state: the direction, the two matrices and the method (kept between frames,
// game thread only).
#pragma once

#include "framework/math/CMat4.h"
#include "framework/math/CVect3.h"

class CBoneMesh;

// Shadow methods: 1 throws the casters' box volumes on the receivers; no other is used.
inline constexpr unsigned char kShadowMethodVolume = 1;

// Stores the direction and rebuilds the shadow matrix S (columns u, v, d and (0, 0, 0, 1): d the
// normalised direction, u and v completing an orthonormal basis) and its inverse, which maps a
// world point p to (u.p, v.p, d.p). Nothing when the direction is the one stored (at program
// start (0, 0, 0), with both matrices zero). True when the matrices were rebuilt.
bool SetShadowDirection(float x, float y, float z);
const framework::CVect3& GetShadowDirection();
const framework::CMat4& GetShadowMatrix();
const framework::CMat4& GetShadowInverse();

void SetShadowMethod(unsigned char method);
unsigned char GetShadowMethod();

// Every registered mesh takes its owner tree's frame matrices (the identity without a frame) and
// its box centre in shadow space. A mesh without owner tree is passed over: false then, the
// other meshes still done.
bool ProjectMeshCentresToShadow();

// True when the two bounding spheres overlap in shadow space, or when their discs across the
// shadow direction overlap and the caster lies before the receiver along it.
bool ShadowOverlap(const CBoneMesh& receiver, const CBoneMesh& caster);
