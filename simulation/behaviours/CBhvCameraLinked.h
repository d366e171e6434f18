// CBhvCameraLinked: keeps an object (as a rule a camera) at a point of its host frame and turns a
// camera to look at a second such point, both smoothed per frame; its file ("BHVL" root, "SBHV"
// with "BHCA" and "BHTA").
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"
#include "framework/objects/CBhv.h"

class CCamera;
class CObjQRN;
class CRepere;

namespace framework {
struct ChunkHeader;
}  // namespace framework

// Its host must be a frame (the boat's frame for the chase cameras). The linked object is found
// by id and must hang on a frame; it is not held. Smoothing is per frame whatever the frame's
// duration: a factor k leaves (1 - k)^n of an offset step after n frames; 1 copies. The camera
// keys write the offsets, factors and pinned height directly.
class CBhvCameraLinked : public CBhv {
 public:
  CBhvCameraLinked();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Finds the link again and asks for an unsmoothed placement at the next Process; true.
  bool Start() override;
  bool Reset() override;
  // Places the linked object on the smoothed camera point and turns a linked camera to the
  // smoothed target point; false without host or linked object.
  int Process() override;
  // Does nothing; true.
  int SaveState() override;
  // RestoreCameraOffset, then RestoreTargetOffset; true.
  int RestoreState() override;
  // CBhv's copy (1 when it fails), then the link, the factors, the spare offsets and other's
  // saved offsets as both current and saved values; 0. other must have a linked object.
  int CopyFrom(CBhv* other) override;
  // EMSG_GROUP_LEAVE of the linked object, or of a frame carrying it, drops the link; then CBhv's.
  int HandleMessage(std::uint32_t id, std::intptr_t a, std::intptr_t b) override;

  // Root "BHVL" version 1 (another root: kErrChunkRead (0x10010012)), then the chunks.
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  // CBhv's chunks, then "SBHV". Another tag saves the current offsets and factors as the saved
  // ones and gives kErrWrongTag (0x10010013); a failed read kErrChunkRead (0x10010012). Writing
  // saves the linked object to its own file (giving it an id first); kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  // cameraPoint = the camera offset in world coordinates, without moving the object.
  void UpdateCameraPoint();
  void SaveTargetOffset();
  void RestoreTargetOffset();
  void SaveCameraOffset();
  // Also unpins the height.
  void RestoreCameraOffset();

  // Links the object (by pointer and id); the camera when it is one.
  void SetLinkedObject(CObjQRN* object);
  CObjQRN* GetLinkedObject() const { return m_linkedObject; }
  CCamera* GetLinkedCamera() const { return m_linkedCamera; }
  std::int32_t GetLinkedId() const { return m_linkedId; }
  const framework::CVect3& GetCameraPoint() const { return m_cameraPoint; }
  const framework::CVect3& GetTargetPoint() const { return m_targetPoint; }

  float cameraSmoothXZ = 0.1f;
  float cameraSmoothY = 0.1f;
  float targetSmoothXZ = 0.1f;
  float targetSmoothY = 0.1f;
  framework::CVect3 targetOffset{0.0f, 0.0f, 0.0f};
  framework::CVect3 cameraOffset{0.0f, 0.0f, -13.0f};
  framework::CVect3 spareOffsetA{0.0f, 0.0f, -16.0f};
  framework::CVect3 spareOffsetB{0.0f, 0.0f, -10.0f};
  // The camera's world height when not 0.
  float pinnedHeight = 0.0f;

 private:
  CRepere* HostFrame() const;
  CRepere* LinkedFrame() const;
  void ResolveLink();
  // The unsmoothed placement of the object and the camera's aim.
  void Place();
  std::uint32_t ReadSubChunk(framework::ChunkHeader& chunk);
  std::uint32_t WriteSubChunks();

  CObjQRN* m_linkedObject = nullptr;
  CCamera* m_linkedCamera = nullptr;
  std::int32_t m_linkedId = 0;
  std::uint8_t m_placeNow = 1;
  framework::CVect3 m_cameraPoint;
  framework::CVect3 m_rawCameraPoint;
  framework::CVect3 m_targetPoint;
  framework::CVect3 m_rawTargetPoint;
  framework::CVect3 m_savedTargetOffset{0.0f, 0.0f, 0.0f};
  framework::CVect3 m_savedCameraOffset{0.0f, 0.0f, -13.0f};
  float m_savedCameraSmoothXZ = 0.1f;
  float m_savedCameraSmoothY = 0.1f;
  float m_savedTargetSmoothXZ = 0.1f;
  float m_savedTargetSmoothY = 0.1f;
};
