// RaceTraceFile: reading the race trace a game writes under QUARNEL_RACE_TRACE: per race second,
// one line per boat, of "key=value" words (race, fresh, length, net, own, x, z, heading, speed,
// rudder, quit, capsized, out, finished, penalties, place, leap, back), one per chat line (race, chat),
// and one of the longest frame and the menu page shown (race, frame, page).
#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// One boat in one race second.
struct TracedBoat {
  std::map<std::string, double> values;
  double operator[](const std::string& key) const {
    const auto found = values.find(key);
    return found == values.end() ? std::nan("") : found->second;
  }
  int Net() const { return static_cast<int>((*this)["net"]); }
};

// The boats of one race second, as one game wrote them.
struct TracedSecond {
  int race = 0;  // ms
  bool fresh = false;
  std::vector<TracedBoat> boats;
  std::vector<std::string> chat;  // blanks written "_"
  double longestFrame = 0.0;      // wall-clock ms
  std::string page;               // "-" for none
  const TracedBoat* Find(int net) const {
    for (const TracedBoat& boat : boats) {
      if (boat.Net() == net) return &boat;
    }
    return nullptr;
  }
};

// The seconds the file holds whole, by race second: a second's lines reach the file together, and
// only the last line may be cut short.
inline std::map<int, TracedSecond> ReadRaceTrace(const std::filesystem::path& file) {
  std::map<int, TracedSecond> seconds;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line) && !in.eof()) {
    std::istringstream words(line);
    TracedBoat boat;
    std::optional<std::string> chat;
    std::optional<std::string> page;
    std::string word;
    while (words >> word) {
      const std::size_t equals = word.find('=');
      if (equals == std::string::npos) continue;
      const std::string key = word.substr(0, equals);
      if (key == "chat") {
        chat = word.substr(equals + 1);
      } else if (key == "page") {
        page = word.substr(equals + 1);
      } else {
        // A value that is no number reads as NaN, which no check takes.
        const std::string value = word.substr(equals + 1);
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        boat.values[key] = end != value.c_str() && *end == '\0' ? number : std::nan("");
      }
    }
    if (!std::isfinite(boat["race"])) continue;
    const int race = static_cast<int>(boat["race"]);
    TracedSecond& second = seconds[race / 1000];
    second.race = race;
    if (chat) {
      second.chat.push_back(*chat);
      continue;
    }
    if (page) {
      second.page = *page;
      second.longestFrame = boat["frame"];
      continue;
    }
    second.fresh = boat["fresh"] == 1.0;
    second.boats.push_back(boat);
  }
  return seconds;
}

// The turn from heading a to heading b (radians), in (-pi, pi].
inline double HeadingChange(double a, double b) {
  double turn = std::remainder(b - a, 2.0 * std::numbers::pi);
  return turn == -std::numbers::pi ? std::numbers::pi : turn;
}

}  // namespace test_support
