// BoatComposites: the four composites of every boat class in a level base: "<c>Player", "<c>",
// "<c>IA" and "<c>Ghost", each a scene holding the boat with its ship movement, floating,
// collision, rules feed (not the ghost's) and wake, crew, sails, hull box and bow foam in the order
// the game's readers walk them; the player's adds its cameras, linked to the boat's frame.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace basegen {

// The computer pilots' tuning of a level base, as the "<c>IA" composites' AI behaviour carries it:
// the angle margin (degrees, param1), the start timing (seconds, param4) and the spinnaker margin
// (boat lengths, param2); param3 stays 0.
struct PilotTuning {
  std::string_view level;
  int angleMargin;
  int startTiming;
  int spinnakerMargin;
};
inline constexpr std::array<PilotTuning, 3> kPilotTunings{
    {{"Expert", 0, 0, 1}, {"Intermediate", 3, 5, 2}, {"Arcade", 8, 10, 3}}};
// The tuning of that level; null when there is none.
const PilotTuning* FindPilotTuning(std::string_view level);

// Frame names below the boat's frame, in order.
inline constexpr char kCrewFrame[] = "Equipage";
inline constexpr char kMainsailFrame[] = "Grand-voile";
inline constexpr char kMainsailBoxFrame[] = "Boite grand-voile";
inline constexpr char kGenoaFrame[] = "Genois";
inline constexpr char kSpinnakerFrame[] = "Spi";
inline constexpr char kHullBoxFrame[] = "Coque";
inline constexpr char kFoamFrame[] = "Ecume";
// Crew members' frames are this prefix and their number from 1.
inline constexpr char kMemberFramePrefix[] = "Equipier ";
// The player composite's cameras are this prefix and their number, 1 to kBoatCameras.
inline constexpr char kCameraFramePrefix[] = "Camera ";
inline constexpr int kBoatCameras = 5;

// Writes, through the game's scene writer, the composites of every boat class into the open
// base's composite/ folder and their objects into its category folders (indexed in its
// main.cat). Each holds a top-level frame "<c>" with the boat "<c>" (drawn with its hull model,
// textured "<c>_coque_00", with in this order its ship movement, its floating over the hull's
// length, its collision as a boat, its rules feed and its wake; the ghost, moved by its replay,
// neither collides nor is followed by the rules) and, below it in this order, the
// crew "<c>_equipage" with its members "<c>_equipier_<n>" (posture slots 0-9, no graphics of
// their own), the sails "<c>_GV" (type 3, with the mainsail box below it), "<c>_genois" (type 1)
// and "<c>_spi" (type 2), each with its cloth animation, the hull box and the bow foam
// (scenery "ecume" textured "ecume", with its foam behaviour). The player composite adds the
// top-level cameras "Camera 1" to "Camera 5" (near 0.5, far 20000, fov 0.9), whose ids are the
// lowest of the composite in that order, and on the boat's frame one linked-camera behaviour per
// camera: chase, high, side, bow and masthead; the computer-steered one gives its boat an AI
// behaviour after the others, with the level's pilot tuning. The base's models and textures must
// be written, the object factory installed. False with the reason (also for a level without a
// tuning).
bool WriteBoatComposites(std::string_view level, std::string* error);

}  // namespace basegen
