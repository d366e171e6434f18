// CObjQRN: the base of every game-world object: its frame, graphics, scale, visibility and user
// value, the "QRN " chunk ("GFXS", "UDAT", "QRNS"), the frame's network state, and the game-object
// and world-object registries. Global state: those two registries (never destroyed).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/objects/CObjBhv.h"
#include "framework/objects/CObjectRegistry.h"
#include "framework/services/SceneLinks.h"

namespace framework {
struct ChunkHeader;
}  // namespace framework

// A behaviour owner placed in the scene by one frame of reference (which holds one reference on
// it), drawn by a list of graphics objects (not retained: the 3-D engine owns them), scaled,
// and kept in step over the network through its frame. Every enabled game object is in the
// game-object registry (joined on EMSG_ATTACH and after a load, left on EMSG_DETACH, Clear and
// destruction); scenery, boats, buoys, the sea, sails, wakes and crew also in the world-object
// registry that the render passes walk. Files: category 9 folder ("atom/Decors/").
class CObjQRN : public CObjBhv {
 public:
  // No frame, no graphics, scale (1, 1, 1), visible, user value -1; subscribes to the position,
  // rotation and scale messages.
  CObjQRN();
  ~CObjQRN() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // OnInit, then the name (when not empty), then AttachToFrame (when frame is not null); 0.
  virtual int Init(const char* name, framework::FrameLink* frame);
  // Records the frame, attaches every graphic to it, then makes this object the frame's attached
  // object (the frame keeps the caller's reference).
  virtual void AttachToFrame(framework::FrameLink* frame);
  // Only with a frame: detaches every graphic, forgets the frame and has the given frame drop this
  // object, which releases the frame's reference and may destroy the object: nothing of it may be
  // touched afterwards.
  virtual void DetachFromFrame(framework::FrameLink* frame);
  // Ignored unless every component is at least 0.001; else stored and given to every graphic.
  virtual void SetScale(const framework::CVect3& scale);
  // The largest scale of the graphics per axis; else the object's own when non-zero; else
  // (1, 1, 1). Also written to *out when not null.
  virtual framework::CVect3* GetScale(framework::CVect3* out);
  // The box around the graphics that have a visible part, offset by the frame's position unless
  // mode is -1. Without graphics: zeros and false; false with min (100000, ...) and max
  // (-100000, ...) when no graphic gave a box.
  virtual bool GetBoundingBox(framework::CVect3* min, framework::CVect3* max, int mode);
  // -1 when the graphic is not listed; else detaches it from the frame and unlists it (0).
  virtual int RemoveGraphic(CNod* graphic);
  // Lists a graphics object once and attaches it to the object's frame. A node that is not a
  // graphics object is not listed.
  virtual void AddGraphic(CNod* graphic);
  virtual void SetQuality(int level);
  virtual void Draw();
  // Shows or hides the graphics (the visible byte stays as read from the file).
  virtual void SetVisible(bool visible);
  // Subclass set-up before the name is set; 0 here.
  virtual int OnInit(const char* name, framework::FrameLink* frame);
  // Type 4 sends the frame's x and z and its y and z angles to player `to` through the network
  // engine (skipped while none is installed); other types are CNod's.
  virtual int SendNetState(std::uint32_t to, int type);

  // CObjGDB's load, then the registries; kErrChunkRead (0x10010012) when either fails.
  std::uint32_t Load(std::string_view name) override;
  std::uint32_t LoadById(std::int32_t id) override;
  // "QRN " after the behaviour owner's chunks. Graphics are made by the object factory and read
  // embedded; a graphic of a class the factory cannot make gives kErrChunkRead (0x10010012) (graphics read
  // before stay). Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013), write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // "atom/Decors/" through the archive manager; kErrNoCategoryFolder (0x10010010) without it or the folder.
  std::uint32_t GetDirectory(std::string& out) override;
  int GetCategory() const override;
  bool Reset() override;
  // Registers on EMSG_ATTACH, unregisters on EMSG_DETACH, passes the scene messages to the
  // graphics; then the behaviour owner's handling. 0.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;
  // Leaves both registries and the frame; the behaviours stay.
  void Clear() override;
  // A type-4 message from a player allowed to move the object sets the frame's x and z and its
  // y and z angles; a short payload or a value that is not finite is ignored. Others: CNod's.
  int OnNetMessage(std::uint32_t fromPlayer, CNetPacket* packet) override;

  // Length, beam and height from the frame's box (mode -1): (larger of |dx| and |dz|, smaller of
  // them, dy); zeros without a frame or a box.
  framework::CVect3 GetDimensions();
  // A nested scale chunk body (version, three floats) applied through SetScale; kErrChunkRead (0x10010012) when
  // the read fails.
  std::uint32_t ReadScaleChunk();

  framework::FrameLink* GetFrame() const { return m_frame; }
  int GetGraphicCount() const { return m_graphics.GetCount(); }
  // The graphics object at that place of the list, null past the end.
  CNod* GetGraphic(int index) const { return m_graphics.GetAtIndex(index); }
  bool IsVisibleByte() const { return m_visible != 0; }
  std::int32_t GetUserValue() const { return m_userValue; }
  void SetUserValue(std::int32_t value) { m_userValue = value; }
  // The scale as stored, before GetScale's fallbacks.
  const framework::CVect3& GetOwnScale() const { return m_scale; }

  void RegisterIfWorldObject();
  static bool IsWorldObject(const CObjQRN* object);

  // The game-object registry (a registered object is found once, under its current key).
  static bool Register(CObjQRN* object);
  static bool Unregister(CObjQRN* object);
  static void ClearRegistry();
  static CObjQRN* FindById(std::int32_t id);
  static CObjQRN* GetByIndex(int index);
  static int GetCount();
  // The world-object registry.
  static bool RegisterWorldObject(CObjQRN* object);
  static bool UnregisterWorldObject(CObjQRN* object);
  static CObjQRN* GetWorldObject(int index);
  static int GetWorldObjectCount();

  // Takes every graphic off the list and drops the one reference the object kept of it. The kinds
  // that own the graphics they made or read (scenery, collision primitives) do so when they go;
  // the others keep theirs for the 3-D engine, which hands them back when it unloads the scene
  // that shows them.
  void ReleaseGraphics();

 protected:
  // Subclasses without graphics of their own (course, keys, tracks) set it in their constructor.
  void SetNoGraphics(bool noGraphics) { m_noGraphics = noGraphics ? 1 : 0; }

 private:
  std::uint32_t ReadGraphics(const framework::ChunkHeader& chunk);
  std::uint32_t WriteGraphics();
  // Calls visit on every listed graphic with its interface, head first.
  template <class Visit>
  void ForEachGraphic(Visit visit);

  framework::FrameLink* m_frame = nullptr;
  CNodList m_graphics;
  std::uint8_t m_visible = 1;
  framework::CVect3 m_scale{1.0f, 1.0f, 1.0f};
  std::uint8_t m_noGraphics = 0;
  std::int32_t m_userValue = -1;
};

// The newest registered game object whose name equals name without regard to case; null for a
// null or empty name or when none does.
CObjQRN* FindObjectByName(const char* name);
