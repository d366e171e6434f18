// CDiagApiKRO: the chooser's "Modes" page, which picks the 3-D interface whose pages the sheet
// shows.
#pragma once

#include <cstdint>

#include "platform/ui/PropertyPage.h"

namespace display_config {

// Interface values, as bits of the available ones: 1 the Direct3D pair (full-screen and windowed
// objects), 2 one Direct3D object, 4 Glide, 8 OpenGL.
inline constexpr uint8_t kInterfaceDirect3DPair = 1;
inline constexpr uint8_t kInterfaceDirect3D = 2;
inline constexpr uint8_t kInterfaceGlide = 4;
inline constexpr uint8_t kInterfaceOpenGL = 8;

// "Direct 3D" stands for both Direct3D values; a radio is enabled only for an available interface.
class CDiagApiKRO final : public platform::ui::PropertyPage {
 public:
  CDiagApiKRO(uint8_t available, uint8_t chosen);

  // Checks the chosen interface's radio and enables the available ones.
  void OnInitDialog() override;
  uint8_t Chosen() const { return m_chosen; }

 private:
  // Another interface's radio chooses it (Direct3D: the single object when available, else the
  // pair); the chosen one's does nothing.
  void OnClicked(int id) override;

  uint8_t m_available;
  uint8_t m_chosen;
};

}  // namespace display_config
