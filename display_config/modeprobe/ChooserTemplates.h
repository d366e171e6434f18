// ChooserTemplates: the pages of the chooser's property sheet as templates (dialogs 202 to 207),
// with the ids of their controls.
#pragma once

#include "platform/ui/DialogTemplate.h"

namespace display_config {

// Control ids, shared by the pages that have the control.
inline constexpr int kIdModeList = 1002;  // "Full screen": display modes
inline constexpr int kIdDeviceGroup = 1004;
inline constexpr int kIdTest = 1006;
inline constexpr int kIdDeviceList = 1008;  // DirectDraw devices
inline constexpr int kIdDriverList = 1009;  // Direct3D drivers
inline constexpr int kIdDriverGroup = 1010;
inline constexpr int kIdModesGroup = 1011;
inline constexpr int kIdOptionList = 1018;  // render options
inline constexpr int kIdCardGroup = 1019;
inline constexpr int kIdRenderGroup = 1021;
inline constexpr int kIdSoftware = 1022;
inline constexpr int kIdAccelerated = 1023;
inline constexpr int kIdDisplayGroup = 1025;
inline constexpr int kIdWindowed = 1026;
inline constexpr int kIdFullScreen = 1027;
inline constexpr int kIdSizeSlider = 1029;
inline constexpr int kIdSizeText = 1030;
inline constexpr int kIdSizeList = 1031;  // full-screen modes or sizes
inline constexpr int kIdDirect3D = 1035;
inline constexpr int kIdGlide = 1036;
inline constexpr int kIdOpenGL = 1037;
inline constexpr int kIdLibraryGroup = 1038;

// The Test button's text while a test can run.
inline constexpr std::string_view kTestLabel = "Test";

// Every page is 247 x 236 dialog units.
const platform::ui::PageTemplate& ModesTemplate();       // 205 "Modes"
const platform::ui::PageTemplate& WindowedTemplate();    // 202 "Windowed"
const platform::ui::PageTemplate& FullScreenTemplate();  // 203 "Full screen"
const platform::ui::PageTemplate& Direct3DTemplate();    // 204 "Gfx - Direct 3D"
const platform::ui::PageTemplate& GlideTemplate();       // 206 "Gfx - Glide"
const platform::ui::PageTemplate& OpenGLTemplate();      // 207 "Gfx - OpenGL"

}  // namespace display_config
