// CVect3: the three-component float vector for positions, directions, scales and angle triples.
#pragma once

namespace framework {

// A plain value of three 32-bit floats (x, y, z), copied by value; (0, 0, 0) when default-built.
class CVect3 {
 public:
  constexpr CVect3() = default;
  constexpr CVect3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

  void Set(float xValue, float yValue, float zValue) {
    x = xValue;
    y = yValue;
    z = zValue;
  }
  // Sets all three components to `v`.
  CVect3& SetAll(float v) {
    x = y = z = v;
    return *this;
  }

  // Multiplies by the one reciprocal 1/s (s = 0 gives non-finite components).
  CVect3& operator/=(float s);
  CVect3& operator*=(float s);

  constexpr float LengthSquared() const { return x * x + y * y + z * z; }

  // Scales the vector to `length` and returns true; a vector of length exactly 0 is left as it is
  // and gives false. Pass 1.0 for a unit vector.
  bool Normalize(float length);

  // Component i: 0 x, 1 y, 2 z; any other index is a caller bug.
  float& operator[](unsigned char i);
  float operator[](unsigned char i) const;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Defined here: the mesh, wake and frame loops call them for every vertex and face.
constexpr CVect3 operator*(const CVect3& v, float s) { return CVect3(v.x * s, v.y * s, v.z * s); }
constexpr CVect3 operator*(float s, const CVect3& v) { return v * s; }
constexpr CVect3 operator-(const CVect3& a, const CVect3& b) { return CVect3(a.x - b.x, a.y - b.y, a.z - b.z); }
constexpr CVect3 operator+(const CVect3& a, const CVect3& b) { return CVect3(a.x + b.x, a.y + b.y, a.z + b.z); }

constexpr float DotProduct(const CVect3& a, const CVect3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: CrossProduct(x axis, y axis) is the z axis.
constexpr CVect3 CrossProduct(const CVect3& a, const CVect3& b) {
  return CVect3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

}  // namespace framework
