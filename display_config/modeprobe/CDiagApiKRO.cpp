// CDiagApiKRO: the Modes page's radios.
#include "display_config/modeprobe/CDiagApiKRO.h"

#include "display_config/modeprobe/ChooserTemplates.h"

namespace display_config {

namespace {

// Translates between interface bits and three radios: the chosen value decides which radio is
// checked when the page opens, the available bits which are enabled, and a click turns a radio
// back into one value.
constexpr uint8_t kAnyDirect3D = kInterfaceDirect3DPair | kInterfaceDirect3D;

int RadioOf(uint8_t value) {
  if ((value & kAnyDirect3D) != 0) return kIdDirect3D;
  return value == kInterfaceGlide ? kIdGlide : kIdOpenGL;
}

}  // namespace

CDiagApiKRO::CDiagApiKRO(uint8_t available, uint8_t chosen)
    : PropertyPage(ModesTemplate()), m_available(available), m_chosen(chosen) {}

void CDiagApiKRO::OnInitDialog() {
  if (m_chosen != 0) Controls().CheckRadio(RadioOf(m_chosen));
  Controls()[kIdDirect3D].enabled = (m_available & kAnyDirect3D) != 0;
  Controls()[kIdGlide].enabled = (m_available & kInterfaceGlide) != 0;
  Controls()[kIdOpenGL].enabled = (m_available & kInterfaceOpenGL) != 0;
}

void CDiagApiKRO::OnClicked(int id) {
  // Both Direct3D values share a radio, so a click on it while the pair (1) is chosen must not
  // switch to the single object (2).
  if (m_chosen != 0 && RadioOf(m_chosen) == id) return;
  switch (id) {
    case kIdDirect3D:
      m_chosen = (m_available & kInterfaceDirect3D) != 0 ? kInterfaceDirect3D : kInterfaceDirect3DPair;
      return;
    case kIdGlide: m_chosen = kInterfaceGlide; return;
    case kIdOpenGL: m_chosen = kInterfaceOpenGL; return;
    default: return;
  }
}

}  // namespace display_config
