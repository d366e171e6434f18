// CEquipier: one crew member: its eleven postures (a place on the boat and the graphics object
// shown there), its walk from posture to posture after a random pause, its copies of the crew's
// graphics and its chunk "EQMA".
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/math/CVect3.h"
#include "framework/objects/CObjQRN.h"

class CEquipe;
class CRepere;

// One posture: the graphics object shown in it ("No ObjGFX" for none) and the local position and
// angles of the member's frame. Slots the file has not filled keep the 9999.99 sentinel.
struct CrewPostureSlot {
  std::string graphicsName;
  framework::CVect3 position;
  framework::CVect3 angles;
};

// Sits on a child frame of its crew's frame. Walking: when asked for another posture the member
// waits a random 0-2 s, turns to face the way it walks, shows the crew's moving model, walks at
// 2.8 units per second (lifted 0.8 once it crosses to z > 0 from z < 0), and on arrival takes the
// posture exactly and shows the posture's graphics object. The crew pointer and the moving model
// are borrowed (the crew is the parent frame's object; the model one of the member's graphics).
// Files: category 1 folder ("atom/ship/").
class CEquipier : public CObjQRN {
 public:
  static constexpr int kPostureCount = 11;
  // The marker of a slot component the file has not filled (the float 0x461c3ff6).
  static constexpr float kUnfilled = 9999.99f;

  CEquipier();
  ~CEquipier() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // As the crew's Init: its graphics object from the resource name when one is found.
  int Init(const char* name, framework::FrameLink* frame) override;
  // The game object's attach; the crew is the parent frame's object when that is a crew; then the
  // moving model is found among the member's graphics, or, without graphics, copied from the
  // crew's.
  void AttachToFrame(framework::FrameLink* frame) override;
  void FindCrewGraphic();
  // A hidden copy of each of the crew's graphics whose resource is found, placed and scaled as
  // the crew's; the copy named as the crew's model becomes the moving model.
  void CopyCrewGraphics();

  // Slot operations: false unless 0 <= i <= 10.
  bool SetSlotPosition(int i, const framework::CVect3& position);
  bool SetSlotAngles(int i, const framework::CVect3& angles);
  // Hides all graphics and names the slot's graphic; true for "No ObjGFX" or when a graphic of
  // that name is shown.
  bool ShowSlotGraphic(int i, const std::string& name);
  bool ApplyPosture(int i, const framework::CVect3& position, const framework::CVect3& angles, const std::string& name);
  // True at once when i is the current posture; else the slot's values applied (currentPosture
  // follows on success).
  bool SetPosture(int i);
  // One frame of the walk towards posture i; false for i outside 0..10, without a frame, or when
  // the posture taken on arrival fails.
  bool MoveToPosture(int i);

  int GetCurrentPosture() const { return m_currentPosture; }
  CEquipe* GetCrew() const { return m_crew; }
  CNod* GetCrewGraphic() const { return m_crewGraphic; }
  const CrewPostureSlot& GetSlot(int i) const { return m_postures[static_cast<std::size_t>(i)]; }
  bool HasArrived() const { return m_arrived != 0; }
  bool IsDelayPending() const { return m_delayPending != 0; }
  float GetWalkDelay() const { return m_walkDelay; }
  float GetMoveRemaining() const { return m_moveRemaining; }

  // The game object's chunks, all graphics shown, then "EQMA" (version 1) holding "EQDA" (version
  // 1, u16 slot count, per slot position, angles and the graphics name of at most 80 bytes with
  // its NUL); at most 11 slots are read, into slots 0, 1, 2 ... Read: 0x10010013 for another
  // tag, 0x10010012 for a failing base or body. Writing hides the graphics while the base chunks
  // are written, then writes all eleven slots; 0x10010011.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // "atom/ship/"; 0x10010010 without the archive manager or the folder.
  std::uint32_t GetDirectory(std::string& out) override;
  // 3.
  int GetCategory() const override;

 private:
  static bool IsPosture(int i) { return i >= 0 && i < kPostureCount; }
  CRepere* MemberFrame() const;
  // The first graphic whose object name is exactly name; null when none.
  CNod* FindGraphic(const std::string& name) const;
  void StartWalk(int i, const framework::CVect3& from);
  // Faces the member's frame along the walk's direction.
  void FaceWalk();
  bool StepWalk(framework::CVect3 position);
  std::uint32_t ReadSlots();
  std::uint32_t WriteSlots();

  std::int32_t m_currentPosture = 0;
  CEquipe* m_crew = nullptr;
  framework::CVect3 m_moveTarget;
  std::uint8_t m_crossing = 0;
  framework::CVect3 m_moveDirection;
  float m_moveRemaining = 0.0f;
  std::uint8_t m_arrived = 0;
  float m_walkDelay = 0.0f;
  std::uint8_t m_delayPending = 0;
  CNod* m_crewGraphic = nullptr;
  std::array<CrewPostureSlot, kPostureCount> m_postures;
};
