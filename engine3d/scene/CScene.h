// CScene: the scene root: the root frame every frame of the running scene hangs from, and the
// composite scene file (".qrn" in "composite/": the textures it uses, "TXTU", and its top-level
// frames, "RCHI").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/nod/NodRef.h"
#include "framework/objects/CObjBhv.h"

class CRepere;

// The render manager makes one scene, named "Scene", whose root frame it creates at once. Reading
// a composite hangs the composite's top-level frames under a new frame "Contener" below the root
// (one per read; a composite without frames adds none); writing saves the root's children, so a
// scene read and written again holds the former "Contener" as its single top-level frame. The
// textures a composite lists are loaded, or found loaded, into the global texture list before
// its frames are read. Holds one reference on the root and one on the last "Contener".
class CScene : public CObjBhv {
 public:
  // Counts the file writes refuse: a u16 holds the textures and the top-level frames.
  static constexpr std::uint32_t kMaxListed = 0xFFFF;

  CScene();
  // Clear, then the behaviour owner's destruction.
  ~CScene() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // 5.
  int GetCategory() const override;
  // A root frame from the object factory (replacing any earlier one), initialised under name with
  // no parent; the scene takes the name when it is not empty. 0.
  int CreateFromName(const char* name) override;
  // Drops the root (and with it every frame only the scene held) and the last "Contener", then
  // every texture of the global list that the list alone holds; then the behaviour owner's Clear.
  void Clear() override;
  // Reads "composite/" + name + ".qrn"; any failure gives 0x10010012.
  std::uint32_t Load(std::string_view name) override;
  // "composite/" of the archive manager; 0x10010010 without one.
  std::uint32_t GetDirectory(std::string& out) override;
  // ".qrn".
  std::uint32_t GetExtension(std::string& out) override;
  // The scene's name (its file is named without an id, though the scene draws one for the name
  // index when it has none); returns the byte count with the terminating zero (1 for an unnamed
  // scene).
  std::uint32_t GetFileName(std::string& out) override;
  // EMSG_ATTACH and EMSG_DETACH go on to the root frame; then the behaviour owner's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  // Root "SCEN" (version 1) around WriteChunk; 0x10010011 on failure.
  std::uint32_t WriteFile() override;
  // The behaviour owner's chunks, then the textures, then the children; the first failure gives
  // 0x10010012 (read) or 0x10010011 (write).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  // "TXTU", version 1: the count (u16), then each texture's object id (u32). Reading loads each
  // texture by its id through the archive manager (an id it cannot resolve is skipped); another
  // tag gives 0x10010013, a cut list 0x10010012. Writing lists the global texture list in order,
  // gives a texture without an id a new one and has each save its own file; more than kMaxListed
  // textures, a short write or a failed save give 0x10010011.
  virtual std::uint32_t ReadTextures();
  virtual std::uint32_t WriteTextures();
  // "RCHI", version 1: the count (u16), then each frame's chunks. Reading makes the "Contener"
  // (the root receives the frames when no frame can be made), then each frame, advancing the
  // game engine's loading progress by an equal share of its step per frame; a frame that does
  // not read ends the read at once with 0x10010012 (those read before stay); another tag gives
  // 0x10010013. Writing saves the root's children that are not marked no-save; more than
  // kMaxListed of them or a failure give 0x10010011.
  virtual std::uint32_t ReadChildren();
  virtual std::uint32_t WriteChildren();

  CRepere* GetRoot() const { return m_root.Get(); }
  // The frame the last read hung its top-level frames from; null before a read that had any.
  CRepere* GetContainer() const { return m_container.Get(); }

 private:
  // One frame of the read: made, placed under receiver, read from the stream, added. False when
  // it cannot be made or read.
  bool ReadChild(CRepere& receiver);

  NodRef<CRepere> m_root;
  NodRef<CRepere> m_container;
};
