// CMdt: loading and saving the model file, preparing and drawing its trees, and the model
// object's own file.
#include "engine3d/mesh/CMdt.h"

#include <new>
#include <vector>

#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CorvaneDrawBudget.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "engine3d/mesh/ModelPaths.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/CFileChunkStream.h"
#include "framework/io/Catalogs.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"

// Ties a model file, the engine model loaded from it and the object file that names it together
// under one base-relative path. Loading a model replaces the trees with a single new one; Build
// then runs the engine's geometry pass and refreshes the trees from its result, which has to
// happen before Render draws them. Writing the object's chunk also writes the model file, and
// reading the chunk loads the model before the stored tree parts. Load and Save wrap the file
// streams around this and keep the id, the name index and the registration in step.
DEFINE_CLASS_RECORD(CMdt, CObjBhv)

namespace {

constexpr char kModelExtension[] = ".MDX";
constexpr char kObjectExtension[] = ".MDT";
// The render pass that computes every object's geometry, and the transform mode in which game
// objects are drawn with their world poses.
constexpr std::uint32_t kBuildPass = 4;
constexpr int kWorldPoses = 1;
// WriteChunk without a model path; ReadChunk with a model that does not load.
constexpr std::uint32_t kNoModelPath = 2;
constexpr std::uint32_t kModelNotLoaded = 1;

}  // namespace

CMdt::CMdt() = default;
CMdt::~CMdt() = default;

void CMdt::SetName(std::string_view text) { m_fileName = std::string(text); }

// An index past the end gives null.
CTreeMesh* CMdt::GetTree(std::uint32_t index) const { return index < m_trees.size() ? m_trees[index].Get() : nullptr; }

bool CMdt::LoadMeshFile(const char* path) {
  if (path == nullptr) return false;
  const std::optional<std::string> relative =
      model_paths::ToBaseRelative(model_paths::WithExtension(path, kModelExtension));
  if (!relative) return false;
  // Both paths change before the file is read, so a failed read leaves the new names beside the
  // earlier trees.
  m_modelPath = *relative;
  m_fileName = model_paths::WithExtension(*relative, kObjectExtension);
  // Read through an object of its own: this object's stream may be the one being read.
  std::vector<std::uint8_t> file;
  CObjGDB reader;
  if (reader.ReadWholeFile(m_modelPath, file) != 0) return false;
  CCorvaneModel* model = nullptr;
  if (CCorvaneModelFile::Load(TheCorvaneEngine(), file, &model) != 0) return false;
  // The earlier trees go only after the new model has loaded, so a file that does not load leaves
  // them in place.
  m_trees.clear();
  try {
    m_trees.push_back(NodRef<CTreeMesh>::Adopt(new CTreeMesh(model)));
  } catch (const std::bad_alloc&) {
    TheCorvaneEngine().RemoveModel(model);
    m_trees.clear();
    return false;
  }
  // The tree's constructor cannot report that its meshes were not made; it then holds none. A
  // model with 3 references and 0 meshes is caught here and gives false, though the tree stays.
  return m_trees.front()->GetMeshCount() == static_cast<std::uint32_t>(model->references.Count());
}

bool CMdt::SaveMeshFile(const char* path) {
  if (path == nullptr || m_trees.empty()) return false;
  const std::optional<std::string> relative =
      model_paths::ToBaseRelative(model_paths::WithExtension(path, kModelExtension));
  if (!relative) return false;
  // Only the file is written at the resolved path; the object keeps the relative one.
  const std::string target = framework::CFileChunkStream::ResolveWritePath(*relative).string();
  for (const NodRef<CTreeMesh>& tree : m_trees) {
    if (tree->GetModel() == nullptr || CCorvaneModelFile::Save(*tree->GetModel(), target.c_str()) != 0) return false;
  }
  // Reached only when every tree was written, so a failure keeps the former paths. WriteChunk
  // passes this member's own buffer as path, so path must not be read after this assignment.
  m_modelPath = *relative;
  m_fileName = model_paths::WithExtension(*relative, kObjectExtension);
  return true;
}

bool CMdt::Build() {
  if (m_trees.empty()) return false;
  // Only the first tree's model gets the mode; a null model is passed over here and in the loop
  // below.
  if (CCorvaneModel* first = m_trees.front()->GetModel()) first->SetContextMode(kWorldPoses);
  for (const NodRef<CTreeMesh>& tree : m_trees) {
    CCorvaneModel* model = tree->GetModel();
    if (model == nullptr) continue;
    // The first draw's budget counts the meshes that copy each object's grid too.
    corvane_budget::FitFirstDraw(*model, corvane_budget::kFirstDrawBytes,
                                 [](const CCorvaneObject& object, const CorvaneGrid& grid) {
                                   return CBoneMesh::BufferBytes(static_cast<std::uint32_t>(grid.vertexCount),
                                                                 static_cast<std::uint32_t>(grid.triangleCount),
                                                                 (object.flags & CBoneMesh::kNodeTwoSided) != 0);
                                 });
    // The budget is fitted before this pass, and the refresh waits in a loop of its own until
    // every model has been through it.
    TheCorvaneEngine().RenderModels(kBuildPass, model);
  }
  for (const NodRef<CTreeMesh>& tree : m_trees) tree->Refresh();
  return true;
}

