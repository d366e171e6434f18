// CQuads2D: the list of textured, coloured 2-D quads an overlay builds and the render device draws
// in one call (RenderQuads2D) on top of the scene.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine3d/overlay2d/CVertex2D.h"
#include "framework/nod/CNod.h"

class CTexRAM;

// One quad as the owner fills it. Corners 0 and 3 share a row edge (their x give the centre x),
// corners 0 and 1 share a column edge (their y give the centre y).
struct CQuad2D {
  std::array<CVertex2D, 4> corners{};
  CTexRAM* texture = nullptr;  // bound for the quad; not owned, no reference
  std::uint8_t visible = 0;    // the device skips a quad with 0
  float offsetX = 0.0f;        // added to every corner (screen fractions)
  float offsetY = 0.0f;
  float centreX = 0.0f;  // set by AddQuad
  float centreY = 0.0f;
  float rotation = 0.0f;  // radians about the centre; 0 = none
  float scale = 1.0f;     // about the centre; 1 = none
};

// Corners are in screen fractions (0 to 1 across and down); the device maps them to pixels of the
// 800 x 600 logical screen as origin + factor x (corner + offset). The array grows by 16 quads.
// No persistence. The owner clears the list and adds its quads again whenever its picture changes.
class CQuads2D : public CNod {
 public:
  static constexpr std::uint32_t kGrowth = 16;
  static constexpr float kDefaultFactorX = 799.99f;
  static constexpr float kDefaultFactorY = 599.99f;

  CQuads2D();
  ~CQuads2D() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Appends a copy made visible, with its centre computed. False when the array cannot grow (the
  // list is unchanged).
  bool AddQuad(const CQuad2D& quad);
  // Frees the array and restores every default.
  void Clear();

  std::span<CQuad2D> GetQuads() { return {m_quads.get(), m_count}; }
  std::span<const CQuad2D> GetQuads() const { return {m_quads.get(), m_count}; }
  std::uint32_t GetCount() const { return m_count; }
  std::uint32_t GetCapacity() const { return m_capacity; }
  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  float GetOriginX() const { return m_originX; }
  float GetOriginY() const { return m_originY; }
  void SetOrigin(float x, float y) {
    m_originX = x;
    m_originY = y;
  }
  float GetFactorX() const { return m_factorX; }
  float GetFactorY() const { return m_factorY; }
  void SetFactors(float x, float y) {
    m_factorX = x;
    m_factorY = y;
  }

 private:
  std::unique_ptr<CQuad2D[]> m_quads;
  std::uint32_t m_count = 0;
  std::uint32_t m_capacity = 0;
  bool m_enabled = true;
  float m_originX = 0.0f;
  float m_originY = 0.0f;
  float m_factorX = kDefaultFactorX;
  float m_factorY = kDefaultFactorY;
};
