// GraphicResource: graphics objects built from a named data file for the boat, its sails and its
// crew, the way each of them asks the archive manager for one.
#pragma once

#include <cstdint>

class CNod;
class CObjBhv;
class CObjGFX;
class CObjQRN;

namespace simulation::detail {

// A new graphics object for the resource name, built from the data file the archive manager
// finds for it, holding the factory's reference for the caller; null when no file or no graphics
// class is found. Throws CMemoryException when the object cannot build itself from the file (it
// is released first).
CNod* MakeGraphicFromResource(const char* name);

// The boat's and the sail's graphics: MakeGraphicFromResource, and CMemoryException when nothing
// is found either. The caller adds the graphic to its object, which keeps the reference.
CNod* RequireGraphicFromResource(const char* name);

// The crew's and member's graphic: MakeGraphicFromResource, added to the owner (which keeps the
// reference) when one is found.
void AddGraphicFromResource(CObjQRN& owner, const char* name);

// The graphics object a game object's graphic is (its class a graphics object), else null.
CObjGFX* AsGraphicsObject(CNod* graphic);

// Creates an object of the class through the installed factory; null when the factory cannot
// make it. One reference for the caller.
CNod* CreateByClassId(std::uint32_t classId);

}  // namespace simulation::detail
