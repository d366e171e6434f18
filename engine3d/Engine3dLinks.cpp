// Engine3dLinks: the installed loading progress.
#include "engine3d/Engine3dLinks.h"

namespace engine3d {
namespace {

LoadingProgressLink* g_progress = nullptr;

}  // namespace

void InstallLoadingProgress(LoadingProgressLink* progress) { g_progress = progress; }

LoadingProgressLink* GetLoadingProgress() { return g_progress; }

}  // namespace engine3d
