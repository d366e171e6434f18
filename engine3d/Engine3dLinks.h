// Engine3dLinks: what the 3-D engine calls on the subsystems above it: the game engine's loading
// progress, which the scene reader advances frame by frame, and the boats' exclusion from the
// bounding-box watch lists. Global state: the installed progress link (installed by the game
// engine, never owned here).
#pragma once

namespace engine3d {

// The game engine's loading progress (fractions 0..1 of a race load).
class LoadingProgressLink {
 public:
  virtual ~LoadingProgressLink() = default;
  // The range of the load step under way: where it started and where it is heading.
  virtual float GetProgressStart() const = 0;
  virtual float GetProgressTarget() const = 0;
  virtual float GetProgress() const = 0;
  // The engine's SetProgress: ignored unless value lies in (0, 0.99) above the progress; then the
  // loading screen is drawn (at most once per screen refresh) and the step's target becomes limit
  // (value when limit is below it).
  virtual void SetProgress(float value, float limit) = 0;
};

// Installs (null removes) the engine's progress; the caller keeps it alive while installed.
void InstallLoadingProgress(LoadingProgressLink* progress);
// The installed progress, or null (then nothing advances it).
LoadingProgressLink* GetLoadingProgress();

// A game object a bounding-box behaviour may watch by category (a boat) that can ask to be left
// out of such watch lists. Objects that do not implement it are never left out.
class BoxWatchLink {
 public:
  virtual ~BoxWatchLink() = default;
  virtual bool IsExcludedFromBoxWatch() const = 0;
};

}  // namespace engine3d
