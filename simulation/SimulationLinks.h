// SimulationLinks: the services the sailing world calls that other pieces build: the main
// engine's wake texture. Each is an interface its owner implements and installs; while none is
// installed the call is skipped as described. Global state: one installed pointer per interface
// (never owned here).
#pragma once

class CNod;

namespace simulation {

// Installs (null removes) the implementation of a link; the caller keeps it alive while installed.
template <class Link>
struct Installed {
  static inline Link* link = nullptr;
};
template <class Link>
void Install(Link* link) {
  Installed<Link>::link = link;
}
template <class Link>
Link* Find() {
  return Installed<Link>::link;
}

// The main engine (CQRNMainEngine). Absent: there is no wake texture, so no wake is built.
class MainEngineLink {
 public:
  virtual ~MainEngineLink() = default;
  // The texture the wakes are drawn with (loaded at start; the engine keeps it); null when none.
  virtual CNod* GetWakeTexture() = 0;
};

}  // namespace simulation
