// CObjGDB: object files, loading and saving by name and id, the name index helpers and the
// registry of persistent objects.
#include "framework/objects/CObjGDB.h"

#include <cstdio>
#include <new>
#include <span>

#include "framework/io/CChunkStream.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/CPakChunkStream.h"
#include "framework/io/Catalogs.h"
#include "framework/io/FileTitles.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "platform/fs/Fs.h"

// Reads and writes one object's file through m_stream, a borrowed pointer to whichever stream is
// active: the owned read stream, the owned memory stream or, for an embedded object, its owner's
// stream. A load resolves folder and extension, opens the file, runs ReadFile, closes the stream
// and only then settles the id and joins the registry. A save collects the file in memory, puts it
// on disk when the write stream closes, and only then updates the index and the registry. The id
// ties these together: it is part of the file title, the key of the index and the value other
// objects store as a reference.
DEFINE_CLASS_RECORD(CObjGDB, CNod)

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

constexpr char kRootTag[] = "GDBM";
constexpr char kChunkTag[] = "OBGD";
constexpr std::uint16_t kVersion = 1;
constexpr char kDefaultExtension[] = ".qrn";

// The file title of a path: without drive, folders and extension.
std::string FileTitleOf(std::string_view text) {
  std::size_t start = text.find_last_of("/\\");
  start = start == std::string_view::npos ? 0 : start + 1;
  // A drive prefix needs its own test only when no separator follows it: "c:buoy.qrn" starts at 2
  // and gives "buoy", while "c:/x/buoy.qrn" is already cut after the last slash.
  if (start == 0 && text.size() >= 2 && text[1] == ':') {
    start = 2;
  }
  std::string_view title = text.substr(start);
  // Only the last dot counts, so "a.b.qrn" gives "a.b" and ".qrn" gives an empty title.
  const std::size_t dot = title.find_last_of('.');
  if (dot != std::string_view::npos) {
    title = title.substr(0, dot);
  }
  return std::string(title);
}

// "_0x%05x" of the id: at least five lower-case hexadecimal digits.
std::string IdSuffix(std::int32_t id) {
  char text[16];
  // Id 26 gives "_0x0001a". The cast prints a negative id as eight digits, and that longest form,
  // 11 characters and the NUL, still fits the buffer.
  std::snprintf(text, sizeof text, "_0x%05x", static_cast<unsigned>(id));
  return text;
}

}  // namespace

CObjGDB::CObjGDB() = default;

CObjGDB::~CObjGDB() {
  DeleteStream();
  // Without this, FindById could still return the address of a destroyed object.
  Unregister(this);
}

std::uint32_t CObjGDB::Load(std::string_view name) {
  const std::uint32_t result = ReadObjectFile(name);
  if (result != 0) {
    return result;
  }
  std::int32_t id = 0;
  // The lookup uses the title the caller passed, which carries the id suffix, and not m_name,
  // which ReadChunk has just replaced with the name stored in the file. The result may be ignored
  // because id is written either way and AdoptId draws a new one for 0.
  FindIdByName(name, &id);
  AdoptId(id);
  return 0;
}

std::uint32_t CObjGDB::LoadById(std::int32_t id) {
  std::string title;
  if (!LookupName(id, title)) {
    return framework::kErrIdNotIndexed;
  }
  // A title that names no file of the base is refused before it becomes the object's name.
  if (!framework::IsPlainName(title)) {
    return framework::kErrOpenFailed;
  }
  // This name is provisional: ReadChunk overwrites it with the stored one. If the read fails
  // before that, the object keeps the index title as its name.
  SetName(title);
  const std::uint32_t result = ReadObjectFile(title);
  if (result != 0) {
    return result;
  }
  AdoptId(id);
  return 0;
}

std::uint32_t CObjGDB::ReadWholeFile(std::string_view path, std::vector<std::uint8_t>& data) {
  std::uint32_t length = 0;
  const std::uint32_t opened = OpenReadStream(path, &length);
  if (opened != 0) {
    // OpenReadStream leaves its stream in place when the open fails, so the caller has to drop it.
    DeleteStream();
    return opened;
  }
  try {
    // The size comes from the file being opened, so running out of memory is handled as an
    // ordinary error here and the stream is still closed.
    data.assign(length, 0);
  } catch (const std::bad_alloc&) {
    CloseReadStream();
    return framework::kErrNoMemory;
  }
  if (m_stream->Read(data.data(), length) != length) {
    // After a short read the buffer is emptied, so the caller never gets a file whose tail is only
    // the zeros from assign.
    data.clear();
    CloseReadStream();
    return framework::kErrChunkRead;
  }
  return CloseReadStream();
}

