// SeaScene: the frame the sea hangs the frames of its wakes from: the root frame of the current
// render manager's scene.
#pragma once

class CRepere;

namespace simulation {

// The current scene's root frame; null without a render manager or scene.
CRepere* SceneRoot();

}  // namespace simulation
