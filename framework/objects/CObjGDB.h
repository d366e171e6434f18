// CObjGDB: the persistent object root: name, object id, the chunk stream of a load or save, the
// object file ("GDBM" root, "OBGD" chunk), loading by name or id, saving, the name index helpers
// and the id registry of persistent objects. Global state: that registry (Registry()).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/math/CVect4.h"
#include "framework/nod/CNod.h"
#include "framework/objects/CObjectRegistry.h"

namespace framework {
class CChunkStream;
class CMemChunkStream;
class CPakChunkStream;
}  // namespace framework

// Base of every object that lives in its own file or inside another object's file. An object file
// is named after the object's name and id, name + "_0x%05x" + extension, in the class's category
// folder (GetDirectory, relative to the base folder, which is the working folder); the name index
// (the main catalogue) maps each saved id to that file title, which is how objects referring to
// others by id find their files. Each class level reads and writes its own chunk, base class
// first, by overriding ReadChunk and WriteChunk and calling its base's directly. Saving writes the
// whole file in memory and replaces the old file only once it is complete, so a failed save
// leaves the previous file and the index as they were. Error codes are those of
// framework/StreamResultCodes.h; 0 is success.
class CObjGDB : public CNod {
 public:
  CObjGDB();
  ~CObjGDB() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Reads the file dir + name + ext (name is a file title such as "buoy_0x0001a"): the loose file,
  // else its entry in a folder archive. The object then has the name stored in the file and the
  // id the index gives that title, or a new id when the index has none or another registered
  // object already uses it; it joins the registry. A name that is not a plain file title (a
  // separator, ":", "..", NUL, over 259 characters) opens nothing: kErrOpenFailed (0x10010001). Errors of each step
  // come back unchanged; on failure the object is not registered (what the chunks read before the
  // failure set stays).
  virtual std::uint32_t Load(std::string_view name);
  // As Load for the file the index names under id; kErrIdNotIndexed (0x1001000E) when the index has no such id,
  // kErrOpenFailed (0x10010001) when its title is not a plain file title. Loading an object whose id another
  // registered object already has gives this one a new id.
  virtual std::uint32_t LoadById(std::int32_t id);
  // Reads a whole data file (not a chunk file: images, model data), the loose file first, into
  // data. kErrNoMemory (0x1001000C) when memory runs out, kErrChunkRead (0x10010012) on a short read, else the open's
  // code.
  virtual std::uint32_t ReadWholeFile(std::string_view path, std::vector<std::uint8_t>& data);
  // Writes the object file (drawing an id first when the object has none), records its title in
  // the index, joins the registry and rewrites the index file. kErrNoName (0x1001000F) without a name; a
  // failing write leaves the previous file and the index untouched and returns its code. Asked
  // again while its file is being written (objects that save each other), it writes nothing: 0.
  virtual std::uint32_t Save();
  // The "OBGD" chunk: version 1 and the name. Reading stops right after the name's NUL (the next
  // class level's chunk header follows). Read: kErrWrongTag (0x10010013) for another tag, kErrChunkRead (0x10010012)
  // when the stream fails; write: kErrNoName (0x1001000F) without a name (nothing written), kErrChunkWrite (0x10010011)
  // when the stream fails (a name over 79 characters cannot be stored).
  virtual std::uint32_t ReadChunk();
  virtual std::uint32_t WriteChunk();
  // The whole object file: the root chunk's header and version, then ReadChunk. The root tag is
  // not checked here; overrides may check their own.
  virtual std::uint32_t ReadFile();
  // Root chunk "GDBM", version 1, WriteChunk's chunks; WriteChunk's result.
  virtual std::uint32_t WriteFile();
  // The category folder of the class's files, relative to the base folder and ending with '/'
  // (empty here: the base folder itself). Overrides give kErrNoCategoryFolder (0x10010010) when there is none.
  virtual std::uint32_t GetDirectory(std::string& out);
  // The extension of the class's files, with its dot: ".qrn" here.
  virtual std::uint32_t GetExtension(std::string& out);
  // An object marked no-save is left out when its owner writes the objects it refers to.
  virtual void SetNoSave(bool noSave);
  virtual bool IsNoSave() const;
  virtual const std::string& GetName() const;
  // Keeps the file title of text (at most its first 259 characters, without drive, folder and
  // extension).
  virtual void SetName(std::string_view text);
  // name + "_0x%05x" of the id, drawing a new id first when the object has none. 0.
  virtual std::uint32_t GetFileName(std::string& out);
  // Records the object's file title under its id (drawn when 0) in the index, without writing
  // the index file. False for an object without a name.
  virtual bool RegisterInIndex();