std::uint32_t CObjGDB::Save() {
  if (m_name.empty()) {
    return framework::kErrNoName;
  }
  // Objects that save each other (a box and the bounding-box behaviour it hosts) come back here
  // while this object's file is being written: that write is the one that counts.
  if (m_writeStream) {
    return 0;
  }
  std::string dir;
  std::string ext;
  std::uint32_t result = GetFolderAndExtension(dir, ext);
  if (result != 0) {
    return result;
  }
  std::string title;
  // May draw an id, so m_id is set from here on. The same title names the file and is later
  // recorded in the index, which keeps the two in agreement.
  GetFileName(title);
  result = OpenWriteStream(dir + title + ext);
  if (result != 0) {
    return result;
  }
  result = WriteFile();
  if (result != 0) {
    DeleteStream();
    return result;
  }
  result = CloseWriteStream();
  if (result != 0) {
    return result;
  }
  // Reached only after the file has been replaced, so the index never gains a title from a save
  // that failed to write.
  IndexName(m_id, title);
  Register(this);
  return SaveNameIndex();
}

std::uint32_t CObjGDB::ReadChunk() {
  CChunkStream* stream = m_stream;
  if (stream == nullptr) {
    return framework::kErrNoStream;
  }
  ChunkHeader header;
  stream->ReadChunkHeader(&header);
  stream->ReadVersion(&header);
  if (stream->IsFailed()) {
    return framework::kErrChunkRead;
  }
  if (!header.HasTag(kChunkTag)) {
    return framework::kErrWrongTag;
  }
  std::string name;
  if (!stream->ReadString(name)) {
    return framework::kErrChunkRead;
  }
  // SetName reduces the stored text to a file title again, so a path or extension in the chunk
  // does not reach m_name.
  SetName(name);
  return 0;
}

std::uint32_t CObjGDB::WriteChunk() {
  // The name is checked before the first byte goes out, so an object without one leaves the stream
  // as it was, which matters when the stream belongs to an owner.
  const std::string& name = GetName();
  if (name.empty()) {
    return framework::kErrNoName;
  }
  CChunkStream* stream = m_stream;
  if (stream == nullptr) {
    return framework::kErrNoStream;
  }
  // EndChunk needs the position where the chunk began, so it is taken before BeginChunk moves the
  // stream.
  const std::uint32_t start = stream->GetPosition();
  stream->BeginChunk(kChunkTag, 0);
  stream->WriteU16(kVersion);
  stream->WriteString(name);
  stream->EndChunk(start);
  return stream->IsFailed() ? framework::kErrChunkWrite : 0;
}

std::uint32_t CObjGDB::ReadFile() {
  if (m_stream == nullptr) {
    return framework::kErrNoStream;
  }
  ChunkHeader root;
  m_stream->ReadChunkHeader(&root);
  m_stream->ReadVersion(&root);
  // The call is virtual, so the most derived ReadChunk runs and works down through its bases on
  // the same m_stream.
  return ReadChunk();
}

std::uint32_t CObjGDB::WriteFile() {
  CChunkStream* stream = m_stream;
  if (stream == nullptr) {
    return framework::kErrNoStream;
  }
  const std::uint32_t start = stream->GetPosition();
  stream->BeginChunk(kRootTag, 0);
  stream->WriteU16(kVersion);
  const std::uint32_t result = WriteChunk();
  // The root chunk is closed even when WriteChunk failed; the caller learns of the failure from
  // result, and Save then discards the buffer.
  stream->EndChunk(start);
  return result;
}

std::uint32_t CObjGDB::GetDirectory(std::string& out) {
  out.clear();
  return 0;
}

std::uint32_t CObjGDB::GetExtension(std::string& out) {
  out = kDefaultExtension;
  return 0;
}

void CObjGDB::SetNoSave(bool noSave) { m_noSave = noSave; }

