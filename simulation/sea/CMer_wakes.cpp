// CMer: the wakes drawn on the sea: creation, update, restart and removal.
#include <exception>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/ClassIds.h"
#include "platform/log/Log.h"
#include "simulation/detail/GraphicResource.h"
#include "simulation/sea/CMer.h"
#include "simulation/sea/CMerTraine.h"
#include "simulation/sea/SeaScene.h"

namespace {

constexpr char kWakeFrameName[] = "Traine";
constexpr char kWakeModel[] = "traine.mdx";

}  // namespace

NodRef<CMerTraine> CMer::BuildWake() {
  CRepere* root = simulation::SceneRoot();
  NodRef<CNod> frameNode = NodRef<CNod>::TakeOver(simulation::detail::CreateByClassId(framework::ClassIdOf("CRepere")));
  NodRef<CNod> wakeNode = NodRef<CNod>::TakeOver(simulation::detail::CreateByClassId(framework::ClassIdOf("CMerTraine")));
  CRepere* frame = CRepere::FromNode(frameNode.Get());
  auto* wake = dynamic_cast<CMerTraine*>(wakeNode.Get());
  if (root == nullptr || frame == nullptr || wake == nullptr) {
    return {};
  }
  frame->Init(kWakeFrameName, root);
  frame->SetNoSave(true);
  if (wake->Init(kWakeModel, frame) != 0) {
    // Nothing of a wake that cannot be built stays in the scene or the registries.
    root->ReleaseChildFrame(frame);
    return {};
  }
  // The scene's root holds the frame and the frame took the wake's creation reference over; the
  // sea's list holds one more, so a listed wake outlives the scene's clearing.
  [[maybe_unused]] CNod* heldByFrame = wakeNode.GiveUp();
  return NodRef<CMerTraine>::Retain(wake);
}

void CMer::CreateWake(CRepere* hostFrame, float param1, float param2, float param3, float sternOffset) {
  try {
    NodRef<CMerTraine> wake = BuildWake();
    if (!wake) {
      platform::LogOnce("sea", "a wake could not be built: no scene, no wake model or no wake texture");
      return;
    }
    wake->Setup(hostFrame, param1, param2, param3, sternOffset);
    wake->SetSea(this);
    m_wakes.Add(wake.GiveUp());
  } catch (const std::exception& e) {
    platform::Log("sea", "a wake could not be built: %s", e.what());
  }
}

CMerTraine* CMer::GetWake(int index) const { return static_cast<CMerTraine*>(m_wakes.GetAtIndex(index)); }

void CMer::UpdateWakes(float dtSeconds) {
  for (int i = 0; i < m_wakes.GetCount(); ++i) {
    GetWake(i)->Update(dtSeconds);
  }
}

void CMer::RestartWakes(CObjQRN* owner) {
  for (int i = 0; i < m_wakes.GetCount(); ++i) {
    CMerTraine* wake = GetWake(i);
    CRepere* host = wake->GetHostFrame();
    if (host != nullptr && (owner == nullptr || host->GetAttachedObject() == owner)) {
      wake->Restart();
    }
  }
}

void CMer::ReleaseWakes() {
  while (m_wakes.GetCount() > 0) {
    CMerTraine* wake = GetWake(0);
    m_wakes.Remove(wake);
    wake->SetSea(nullptr);
    wake->Release();
  }
}

void CMer::RemoveWakesOf(CRepere* hostFrame) {
  for (int i = m_wakes.GetCount() - 1; i >= 0; --i) {
    CMerTraine* wake = GetWake(i);
    if (wake->GetHostFrame() == hostFrame) {
      m_wakes.Remove(wake);
      wake->SetSea(nullptr);
      wake->Release();
    }
  }
}
