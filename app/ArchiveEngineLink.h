// ArchiveEngineLink: what the archive manager needs of the 3-D engine and the game sounds (the
// render manager's scene, sound names). Frame trees and graphics lists it walks itself.
#pragma once

#include <cstdint>
#include <string>

class CNod;
class CObjQRN;

// The services the archive manager calls on subsystems built above it; objects it creates come
// from the installed object factory (framework/ApplicationLinks.h) and attached objects from the
// frames' own interface (framework/SceneLinks.h). The main engine implements this once those
// subsystems exist and hands it to the manager (CQRNArchiveMgr::SetEngineLink); while no link is
// set, the manager skips these calls: scenes then load nothing and exports find no objects.
// Objects are passed as nodes; the link knows their real classes. An exception thrown by
// LoadScene is caught by the manager; the others must not throw.
class ArchiveEngineLink {
 public:
  virtual ~ArchiveEngineLink() = default;

  // Has the scene of the current render manager load itself from the object file titled `name`
  // (its Load by name). 0, or the load's error code; non-zero without a scene.
  virtual std::uint32_t LoadScene(const std::string& name) = 0;
  // The root frame of the current render manager's scene; null when there is none.
  virtual CNod* GetSceneRootFrame() = 0;

  // True when the object is a game sound; `name` then receives its sound name.
  virtual bool GetSoundName(CObjQRN* object, std::string& name) = 0;
};