bool CObjGDB::IsNoSave() const { return m_noSave; }

const std::string& CObjGDB::GetName() const { return m_name; }

// The length cut comes before the title is taken, so folders in text count toward the limit.
void CObjGDB::SetName(std::string_view text) { m_name = FileTitleOf(text.substr(0, framework::kMaxNameLength)); }

std::uint32_t CObjGDB::GetFileName(std::string& out) {
  if (m_id == 0) {
    m_id = NewId();
  }
  out = m_name + IdSuffix(m_id);
  return 0;
}

bool CObjGDB::RegisterInIndex() {
  if (m_name.empty()) {
    return false;
  }
  std::string title;
  GetFileName(title);
  return IndexName(m_id, title);
}

std::uint32_t CObjGDB::OpenReadStream(std::string_view path, std::uint32_t* length) {
  DeleteStream();
  m_readStream.reset(new (std::nothrow) framework::CPakChunkStream());
  if (!m_readStream) {
    return framework::kErrNoMemory;
  }
  // Set before the open, so m_stream points at the new stream even if OpenRead fails; the callers
  // here answer a failure with DeleteStream.
  m_stream = m_readStream.get();
  return m_readStream->OpenRead(path, length);
}

std::uint32_t CObjGDB::CloseReadStream() {
  if (!m_readStream) {
    return framework::kErrNoStream;
  }
  m_readStream->Close();
  DeleteStream();
  return 0;
}

std::uint32_t CObjGDB::OpenWriteStream(std::string_view path) {
  DeleteStream();
  m_writeStream.reset(new (std::nothrow) framework::CMemChunkStream());
  if (!m_writeStream) {
    return framework::kErrNoMemory;
  }
  m_writeStream->OpenWrite();
  // Has to follow DeleteStream, which clears m_writePath.
  m_writePath = path;
  m_stream = m_writeStream.get();
  return 0;
}

std::uint32_t CObjGDB::CloseWriteStream() {
  if (!m_writeStream) {
    return framework::kErrNoStream;
  }
  std::uint32_t result = m_writeStream->GetErrorCode();
  if (result == 0) {
    const std::vector<std::uint8_t>& bytes = m_writeStream->GetData();
    if (!platform::fs::WriteFileAtomic(framework::CFileChunkStream::ResolveWritePath(m_writePath),
                                       std::span<const std::uint8_t>(bytes))) {
      result = framework::kErrOpenFailed;
    }
  }
  // The write above uses both m_writePath and the stream's data, so they may be dropped only now.
  // This runs on failure as well, so no write stream stays behind to make the next Save return
  // early.
  DeleteStream();
  return result;
}

bool CObjGDB::ProbePath(std::string_view path) {
  DeleteStream();
  m_readStream.reset(new (std::nothrow) framework::CPakChunkStream());
  if (!m_readStream) {
    return false;
  }
  m_stream = m_readStream.get();
  return m_readStream->Exists(path);
}

std::uint32_t CObjGDB::OnStream(CChunkStream* stream, std::uint32_t (CObjGDB::*chunks)()) {
  if (stream == nullptr) {
    return framework::kErrNoStream;
  }
  // The previous pointer is kept in a local, so embedding can nest: each level puts back the
  // stream that was active when it was entered.
  CChunkStream* own = m_stream;
  m_stream = stream;
  // Through the pointer the call stays virtual: the object's own override runs.
  const std::uint32_t result = (this->*chunks)();
  m_stream = own;
  return result;
}

std::uint32_t CObjGDB::ReadChunkFrom(CChunkStream* stream) { return OnStream(stream, &CObjGDB::ReadChunk); }

std::uint32_t CObjGDB::WriteChunkTo(CChunkStream* stream) { return OnStream(stream, &CObjGDB::WriteChunk); }

bool CObjGDB::WriteObjectRef(CObjGDB* other) {
  if (m_stream == nullptr) {
    return false;
  }
  std::int32_t id = 0;
  if (other != nullptr) {
    if (other->m_id == 0) {
      // Drawing the id now fixes the other object's future file title. If it gets 26, this stream
      // stores 26, and a later Save of that object finds the id set and names its file with
      // "_0x0001a".
      other->m_id = NewId();
    }
    id = other->m_id;
  }
  return m_stream->WriteU32(static_cast<std::uint32_t>(id));
}

