// CBhvAvoid: the avoidance behaviour: bends the path its host's frame is given around the boats
// and the objects of its avoid set, through a two-point solver; its chunks ("BHVV" holding "BHAD"
// and "BHAL"; the sail animation's chunk has the same tag and its own reader).
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CCollection.h"
#include "simulation/behaviours/CAvoidSolver.h"

class CRepere;

// Any host: a frame, or a game object on its frame. Every obstacle (a member of the avoid set,
// then every boat of the registry but the host) is a disc of radius half its length plus the
// margin. Solver point 0 is put on the host frame's position each step and leads itself; point 1
// follows it, pushed off the obstacles and point 0; the frame is then moved to point 1 and turned
// 90 % of the way to its direction of travel. Whatever moved the frame earlier in the frame thus
// sets the path, and this behaviour bends it. Start (and Reset) rebuild the obstacles; boats that
// come later are no obstacles until the next Start. The behaviour holds no reference on the host,
// its frame or the obstacles: the frame is taken from the host at every step.
class CBhvAvoid : public CBhv {
 public:
  // Name "BhvAvoid", any host, margin 10 m; the solver in formation 1 with spacing 30 cm, point
  // gain 0.006, step factor 0.07, velocity carry 0.5 and its two points at the origin.
  CBhvAvoid();
  ~CBhvAvoid() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  using CBhv::CopyFrom;
  // The behaviour's copy, then the margin; 1 when the behaviour's copy fails, else 0.
  int CopyFrom(CBhv* other) override;
  // Rebuilds the obstacles and arms the first step (which only takes the positions and angles);
  // false without a host. The behaviour's own start time is not renewed.
  bool Start() override;
  // Start.
  bool Reset() override;
  // One step as the class comment says; 0 (nothing changed) without the host's frame.
  int Process() override;

  // "BHVV" (version 1) after the plain behaviour's chunks, holding "BHAD" (the margin, f32) and
  // "BHAL" (the avoid set's own chunks, its members resolved first). Reading skips other nested
  // chunks. Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013, another section tag),
  // write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  // Adds the object as the next obstacle: at its frame's world x and z in centimetres (wrapped to
  // 16 bits until the first step corrects them), radius (half its length + margin) x 1000. False
  // without a game object on a frame; true otherwise, also when the solver is full (the attempt
  // still counts).
  bool AddObstacle(CObjGDB* object);
  // Moves obstacle index to the object's frame's world x and z in centimetres (full 32 bits).
  // False without a game object on a frame or without that obstacle.
  bool UpdateObstacle(CObjGDB* object, int index);
  // Removes every obstacle attempt of the last Start, last first.
  void ClearObstacles();

  // Brings angle within pi of reference by whole turns (radians). False, with angle unchanged,
  // when either is not finite.
  [[nodiscard]] static bool WrapNear(float& angle, float reference);

  float GetMargin() const { return m_margin; }
  void SetMargin(float metres) { m_margin = metres; }
  CCollection& GetAvoidSet() { return m_avoidSet; }
  CAvoidSolver& GetSolver() { return m_solver; }
  int GetObstacleCount() const { return m_obstacleCount; }

 private:
  // The host when it is a frame, else the host's frame; null when neither.
  CRepere* HostFrame() const;
  // Calls visit on every obstacle object in order: the avoid set's members, then the boats but
  // the host.
  template <class Visit>
  void ForEachObstacleObject(Visit visit);
  // Records the positions and angles of the first step.
  void TakeFirstStep(CRepere& frame);
  void UpdateHeading(CRepere& frame);
  void SmoothHeading(framework::CVect3 target, CRepere& frame);

  float m_margin = 10.0f;
  framework::CVect3 m_newPos;
  framework::CVect3 m_prevNewPos;
  framework::CVect3 m_prevPos;
  framework::CVect3 m_pos;
  framework::CVect3 m_angles;
  std::uint8_t m_firstStep = 1;
  CAvoidSolver m_solver;
  std::int32_t m_obstacleCount = 0;
  CCollection m_avoidSet;
};
