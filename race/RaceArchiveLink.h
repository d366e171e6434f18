// RaceArchiveLink: what the race session calls on the game engine above it: the archive
// manager's start and base folders, the switch of the base folder, the load of a composite and
// the texture variant of a boat's composite.
// Global state: the installed link (installed by the game engine, never owned here).
#pragma once

#include <cstdint>
#include <string>

namespace race {

// Paths are game paths: '\' or '/' separators, relative ones taken from the start folder.
class RaceArchiveLink {
 public:
  virtual ~RaceArchiveLink() = default;
  // The folder the game started in (no separator at the end).
  virtual std::string GetStartFolder() const = 0;
  // The current base folder, ending with a separator.
  virtual std::string GetBaseFolder() const = 0;
  // Makes the folder (holding a main catalogue) the base; 0 or the archive's error.
  virtual std::uint32_t OpenBaseFolder(const std::string& folder) = 0;
  // Loads the composite scene file into the running scene; 0 or the archive's error.
  virtual std::uint32_t LoadComposite(const std::string& path) = 0;
  // While a boat composite loads, its index gives its textures their variant digit; 0 none.
  virtual void SetVariantIndex(std::int32_t index) = 0;
};

// Installs (null removes) the game engine's link; the caller keeps it alive while installed.
void InstallArchiveLink(RaceArchiveLink* link);
// The installed link, or null: no composite can be loaded then.
RaceArchiveLink* GetArchiveLink();

}  // namespace race
