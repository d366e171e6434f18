// CObjGFX: the graphics object: the visible shape of a scene object as a list of bone graphics
// parts, to which it forwards transforms, visibility, quality, drawing and textures; the union of
// their boxes; the textures they use; and its "GFX " chunk holding the parts.
#pragma once

#include <cstdint>
#include <string>

#include "framework/math/CVect3.h"
#include "framework/nod/CNodList.h"
#include "framework/objects/CObjBhv.h"
#include "framework/services/SceneLinks.h"

class CBoneGFX;
class CTexRAM;

// The part list holds one reference on each part, which records this object as its owner; the
// linked list holds one reference per part that set a texture (a texture shared by two parts is
// listed twice). Frames hold graphics objects and draw them (framework::GraphicLink).
//
// "GFX " chunk (after the behaviour owner's chunks): version 1; "BONS" (version 1, part count
// u16, then per part its class id u32 and its own chunks); "SGFX" (version 1, scale: three
// floats). Codes: 0x10010010 not found, 0x10010011 write failed, 0x10010012 read failed,
// 0x10010013 wrong tag.
class CObjGFX : public CObjBhv, public framework::GraphicLink {
 public:
  // The box of an object without parts: min at +kEmptyBox, max at -kEmptyBox on every axis.
  static constexpr float kEmptyBox = 100000.0f;

  // No parts, scale (1, 1, 1); subscribed to the position, rotation and scale messages (which
  // reach its behaviours).
  CObjGFX();
  ~CObjGFX() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // A new part per part of model, with its position, scale and rotation and no mesh; 0.
  int BuildFromModel(CObjGFX& model);
  // The part's position in the list when listed already; else appended (the list takes a
  // reference), made the part's owner, and its new position.
  NodPosition AddPart(CBoneGFX* part);
  // -1 when the part is not listed; else it forgets this owner and leaves the list (its
  // reference goes, which may end it): the list's result.
  int RemovePart(CBoneGFX* part);
  int GetPartCount() const { return m_parts.GetCount(); }
  // The first part (null when none) and the following ones; null after the last.
  CBoneGFX* GetFirstPart();
  CBoneGFX* GetNextPart();
  CBoneGFX* GetPartAt(int n);
  // Every part forgets this owner; the list is emptied.
  void RemoveAllParts();
  void SetPartTexture(CTexRAM* texture);

  // The textures the parts use (one entry per part that set one).
  void AddLinked(CNod* object);
  void RemoveLinked(CNod* object);
  int GetLinkedCount() const { return m_linked.GetCount(); }
  CNod* GetFirstLinked();
  CNod* GetNextLinked();

  // The union of the boxes of the parts that have one; without any, min +100000 and max -100000
  // on every axis and false.
  bool GetBoundingBox(framework::CVect3* min, framework::CVect3* max, int mode) override;
  // Every part's position moved by d.
  void Translate(const framework::CVect3& d);
  // The first part's position and rotation; (0, 0, 0) without parts.
  framework::CVect3 GetPosition();
  framework::CVect3 GetRotation();
  void SetRotation(float a, float b, float c);
  // Every part's Draw (DrawNode); true when one drew.
  bool Draw() override;
  bool DrawNodes();
  // True when some part is visible (IsVisible).
  bool IsVisible();
  // True when some part has its visible flag set (and a non-zero priority).
  bool HasVisiblePart() override;
  bool HasVisiblePriorityPart();

  void AttachToFrame(framework::FrameLink* frame) override;
  void DetachFromFrame(framework::FrameLink* frame) override;
  // Every part's scale; then stored.
  void SetScale(const framework::CVect3& scale) override;
  void GetScale(framework::CVect3* out) override;
  void SetQuality(int level) override;
  void SetVisible(bool visible, int mode) override;

  // Every part forgets this owner, both lists are emptied, then the behaviour owner's Clear.
  void Clear() override;
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // Root "GFX ", version 1, then the chunks; 0x10010011 when they fail.
  std::uint32_t WriteFile() override;
  // Folder and extension of the data file named like the object.
  std::uint32_t GetDirectory(std::string& out) override;
  std::uint32_t GetExtension(std::string& out) override;

  // The data file named `name` of any kind: its folder (relative to the base, ending with '/')
  // and its extension. 0, or 0x10010010 without the lookup or when nothing is found.
  static std::uint32_t FindDataFile(const std::string& name, std::string* folder, std::string* extension);
  // The base-relative path (and extension) of the data file of that kind (0 any, 1 3DS, 2
  // Corvane model, ...) `name` finds through the data-file lookup; false without the lookup or a
  // file.
  static bool FindDataFilePath(std::string name, int kind, std::string& path, std::string* extension = nullptr);

 protected:
  // Every part forgets this owner and leaves; the linked list is emptied.
  void ReleaseParts();

  framework::CVect3 m_scale{1.0f, 1.0f, 1.0f};

 private:
  // Calls visit(part) for each part, head first; parts may leave the list meanwhile.
  template <class Visit>
  void ForEachPart(Visit visit);
  std::uint32_t ReadParts(framework::CChunkStream& stream);
  std::uint32_t ReadPart(framework::CChunkStream& stream);
  std::uint32_t WriteParts(framework::CChunkStream& stream);

  CNodList m_parts;
  CNodList m_linked;
  NodPosition m_partCursor = kNoPosition;
  NodPosition m_linkedCursor = kNoPosition;
};
