// The fleet races' figures beside their goals: reads the "boat" and "race" lines that
// FleetRaceWatch::Write left in each race's log and sums them by the races' laps.
#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fleet_bench {

// Turns race logs into records and prints their totals with a verdict beside each goal. ReadRaces
// collects boat records until the race line that closes them, and PrintSummary walks the resulting
// races once to gather counts, lists of times and longest values, then prints. PrintSummary does
// not check the races' own lap counts, so the caller must pass races of one lap count. A negative
// time or reason means that it did not happen, and Median returns -1 in the same sense.
struct BoatLine {
  std::string name;
  bool piloted = false;
  double start = -1.0;
  double finish = -1.0;
  int out = -1;
  double turn = 0.0;
  double stopped = 0.0;
  double atPassedMark = 0.0;
  std::map<std::string, int> penalties;
};

struct RaceLine {
  std::string seeds;
  int laps = 0;
  bool ended = false;
  std::vector<BoatLine> boats;
};

// The races of one log; a race whose line is missing (it did not run to its end) is left out.
inline std::vector<RaceLine> ReadRaces(const std::string& path) {
  std::vector<RaceLine> races;
  // Boats wait here until a race line takes them; those still waiting at the end of the log are
  // dropped.
  std::vector<BoatLine> boats;
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream line(text);
    std::string word;
    line >> word;
    if (word == "boat") {
      BoatLine b;
      int piloted = 0;
      // Each label is read into word and discarded, so values are matched by position alone and
      // the order must stay the writer's.
      line >> b.name >> word >> piloted >> word >> b.start >> word >> b.finish >> word >> b.out >> word >> b.turn >>
          word >> b.stopped >> word >> b.atPassedMark;
      b.piloted = piloted != 0;
      // The line ends in pairs of label and count. The key is the text after the first colon, or
      // the whole label without one, since npos + 1 wraps to 0. Repeated keys add up.
      int count = 0;
      while (line >> word >> count) b.penalties[word.substr(word.find(':') + 1)] += count;
      boats.push_back(b);
    } else if (word == "race") {
      RaceLine r;
      int ended = 0;
      line >> r.seeds >> word >> r.laps >> word >> ended;
      r.ended = ended != 0;
      r.boats = std::move(boats);
      // A moved-from vector has no guaranteed content, so it is emptied before the next race's
      // boats.
      boats.clear();
      races.push_back(std::move(r));
    }
  }
  return races;
}

// Takes a copy, so sorting leaves the caller's order alone. For 10, 20, 40, 70 it gives (20 + 40)
// / 2 = 30.
inline double Median(std::vector<double> values) {
  if (values.empty()) return -1.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

inline const char* Met(bool met) { return met ? "met" : "NOT MET"; }

// The longest value so far, with where it was.
struct Longest {
  double value = 0.0;
  std::string where;
  void Keep(double v, const std::string& at) {
    // On a tie the first place stays, and where remains empty if no value exceeds 0.
    if (v <= value) return;
    value = v;
    where = at;
  }
};

// The figures of the races of one lap count, with their goals.
inline void PrintSummary(int laps, const std::vector<RaceLine>& races) {
  int boats = 0;
  int finished = 0;
  int ended = 0;
  int lateMinute = 0;
  int neverStarted = 0;
  std::vector<double> winners;
  std::vector<double> lasts;
  std::vector<double> starts;
  std::map<std::string, int> causes;
  std::map<int, int> outs;
  Longest turn;
  Longest stopped;
  Longest atMark;
  for (const RaceLine& r : races) {
    ended += r.ended ? 1 : 0;
    double winner = -1.0;
    double last = -1.0;
    for (const BoatLine& b : r.boats) {
      // Boats not computer-steered count in none of the boat figures, so the winner below is the
      // first computer-steered finisher.
      if (!b.piloted) continue;
      ++boats;
      for (const auto& [cause, count] : b.penalties) causes[cause] += count;
      // A boat that has both a reason and a finish time counts as finished only.
      if (b.out >= 0 && b.finish < 0.0) ++outs[b.out];
      if (b.start >= 0.0) {
        starts.push_back(b.start);
        lateMinute += b.start > 60.0 ? 1 : 0;
      } else {
        ++neverStarted;
      }
      const std::string where = r.seeds + " " + b.name;
      turn.Keep(b.turn, where);
      stopped.Keep(b.stopped, where);
      atMark.Keep(b.atPassedMark, where);
      // Placed after the longest values, so boats that never finish still count in those.
      if (b.finish < 0.0) continue;
      ++finished;
      // The first finish replaces the -1, which std::min would otherwise keep. Finishes of 410,
      // 395 and 520 give winner 395 and last 520.
      winner = winner < 0.0 ? b.finish : std::min(winner, b.finish);
      last = std::max(last, b.finish);
    }
    if (winner >= 0.0) winners.push_back(winner);
    if (last >= 0.0) lasts.push_back(last);
  }
  const double share = boats > 0 ? 100.0 * finished / boats : 0.0;
  const double shareGoal = laps == 1 ? 95.0 : 90.0;
  const double winner = Median(winners);
  const double last = Median(lasts);
  const double startDelay = Median(starts);
  std::printf("== %d lap%s: %zu races, %d computer-steered boats\n", laps, laps == 1 ? "" : "s", races.size(), boats);
  std::printf("computer boats that finish          %d of %d (%.1f %%)   goal >= %.0f %%: %s\n", finished, boats, share,
              shareGoal, Met(share >= shareGoal));
  std::printf("races where each finished or is out %d of %zu   goal all: %s\n", ended, races.size(),
              Met(ended == static_cast<int>(races.size())));
  std::printf("winner after the signal             median %.0f s (%.0f-%.0f)\n", winner,
              winners.empty() ? -1.0 : *std::min_element(winners.begin(), winners.end()),
              winners.empty() ? -1.0 : *std::max_element(winners.begin(), winners.end()));
  // This compares two medians, not each race's own ratio: 400 and 580 give 1.45, which meets the
  // goal. Without finishers it prints 0.00 and NOT MET.
  std::printf("last finisher after the signal      median %.0f s, %.2f x the winner's   goal <= 1.5: %s\n", last,
              winner > 0.0 ? last / winner : 0.0, Met(winner > 0.0 && last <= 1.5 * winner));
  std::printf("start after the signal              median %.1f s; %d boats over 60 s late, %d never started   goal "
              "<= 10 s: %s\n",
              startDelay, lateMinute, neverStarted, Met(startDelay >= 0.0 && startDelay <= 10.0));
  std::printf("penalties by cause                 ");
  int penalties = 0;
  for (const auto& [cause, count] : causes) {
    std::printf(" %s %d", cause.c_str(), count);
    penalties += count;
  }
  std::printf(" (all %d)\n", penalties);
  std::printf("boats put out by reason            ");
  for (const auto& [reason, count] : outs) std::printf(" %d: %d", reason, count);
  std::printf("\n");
  std::printf("longest penalty turn                %.0f s (%s)\n", turn.value, turn.where.c_str());
  std::printf("longest spell under 1 kn            %.0f s (%s)\n", stopped.value, stopped.where.c_str());
  std::printf("longest within 2 L of a passed mark %.0f s (%s)   goal <= 60 s: %s\n", atMark.value,
              atMark.where.c_str(), Met(atMark.value <= 60.0));
}

}  // namespace fleet_bench
