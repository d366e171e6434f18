// DrawRecorder: the installed recorder.
#include "engine3d/render/DrawRecorder.h"

namespace engine3d {
namespace {

DrawRecorder* g_recorder = nullptr;

}  // namespace

void InstallDrawRecorder(DrawRecorder* recorder) { g_recorder = recorder; }

DrawRecorder* GetDrawRecorder() { return g_recorder; }

}  // namespace engine3d
