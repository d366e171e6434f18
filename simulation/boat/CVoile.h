// CVoile: one sail of a boat (mainsail, genoa or spinnaker) on its own frame below the boat's: the
// trim values the boat gives it, its angle easing, the spinnaker manoeuvre state it follows, its
// decals and its chunk "VOIL".
#pragma once

#include <cstdint>
#include <string>

#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"

class CBateau;
class CRepere;

// The boat's trim gives the sail a target angle, a fill value and luff values every time it
// re-evaluates its polar; the sail animation behaviour eases the sail's angle (UpdateAngle) and
// animates its cloth from them. The angle is the y angle of the sail's own frame. The owner is
// the boat that trims it (borrowed: the boat clears it when it goes). Decals are game objects of
// the scenery kind on frames of their own, held by one reference each. Files: category 1 folder
// ("atom/ship/").
class CVoile : public CObjQRN {
 public:
  enum Type : int { kNone = 0, kGenoa = 1, kSpinnaker = 2, kMainsail = 3 };
  // Decal user data values by sail kind.
  static constexpr std::int32_t kGenoaDecal = 8192;
  static constexpr std::int32_t kSpinnakerDecal = 4096;
  static constexpr std::int32_t kSpinnakerSecondDecal = 4097;

  CVoile();
  ~CVoile() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The sail's graphics object from the resource `name` (none found: throws CMemoryException;
  // one that cannot be built is released and throws too); a sail animation behaviour made by the
  // factory (none when it cannot make one) gets that graphic, then is attached and activated;
  // ResetState; then the game object's Init and its code.
  int Init(const char* name, framework::FrameLink* frame) override;
  // A frame named `name` under parent, holding a decal of that name, hidden; its user data marks
  // the sail kind (the mainsail's stays). The first error code (factory or Init), else 0.
  virtual int AttachDecal(const char* name, CRepere* parent);
  // The same into the second decal; only a spinnaker's gets a user data value (4097).
  virtual int AttachSecondDecal(const char* name, CRepere* parent);

  // Type 0, fill, angles and luff 0, state -1 with no duration, state change cleared.
  void ResetState();
  void SetType(int type) { m_type = type; }
  int GetType() const { return m_type; }
  // angle = targetAngle = a, and the frame's y angle becomes a at once (no message).
  void SetAngleNow(float angle);
  void SetTargetAngle(float angle) { m_targetAngle = angle; }
  float GetTargetAngle() const { return m_targetAngle; }
  // Closes the fraction (2/pi) atan(2t) of the gap to the target this frame (t the frame time in
  // seconds); a genoa furled against a spinnaker being hoisted, lowered or up aims at 0. Returns
  // the target used.
  float UpdateAngle();
  // The y angle of the sail's frame (its own angles); 0 without a frame.
  float GetAngle();
  float GetCurrentAngle() const { return m_angle; }
  void SetFill(float fill) { m_fill = fill; }
  float GetFill() const { return m_fill; }
  // luff = luffIn x 0.1 and windAmount = windIn x 0.1, each raised to 0.4 when in (0, 0.4) and
  // lowered to 2 when above 2.
  void SetLuff(float luffIn, float windIn);
  // The luff, but 1 for a spinnaker with no luff unless it is hoisted (state 6).
  float GetLuff() const;
  // The luff as the trim set it, without the unhoisted spinnaker's 1.
  float GetOwnLuff() const { return m_luff; }
  float GetWindAmount() const { return m_windAmount; }
  // Nothing when unchanged; else the state and its duration (seconds, -1 none), state changed.
  void SetManoeuvreState(short state, float duration);
  short GetManoeuvreState() const { return m_state; }
  float GetManoeuvreDuration() const { return m_stateDuration; }
  bool IsStateChanged() const { return m_stateChanged != 0; }
  bool IsStateHandled() const { return m_stateHandled != 0; }
  void SetStateHandled(bool handled) { m_stateHandled = handled ? 1 : 0; }
  // Moves the sail's first graphic by the offset.
  void OffsetGraphic(const framework::CVect3& offset);
  CBateau* GetOwner() const { return m_owner; }
  void SetOwner(CBateau* owner) { m_owner = owner; }
  CObjQRN* GetDecal() const { return m_decal.Get(); }
  CObjQRN* GetSecondDecal() const { return m_secondDecal.Get(); }

  // The game object's chunks, ResetState, then one chunk (its tag not compared) of version 1 and
  // the u16 type; the first sail animation behaviour is given the sail's graphic again. Read
  // 0x10010012, write 0x10010011.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // "atom/ship/"; 0x10010010 without the archive manager or the folder.
  std::uint32_t GetDirectory(std::string& out) override;
  // 3.
  int GetCategory() const override;

 private:
  // Hands the sail's first graphic and its first part with an engine node to the sail animation
  // behaviour.
  void GiveGraphicTo(CBhv* animation);
  int MakeDecal(const char* name, CRepere* parent, NodRef<CObjQRN>& slot, std::int32_t userData);
  CNod* FirstGraphic();

  std::int32_t m_type = kNone;
  float m_fill = 0.0f;
  float m_angle = 0.0f;
  float m_targetAngle = 0.0f;
  float m_luff = 0.0f;
  float m_windAmount = 0.0f;
  CBateau* m_owner = nullptr;
  std::uint8_t m_stateHandled = 0;
  std::uint8_t m_stateChanged = 0;
  std::int16_t m_state = -1;
  float m_stateDuration = -1.0f;
  NodRef<CObjQRN> m_decal;
  NodRef<CObjQRN> m_secondDecal;
};
