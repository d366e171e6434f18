// CAngle: a plane angle in radians kept in [0, 2π), the heading and bearing value of the AI pilot
// and the racing rules; also the one wrap into that range for every other angle of the game.
#pragma once

namespace framework {

// 2π as the single-precision sum π + π (6.2831855); the upper, open end of a normalised angle.
inline constexpr float kTwoPi = 3.1415927f + 3.1415927f;

// One float angle, always in [0, kTwoPi): every way in wraps the value, and a value that is not
// finite never gets in (a peer's or a file's inf or NaN would otherwise spread to the boat).
class CAngle {
 public:
  constexpr CAngle() = default;

  constexpr float Value() const { return m_value; }

  // Stores `value` wrapped into [0, kTwoPi) and returns true. A non-finite value is refused: the
  // angle keeps its value and the result is false.
  bool Set(float value);

  // Copies `other`, which is already in range; assigning an angle to itself changes nothing.
  CAngle& Assign(const CAngle& other);

  // This angle plus or minus `other`, wrapped into [0, kTwoPi). When the sum is not finite the
  // result is this angle's value.
  float AddTo(float other) const;
  float SubtractTo(float other) const;

  // Wraps `value` in place into [0, kTwoPi) with one remainder step, so any finite magnitude
  // costs the same. A non-finite value is refused: false, and `value` is left as it is.
  [[nodiscard]] static bool Normalize(float& value);

 private:
  float m_value = 0.0f;
};

}  // namespace framework
