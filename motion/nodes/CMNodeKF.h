// CMNodeKF: key-frame node base: turns a key list (input 1) and a time (input 2) into a value.
#pragma once

#include <cstdint>

#include "framework/nod/NodRef.h"
#include "motion/CMNode.h"

class CMNKeyList;

// CMNodeKF finds the pair of keys around the time (a cached segment makes forward playback cost
// a constant number of comparisons) and interpolates with the selected type: 0 linear, 1 cubic,
// 2 Hermite, 3 step, 4 key only, 5 quadratic; other values act as linear. An optional spring
// then smooths the result. Float and vector kinds share the component-wise formulas below by
// describing their values as 1 or 3 floats; the quaternion kind overrides them with slerp.
// Key values of another kind than the node's give status 2; a key without a tangent counts as
// a zero tangent in Hermite interpolation.
class CMNodeKF : public CMNode {
 public:
  enum Interpolation : int32_t {
    kLinear = 0,
    kCubic = 1,
    kHermite = 2,
    kStep = 3,
    kKeyOnly = 4,
    kQuadratic = 5,
  };

  explicit CMNodeKF(const char* name);
  ~CMNodeKF() override;

  int Compute() override;

  // Stores the type and returns it; unknown types interpolate linearly. The output is marked
  // out of date so the next read uses the new type.
  int32_t SetInterpolation(int32_t type);
  int32_t GetInterpolation() const { return m_type; }
  // Spring smoothing (retention 0.5, gain 0.5, stiffness 0.1, 25 steps per second) is off
  // until enabled here.
  void EnableSmoothing(bool enabled) { m_smoothing = enabled ? 1 : 0; }
  CMNData* GetVelocity() const { return m_velocity.Get(); }
  CMNData* GetSmoothedValue() const { return m_smoothed.Get(); }

  // Most smoothing steps one evaluation makes, so a jump of the clock cannot stall a frame.
  static constexpr int kMaxSmoothingSteps = 200;

 protected:
  // Adds inputs 1 and 2, makes the work values and the output value. Kinds call it from their
  // constructor.
  virtual void MakePorts();
  virtual CMNData* NewOutputValue() { return nullptr; }
  virtual CMNData* NewWorkValueA() { return nullptr; }
  virtual CMNData* NewWorkValueB() { return nullptr; }

  // Each routine takes the time, the key list, the segment index b and the value to write.
  virtual void InterpolateLinear(float t, const CMNKeyList& list, int32_t b, CMNData* out);
  virtual void InterpolateCubic(float t, const CMNKeyList& list, int32_t b, CMNData* out);
  virtual void InterpolateHermite(float t, const CMNKeyList& list, int32_t b, CMNData* out);
  virtual void InterpolateStep(float t, const CMNKeyList& list, int32_t b, CMNData* out);
  virtual void InterpolateKeyOnly(float t, const CMNKeyList& list, int32_t b, CMNData* out);
  virtual void InterpolateQuadratic(float t, const CMNKeyList& list, int32_t b, CMNData* out);
  virtual void Smooth(float dt, CMNData* out);

  // Component view of the node's value kind: 0 components means the kind has none (the
  // routines above then do nothing). Read returns false for a null value or one of another kind.
  virtual int ComponentCount() const { return 0; }
  virtual int ValueKind() const { return 0; }
  virtual bool ReadComponents(const CMNData* value, float c[3]) const { return false; }
  virtual void WriteComponents(CMNData* value, const float c[3]) const {}

  // Segment parameter u in [0, 1] of time t in segment b; 0 when the segment has no length.
  static float SegmentParameter(float t, const CMNKeyList& list, int32_t b);
  // Value of key `index` (0 <= index < count); null when the key has none.
  static CMNData* KeyValueAt(const CMNKeyList& list, int32_t index);
  static float KeyTimeAt(const CMNKeyList& list, int32_t index);

  float GetPreviousTime() const { return m_previousTime; }
  // Spring steps for a time step dt: max(1, dt x rate), at most kMaxSmoothingSteps.
  int SmoothingSteps(float dt) const;

  // The spring: each step v := (target - x) x stiffness x gain + v x retention; x += v.
  static constexpr float kRetention = 0.5f;
  static constexpr float kGain = 0.5f;
  static constexpr float kStiffness = 0.1f;
  static constexpr float kRate = 25.0f;  // steps per second of animation time

 private:
  int32_t FindSegment(const CMNKeyList& list, float t);
  void Interpolate(float t, const CMNKeyList& list, int32_t b, CMNData* out);
  // Reads key `index`'s value as components; status 2 when it does not fit the node's kind.
  void KeyComponents(const CMNKeyList& list, int32_t index, float c[3]) const;
  // The components an interpolation writes into `out`: 0 (leave it) when the kind has none or
  // `out` is not of the node's kind.
  int WritableComponents(const CMNData* out) const;
  // Components of the key before segment b, of its two ends and of the key after it.
  void FourKeyComponents(const CMNKeyList& list, int32_t b, float pm[3], float p0[3], float p1[3], float p2[3]) const;

  int32_t m_type = kLinear;
  int32_t m_smoothing = 0;
  NodRef<CMNData> m_velocity;
  NodRef<CMNData> m_smoothed;
  float m_previousTime = 0.0f;
  int32_t m_cachedIndex = 0;
};
