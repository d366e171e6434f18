// CompositeContent: the composite scene files of the generated folder: the race site's scene and
// fly-bys in its own base, the menu camera's scene and the sounds' scene in the default base.
#pragma once

#include <filesystem>
#include <string>

namespace basegen {

// The composites a race load names.
inline constexpr char kSiteComposite[] = "Auckland2";
inline constexpr char kFlybyFrench[] = "Flyby_fr";
inline constexpr char kFlybyEnglish[] = "Flyby_uk";
inline constexpr char kTimeTrialFrench[] = "Auckland2_fr";
inline constexpr char kTimeTrialEnglish[] = "Auckland2_uk";
inline constexpr char kMenuComposite[] = "camera";
inline constexpr char kSoundComposite[] = "Sound";
// The boats' message category, which the rock's trigger watches.
inline constexpr int kBoatCategory = 3;

// Writes, each through the game's own scene writer with the base that loads it open (objects in
// that base's folders, ids in its main.cat):
// - kSiteBase/composite/Auckland2.qrn: the sea "Mer" on the model "mer" with its surface behaviour
//   (amplitude 1, the default colours) and a floating buoy "Bouee" colliding as an obstacle (kind
//   0, its box "Bouee boite" on its first child frame), the scenery "soleil" (its
//   sheet facing the origin), "Ciel", "Ile" and "Rocher" on the site's models, the lights
//   "Lumiere soleil" (directional) and "Lumiere ambiante" (ambient), and under "Rocher" a box
//   "Zone rocher" whose bounding-box behaviour sends EMSG_SOUND_EVENT to the sound "Alerte" beside
//   it when a boat enters; then the site's weather (AddSiteWeather of WeatherContent.h: "Meteo"
//   with its gust "Risee", the box "Zone derive", "Courant");
// - kSiteBase/composite/Flyby_fr.qrn and Flyby_uk.qrn: the camera "flyby" (fov 0.9) looking at the
//   start area;
// - kSiteBase/composite/fleet.qrn and matchrace.qrn: the rules composites, one course each with its
//   marks' buoys (FillCourse of CourseContent.h);
// - kSiteBase/composite/Auckland2_fr.qrn and Auckland2_uk.qrn: the time trial's composites (a time
//   trial loads neither a rules composite nor a fly-by): the site as in Auckland2.qrn with the
//   fleet course of its own, sailed for one lap;
// - base/composite/camera.qrn: the menu camera and lights; base/composite/Sound.qrn: a frame
//   "Sons" with one child frame per sound;
// - base/composite/Next_Goal.qrn, Fleche_Sens.qrn, Fleche_Vent.qrn and StartLine.qrn: the race
//   indicators, each a scenery object on its model ("next_goal", "fleche_sens", "fleche_vent",
//   "startline"), which the game finds by the composite's name without case.
// `game` holds the complete default base and the site base with its models. False with the reason
// in `error` at the first failure.
bool WriteCompositeContent(const std::filesystem::path& game, std::string* error);

}  // namespace basegen