bool CObjGDB::WriteVect3(framework::CVect3 v) {
  if (m_stream == nullptr) {
    return false;
  }
  m_stream->WriteVect3(v);
  return !m_stream->IsFailed();
}

bool CObjGDB::WriteVect4(framework::CVect4 v) {
  if (m_stream == nullptr) {
    return false;
  }
  m_stream->WriteVect4(v);
  return !m_stream->IsFailed();
}

CObjectRegistry<CObjGDB>& CObjGDB::Registry() {
  // Never destroyed: objects that outlive the end of main (statics of other files) still
  // unregister in their destructors.
  static auto* registry = new CObjectRegistry<CObjGDB>();
  return *registry;
}

bool CObjGDB::Register(CObjGDB* obj) { return Registry().Register(obj); }

bool CObjGDB::Unregister(CObjGDB* obj) { return Registry().Unregister(obj); }

void CObjGDB::ClearRegistry() { Registry().Clear(); }

CObjGDB* CObjGDB::FindById(std::int32_t id) { return Registry().FindById(id); }

std::int32_t CObjGDB::NewId() {
  const std::uint32_t id = framework::NewRuntimeId();
  framework::SaveRuntimeCatalog();
  return static_cast<std::int32_t>(id);
}

bool CObjGDB::IndexName(std::int32_t id, std::string_view title) {
  if (title.empty()) {
    return false;
  }
  framework::SetMainCatalogName(static_cast<std::uint32_t>(id), std::string(title));
  return true;
}

bool CObjGDB::LookupName(std::int32_t id, std::string& title) {
  return framework::GetMainCatalogName(static_cast<std::uint32_t>(id), title);
}

bool CObjGDB::FindIdByName(std::string_view title, std::int32_t* id) {
  std::uint32_t found = 0;
  const bool known = framework::FindMainCatalogId(title, &found);
  *id = static_cast<std::int32_t>(found);
  return known;
}

std::uint32_t CObjGDB::SaveNameIndex() { return framework::SaveMainCatalog(); }

void CObjGDB::StripPath(std::string& text) { text = FileTitleOf(text); }

void CObjGDB::CutIdSuffix(std::string& text) {
  // The first marker counts: "buoy_0x0001a" becomes "buoy", and text without a marker stays
  // unchanged.
  const std::size_t at = text.find("_0x");
  if (at != std::string::npos) {
    text.resize(at);
  }
}

void CObjGDB::DeleteStream() {
  // Cleared together with the streams, since it usually points into one of them and would dangle.
  m_stream = nullptr;
  m_readStream.reset();
  m_writeStream.reset();
  m_writePath.clear();
}

void CObjGDB::AdoptId(std::int32_t id) {
  const CObjGDB* holder = FindById(id);
  // The whole condition selects NewId. With id 26 held by another object a new id is drawn; with
  // 26 held by this object, as on a reload, it is kept. The id is settled before Register because
  // the registry finds objects by it.
  m_id = id == 0 || (holder != nullptr && holder != this) ? NewId() : id;
  Register(this);
}

std::uint32_t CObjGDB::GetFolderAndExtension(std::string& dir, std::string& ext) {
  const std::uint32_t result = GetDirectory(dir);
  return result != 0 ? result : GetExtension(ext);
}

std::uint32_t CObjGDB::ReadObjectFile(std::string_view title) {
  // Titles come from catalogues and composites, which may come from another base.
  if (!framework::IsPlainName(title)) {
    return framework::kErrOpenFailed;
  }
  std::string dir;
  std::string ext;
  const std::uint32_t named = GetFolderAndExtension(dir, ext);
  if (named != 0) {
    return named;
  }
  // No separator is added, so dir must be empty or end in one: an empty dir and "buoy_0x0001a"
  // open "buoy_0x0001a.qrn".
  const std::uint32_t opened = OpenReadStream(dir + std::string(title) + ext, nullptr);
  if (opened != 0) {
    DeleteStream();
    return opened;
  }
  const std::uint32_t result = ReadFile();
  if (result != 0) {
    // The read error is returned and the result of closing is dropped, so the caller sees the
    // first cause.
    CloseReadStream();
    return result;
  }
  return CloseReadStream();
}
