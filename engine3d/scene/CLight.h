// CLight: the game-side light: a game object hung on a frame with a colour, a range and a
// multiplier, stored in its own file (root by kind, "SLIG" with "CLIG", "RLIG", "MLIG", "ALIG"),
// the light registry of the lights whose frame is in the scene, and its walk that lights a bone
// mesh. Global state: that registry.
#pragma once

#include <cstdint>
#include <string>

#include "framework/math/CVect4.h"
#include "framework/objects/CObjQRN.h"

class CBoneMesh;

// Colour components 0..1 (red, green, blue, alpha); range in metres. The kinds differ only in
// their class and the root tag of their file; the reader takes any root. The file carries no
// game-object chunk.
class CLight : public CObjQRN {
 public:
  static constexpr float kDefaultRange = 300.0f;
  static constexpr float kDefaultMultiplier = 1.0f;

  // Range 300, multiplier 1, colour (1, 1, 1, 1).
  CLight();
  // Leaves the light registry.
  ~CLight() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  virtual framework::CVect4 GetColour() const { return m_colour; }
  virtual float GetMultiplier() const { return m_multiplier; }
  virtual float GetRange() const { return m_range; }
  // Stored as given, without limits.
  virtual void SetColour(float red, float green, float blue, float alpha);
  virtual void SetMultiplier(float value) { m_multiplier = value; }
  virtual void SetRange(float value) { m_range = value; }
  // Adds the light's contribution to the colour sums of a mesh being drawn (the engine-side
  // kinds); nothing here.
  virtual void Illuminate(CBoneMesh& mesh);

  // Re-applies the range; 0.
  int OnInit(const char* name, framework::FrameLink* frame) override;
  // EMSG_ATTACH registers the light, EMSG_DETACH unregisters it; then the game object's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;
  // "atom/light/" through the archive manager; kErrNoCategoryFolder (0x10010010) without it or the folder.
  std::uint32_t GetDirectory(std::string& out) override;
  // The kind's root tag, version 1, then the chunks.
  std::uint32_t WriteFile() override;
  // The behaviour owner's chunks, OnInit, then "SLIG": a range of exactly 0 reads as 300, a
  // multiplier of 0 or less as 1, the scale is applied; a sub-chunk cut short gives kErrChunkRead (0x10010012).
  // Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013), write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  // The light registry (object id -> light; automatic keys for lights without an id).
  static bool Register(CLight* light);
  static bool Unregister(CLight* light);
  static void ClearRegistry();
  static int GetLightCount();
  static CLight* GetLight(int index);
  // Walks the registry in key order: with ambientPass every engine-side ambient light adds its
  // colour to the mesh (the two-sided form for a two-sided mesh); without it every other light
  // illuminates the mesh.
  static void IlluminateAll(CBoneMesh& mesh, bool ambientPass);

 protected:
  // The root tag of the kind's file.
  virtual const char* RootTag() const;

 private:
  float m_range = kDefaultRange;
  float m_multiplier = kDefaultMultiplier;
  framework::CVect4 m_colour{1.0f, 1.0f, 1.0f, 1.0f};
};