bool CMdt::SetFrame(CRepere* frame) {
  for (const NodRef<CTreeMesh>& tree : m_trees) tree->SetFrame(frame);
  return !m_trees.empty();
}

void CMdt::ForgetFrame(const CRepere* frame) {
  for (const NodRef<CTreeMesh>& tree : m_trees) {
    // A tree that has since been given another frame keeps it.
    if (tree->GetFrame() == frame) tree->SetFrame(nullptr);
  }
}

bool CMdt::Render(CRenderVirtual& device) {
  for (const NodRef<CTreeMesh>& tree : m_trees) tree->Render(device);
  return true;
}

std::uint32_t CMdt::WriteChunk() {
  // The path checks come before the first write, so a refusal here puts nothing in the stream.
  if (m_modelPath.empty()) return kNoModelPath;
  if (!model_paths::StaysInBase(m_modelPath)) return framework::kErrChunkRead;
  framework::CChunkStream* stream = GetStream();
  if (stream == nullptr || CObjGDB::WriteChunk() != 0) return framework::kErrChunkWrite;
  std::int32_t modelId = 0;
  // A path already in the index keeps its id over repeated saves; only a new path draws one.
  if (!FindIdByName(m_modelPath, &modelId)) {
    modelId = NewId();
    IndexName(modelId, m_modelPath);
  }
  stream->WriteU32(static_cast<std::uint32_t>(modelId));
  stream->WriteString(m_modelPath);
  // The two writes above are not checked one by one; IsFailed picks up their failure here.
  if (!SaveMeshFile(m_modelPath.c_str()) || stream->IsFailed()) return framework::kErrChunkWrite;
  if (!stream->WriteU32(static_cast<std::uint32_t>(m_trees.size()))) return framework::kErrChunkWrite;
  for (const NodRef<CTreeMesh>& tree : m_trees) {
    if (const std::uint32_t result = tree->WriteChunkTo(stream)) return result;
  }
  std::int32_t ownId = 0;
  // SaveMeshFile has just set the name from the model path, so an id already indexed for that name
  // replaces the current one.
  if (FindIdByName(m_fileName, &ownId)) SetId(ownId);
  return 0;
}

std::uint32_t CMdt::ReadChunk() {
  framework::CChunkStream* stream = GetStream();
  if (stream == nullptr || CObjGDB::ReadChunk() != 0) return framework::kErrChunkRead;
  // Read only to move past it in the stream; the model is found by its path.
  std::uint32_t modelId = 0;
  std::string path;
  if (!stream->ReadU32(modelId) || !stream->ReadString(path) || !model_paths::StaysInBase(path)) {
    return framework::kErrChunkRead;
  }
  m_modelPath = path;
  if (!LoadMeshFile(path.c_str())) return kModelNotLoaded;
  std::uint32_t count = 0;
  if (!stream->ReadU32(count)) return framework::kErrChunkRead;
  // The stored count rules, not the number of trees loaded: each part has to be consumed to reach
  // the next, and the first failing one ends the read.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (const std::uint32_t result = CTreeMesh::ReadPart(*stream)) return result;
  }
  return 0;
}

std::uint32_t CMdt::Load(std::string_view name) {
  if (!model_paths::StaysInBase(name)) return framework::kErrChunkRead;
  std::uint32_t result = OpenReadStream(name, nullptr);
  if (result == 0) result = ReadFile();
  // Closed after a failure too; the open or read code then wins over the close code.
  const std::uint32_t closed = CloseReadStream();
  if (result != 0 || closed != 0) return result != 0 ? result : closed;
  std::int32_t id = 0;
  // The lookup uses the member, which LoadMeshFile derives from the model path, and not the name
  // argument.
  SetId(FindIdByName(m_fileName, &id) ? id : NewId());
  Register(this);
  return 0;
}

std::uint32_t CMdt::Save() {
  if (m_fileName.empty()) return framework::kErrNoName;
  if (!model_paths::StaysInBase(m_fileName)) return framework::kErrChunkRead;
  std::uint32_t result = OpenWriteStream(m_fileName);
  if (result != 0) return result;
  if (GetId() == 0) SetId(NewId());
  result = WriteFile();
  if (result != 0) {
    // A failed stream writes nothing when closed: the old file stays.
    GetStream()->Fail(result);
    CloseWriteStream();
    return result;
  }
  // Closing can fail as well, so the object's name is indexed and the object registered only after
  // it succeeds.
  result = CloseWriteStream();
  if (result != 0) return result;
  IndexName(GetId(), m_fileName);
  Register(this);
  SaveNameIndex();
  return framework::SaveRuntimeCatalog();
}
