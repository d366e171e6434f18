// SceneContent: scene content of the generated base: the menu camera and the default lights, saved as object
// files for the composites to name.
#pragma once

#include <filesystem>
#include <string>

namespace basegen {

// The menu camera's lens: near and far distances (metres) and field of view (radians).
inline constexpr char kMenuCameraName[] = "CameraMenu";
inline constexpr float kMenuCameraNear = 0.5f;
inline constexpr float kMenuCameraFar = 20000.0f;
inline constexpr float kMenuCameraFov = 0.9f;
// The default lights: an ambient and an omnidirectional one, white, range 300, multiplier 1.
inline constexpr char kAmbientLightName[] = "Ambient 1";
inline constexpr char kOmniLightName[] = "Omni 1";

// Saves the camera "CameraMenu" into base/atom/camera/ and the lights "Ambient 1" and "Omni 1"
// into base/atom/light/ through the game's archive manager, indexed in main.cat. `game` holds
// "base/" with those folders and main.cat. False with the reason in `error` at the first failure.
bool WriteSceneContent(const std::filesystem::path& game, std::string* error);

}  // namespace basegen
