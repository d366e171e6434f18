// CEquipe: a boat's crew: the members on the child frames of its frame, the posture code the boat
// last asked for, the name of the model a member shows while it walks, and its chunk "EQPM".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"

class CEquipier;

// Hung on a frame below the boat's frame; each member is a CEquipier attached to a child frame of
// the crew's frame. Posture codes are the posture index + 10. The member list is filled from the
// child frames at the first MoveToPosture and holds one reference per member. Files: category 1
// folder ("atom/ship/").
class CEquipe : public CObjQRN {
 public:
  // The model name that means "no model".
  static constexpr char kNoModel[] = "No ObjGFX";
  static constexpr int kFirstPostureCode = 10;

  CEquipe();
  ~CEquipe() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The crew's graphics object from the resource name (none added when nothing is found; one that
  // cannot be built throws CMemoryException), then the game object's Init and its code.
  int Init(const char* name, framework::FrameLink* frame) override;
  // Nothing when unchanged; else stored and given to every listed member.
  void SetMembersVisible(bool visible);
  bool AreMembersVisible() const { return m_membersVisible != 0; }
  std::string GetModelName() const { return m_modelName; }
  // At most 79 bytes are kept (the file stores 80 with the terminator).
  void SetModelName(const std::string& name);
  int GetPostureCode() const { return m_postureCode; }
  // Nothing when code is the current one or the crew has no frame; else every member on the
  // crew frame's children takes posture code - 10 at once; then the code is kept.
  void SetPosture(int code);
  // Fills the member list on first use, then every member walks towards posture code - 10.
  void MoveToPosture(int code);
  int GetMemberCount() const { return static_cast<int>(m_members.size()); }
  CEquipier* GetMember(int index) const;

  // The game object's chunks, all graphics shown, then "EQPM" (version 1) holding "EQPD"
  // (version 1, the model name, NUL-terminated, at most 80 bytes). Read: 0x10010013 for another
  // tag, 0x10010012 when the base or the body fails (a name without its NUL included). Write:
  // 0x10010011.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // "atom/ship/"; 0x10010010 without the archive manager or the folder.
  std::uint32_t GetDirectory(std::string& out) override;
  // 3.
  int GetCategory() const override;

 private:
  std::vector<NodRef<CEquipier>> m_members;
  std::int32_t m_postureCode = kFirstPostureCode;
  std::string m_modelName = kNoModel;
  std::uint8_t m_membersVisible = 1;
};
