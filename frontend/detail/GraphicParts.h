// GraphicParts: the graphic parts and meshes of a game object as the 3-D indicators recolour,
// rescale and reshape them.
#pragma once

#include <functional>

class CBoneGFX;
class CBoneMesh;
class CObjQRN;

namespace frontend::detail {

// The object's first graphic part: the first part of its first graphics object; null when it has
// none.
CBoneGFX* FirstGraphicPart(const CObjQRN& object);
// That part's mesh, or null.
CBoneMesh* FirstGraphicMesh(const CObjQRN& object);
// Every mesh with vertices of every graphic part of every graphics object of the object.
void ForEachPartMesh(const CObjQRN& object, const std::function<void(CBoneMesh&)>& visit);

}  // namespace frontend::detail
