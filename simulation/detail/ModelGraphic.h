// ModelGraphic: the graphics object the sea's objects (sea, wake, buoy) make for their model
// before building it themselves, each with its own rule for a model that does not build.
#pragma once

#include <string>

#include "framework/nod/NodRef.h"

class CNod;
class CObjGFX;
class CObjQRN;

namespace simulation::detail {

// A new, unbuilt graphics object for the model `name`, with path = the data file to build it
// from; the holder keeps the factory's reference. Throws CMemoryException without an archive
// manager or when no graphics object is found for the name.
NodRef<CNod> FindModelGraphic(const char* name, std::string& path);
// Builds the graphic from path; false when it is not a graphics object or the build fails.
bool BuildModelGraphic(CNod* graphic, const std::string& path);
// Takes every graphic off the object's list and drops the reference the object kept of it: for
// the objects that own the graphics they made or read.
void ReleaseGraphics(CObjQRN& object);

}  // namespace simulation::detail
