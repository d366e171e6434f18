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
// The scenery's and the buoy's graphic: the graphics object the data lookup finds for the model
// `name`, built (its result not looked at) and added to owner, which keeps its reference; null
// when none is found.
CNod* AddModelGraphic(CObjQRN& owner, const char* name);

}  // namespace simulation::detail