  // The object id, 0 while it has none.
  std::int32_t GetId() const { return m_id; }
  void SetId(std::int32_t id) { m_id = id; }

  // The stream the object is reading or writing, null outside a load or save.
  framework::CChunkStream* GetStream() const { return m_stream; }

  // Replaces the object's stream with a new one open for reading on path (loose file, else the
  // folder archive entry); *length (when not null) gets the byte count. kErrNoMemory (0x1001000C) when the stream
  // cannot be made, else the open's code.
  std::uint32_t OpenReadStream(std::string_view path, std::uint32_t* length);
  // Closes and deletes the stream; kErrNoStream (0x1001000D) without one.
  std::uint32_t CloseReadStream();
  // Replaces the object's stream with one that collects a new file for path. Nothing reaches the
  // disk before CloseWriteStream. kErrNoMemory (0x1001000C) when the stream cannot be made.
  std::uint32_t OpenWriteStream(std::string_view path);
  // Replaces the file at the write stream's path with what was written (a temporary file renamed
  // over it) and deletes the stream. kErrNoStream (0x1001000D) without a write stream; a stream that failed
  // writes nothing and gives its code; kErrOpenFailed (0x10010001) when the file cannot be written.
  std::uint32_t CloseWriteStream();
  // True for a file, an archive entry or a path answered as a folder; the closed probing stream
  // stays the object's. False as well when the stream cannot be made.
  bool ProbePath(std::string_view path);
  // Runs ReadChunk (WriteChunk) on another object's stream: how an object embedded in its
  // owner's file reads (writes) itself. The object's own stream is put back. kErrNoStream (0x1001000D) for null.
  std::uint32_t ReadChunkFrom(framework::CChunkStream* stream);
  std::uint32_t WriteChunkTo(framework::CChunkStream* stream);
  // Writes the id of other (drawn first when it has none), or 0 for null, as a u32 to this
  // object's stream. True when the 4 bytes were written.
  bool WriteObjectRef(CObjGDB* other);
  // Three (four) little-endian 32-bit floats in component order to this object's stream. True
  // when the stream reports no error afterwards; false without a stream.
  [[nodiscard]] bool WriteVect3(framework::CVect3 v);
  [[nodiscard]] bool WriteVect4(framework::CVect4 v);

  // The registry of persistent objects: Load, LoadById and Save register, the destructor
  // unregisters, the race unload clears it.
  static bool Register(CObjGDB* obj);
  static bool Unregister(CObjGDB* obj);
  static void ClearRegistry();
  static CObjGDB* FindById(std::int32_t id);
  static CObjectRegistry<CObjGDB>& Registry();

  // A new object id from the runtime catalogue, whose file is rewritten so the counter survives.
  static std::int32_t NewId();
  // The name index: title under id (false for an empty title), lookup both ways, and the write of
  // the index file (its code).
  static bool IndexName(std::int32_t id, std::string_view title);
  static bool LookupName(std::int32_t id, std::string& title);
  static bool FindIdByName(std::string_view title, std::int32_t* id);
  static std::uint32_t SaveNameIndex();
  // Reduces text to its file title (no drive, folder or extension).
  static void StripPath(std::string& text);
  // Cuts text at its first "_0x", giving the bare name of an index title.
  static void CutIdSuffix(std::string& text);

 private:
  // Deletes the current stream (a file being read is closed, unwritten data dropped).
  void DeleteStream();
  // Takes id after a load, or a new id when id is 0 or another registered object has it, and
  // joins the registry.
  void AdoptId(std::int32_t id);
  // GetDirectory, then GetExtension; the first error.
  std::uint32_t GetFolderAndExtension(std::string& dir, std::string& ext);
  // Opens, reads with ReadFile and closes the file dir + title + ext.
  std::uint32_t ReadObjectFile(std::string_view title);
  // Runs `chunks` (ReadChunk or WriteChunk) on another stream, then restores the active one.
  std::uint32_t OnStream(framework::CChunkStream* stream, std::uint32_t (CObjGDB::*chunks)());

  std::string m_name;
  bool m_noSave = false;
  // The active stream: one of the two owned below, or another object's during ReadChunkFrom and
  // WriteChunkTo.
  framework::CChunkStream* m_stream = nullptr;
  std::unique_ptr<framework::CPakChunkStream> m_readStream;
  std::unique_ptr<framework::CMemChunkStream> m_writeStream;
  std::string m_writePath;
  std::int32_t m_id = 0;
};
