// CScene: the root frame, its messages and the scene's naming.
#include "engine3d/scene/CScene.h"

#include "engine3d/scene/CRepere.h"
#include "engine3d/textures/GlobalTextureList.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"

// Manages the scene's root frame and supplies the directory, extension and name of its file.
// CreateFromName makes the root, HandleMessage passes attach and detach on to it, and Clear lets
// go of everything the scene holds.
DEFINE_CLASS_RECORD(CScene, CObjBhv)

namespace {

constexpr int kSceneCategory = 5;
constexpr char kExtension[] = ".qrn";

}  // namespace

CScene::CScene() = default;

CScene::~CScene() { CScene::Clear(); }

int CScene::GetCategory() const { return kSceneCategory; }

int CScene::CreateFromName(const char* name) {
  CNod* made = nullptr;
  framework::CreateObjectById(CRepere::ClassRecord()->classId, &made);
  NodRef<CNod> frame = NodRef<CNod>::TakeOver(made);
  m_root.Reset();
  if (CRepere* root = CRepere::FromNode(frame.Get())) {
    // Moves the factory's single reference into m_root without adding one.
    m_root = NodRef<CRepere>::TakeOver(static_cast<CRepere*>(frame.GiveUp()));
    root->Init(name, nullptr);
  }
  if (name != nullptr && name[0] != '\0') {
    SetName(name);
  }
  return 0;
}

void CScene::Clear() {
  m_container.Reset();
  m_root.Reset();
  // Must follow the two resets: textures still held by the scene's frames would otherwise stay in
  // the list.
  ReleaseUnheldTextures();
  CObjBhv::Clear();
}

std::uint32_t CScene::Load(std::string_view name) {
  // Otherwise a file without frames would leave GetContainer pointing at the previous read's
  // frame.
  m_container.Reset();
  return CObjBhv::Load(name) == 0 ? 0 : framework::kErrChunkRead;
}

std::uint32_t CScene::GetDirectory(std::string& out) { return framework::GetCompositeDirectory(out); }

std::uint32_t CScene::GetExtension(std::string& out) {
  out = kExtension;
  return 0;
}

std::uint32_t CScene::GetFileName(std::string& out) {
  // The name index still lists the scene under an id of its own, not under 0 for every scene.
  if (GetId() == 0) {
    SetId(NewId());
  }
  out = GetName();
  // The terminating zero counts: "Scene" gives 6.
  return static_cast<std::uint32_t>(out.size() + 1);
}

int CScene::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if ((id == EMSG_ATTACH || id == EMSG_DETACH) && m_root) {
    SendMsg(m_root.Get(), id, a1, a2);
  }
  return CObjBhv::HandleMessage(id, a1, a2);
}
