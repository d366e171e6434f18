// CTexRAM: life, registry, the last-error value and the total, names and the object file.
#include "engine3d/textures/CTexRAM.h"

#include <exception>

#include "engine3d/textures/detail/PixelCodec.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/log/Log.h"

// Keeps a texture's image, its place in the registry and its share of the process-wide byte total
// in step. CreateFromName resolves a name to a data path, lets the readers load the image and then
// registers the texture; ReadChunk ends in the same call after restoring the name. An image's
// bytes are in the total exactly while m_loaded is set, so code that changes the pixels goes
// through FreeImage, ReplaceImage and MarkLoaded.
DEFINE_CLASS_RECORD(CTexRAM, CObjBhv)

CTexRAM* CTexRAM::FromNode(CNod* node) {
  const bool isTexture = node != nullptr && node->IsKindOf(ClassRecord()->classId) != 0;
  return isTexture ? static_cast<CTexRAM*>(node) : nullptr;
}

namespace {

// The data-file kind of texture images.
constexpr int kTextureKind = 6;

std::uint32_t g_lastError = 0;
std::uint64_t g_videoMemoryTotal = 0;

CObjectRegistry<CTexRAM>& TextureRegistry() {
  static CObjectRegistry<CTexRAM> registry;
  return registry;
}

}  // namespace

CTexRAM::CTexRAM() = default;

CTexRAM::~CTexRAM() {
  FreeImage();
  // This also runs for textures that were never registered, such as one CreateSolidTexture gives
  // up on.
  Unregister(this);
}

void CTexRAM::FreeImage() {
  // Only a loaded image was counted; subtracting another one would wrap the unsigned total.
  if (m_loaded) g_videoMemoryTotal -= m_pixels.size();
  m_loaded = false;
  m_uploaded = false;
  // Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(m_pixels);
}

void CTexRAM::ReplaceImage(std::vector<std::uint8_t>&& pixels, std::uint32_t width, std::uint32_t height,
                           std::uint8_t format) {
  // Both sizes must be read before the move below. An image not yet loaded is left out here, since
  // MarkLoaded will count it.
  if (m_loaded) g_videoMemoryTotal = g_videoMemoryTotal - m_pixels.size() + pixels.size();
  m_pixels = std::move(pixels);
  m_width = width;
  m_height = height;
  m_format = format;
  m_bitsPerPixel = static_cast<std::uint32_t>(texture_detail::BytesPerPixel(format)) * 8;
}

// Call this once per image, after FreeImage has cleared the old one; a second call would count the
// same bytes twice.
void CTexRAM::MarkLoaded() {
  m_loaded = true;
  m_uploaded = false;
  g_videoMemoryTotal += m_pixels.size();
}

bool CTexRAM::Register(CTexRAM* texture) { return TextureRegistry().Register(texture); }
bool CTexRAM::Unregister(CTexRAM* texture) { return TextureRegistry().Unregister(texture); }
void CTexRAM::ClearRegistry() { TextureRegistry().Clear(); }
CTexRAM* CTexRAM::GetAt(int index) { return TextureRegistry().GetByIndex(index); }
int CTexRAM::GetCount() { return static_cast<int>(TextureRegistry().GetCount()); }
std::uint32_t CTexRAM::LastError() { return g_lastError; }
void CTexRAM::SetLastError(std::uint32_t code) { g_lastError = code; }
std::uint64_t CTexRAM::VideoMemoryTotal() { return g_videoMemoryTotal; }

std::uint32_t CTexRAM::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  return CreateFromName(GetName().c_str()) == 0 ? 0 : framework::kErrChunkRead;
}

std::uint32_t CTexRAM::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kTextureFolder, out); }

int CTexRAM::GetCategory() const { return kTextureCategory; }

void CTexRAM::Clear() {}

bool CTexRAM::RegisterInIndex() {
  if (m_filePath.empty()) return false;
  std::int32_t id = GetId();
  // An id the texture already has is kept. Only id 0 leads to the lookup, and NewId runs only when
  // the path is not indexed.
  if (id == 0 && !FindIdByName(m_filePath, &id)) id = NewId();
  SetId(id);
  return IndexName(id, m_filePath);
}

std::uint32_t CTexRAM::Save() {
  const std::uint32_t result = CObjGDB::Save();
  // Without a data path this returns 0: the object file is written and the index is not saved.
  if (result != 0 || !RegisterInIndex()) return result;
  return SaveNameIndex();
}

int CTexRAM::CreateFromName(const char* name) {
  framework::DataFileLink* files = framework::GetDataFiles();
  if (files == nullptr || name == nullptr) return 1;
  try {
    std::string title = name;
    int kind = kTextureKind;
    std::string path;
    if (!files->FindResource(title, &kind, path, nullptr)) return 1;
    // The path must be set before the readers run, because they build their file names from it.
    m_filePath = path;
    if (!LoadBMP() && !LoadTGA() && !LoadPCX()) return 1;
    return Register(this) ? 0 : 1;
  } catch (const std::exception& error) {
    platform::Log("texture", "%s: %s", name, error.what());
    return 1;
  }
}

std::uint8_t* CTexRAM::GetPixels() { return m_loaded ? m_pixels.data() : nullptr; }
std::uint8_t CTexRAM::GetFormat() const { return m_format; }
void CTexRAM::AddMember(CNod*) {}
void CTexRAM::RemoveMember(CNod*) {}
CNod* CTexRAM::GetFirstMember() { return nullptr; }
CNod* CTexRAM::GetNextMember() { return nullptr; }
bool CTexRAM::PrepareForDevice() { return true; }

bool CTexRAM::HasAlpha() const {
  return m_format == texture_detail::kFormatArgb4444 || m_format == texture_detail::kFormatArgb8888;
}
