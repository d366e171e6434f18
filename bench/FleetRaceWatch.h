// What the referee shows of every boat of a race, frame by frame: each boat's start and finish after
// the signal, its penalties by cause, the reason it was put out, its longest penalty turn, its
// longest spell under 1 knot and the longest time it spent within two lengths of a mark it had
// already passed. Fed by the rules frame (FleetRaceWatch::AfterRulesFrame), written out as one
// "boat" line per boat and one "race" line (FleetRaceWatch::Write) that bench/FleetSummary.h reads.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/math/PlaneGeometry.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/time/GameClock.h"
#include "race/CPartie.h"
#include "race/ai/CIAPilot.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFPenalty.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/boat/CBateau.h"
#include "simulation/collision/CCollision.h"
#include "simulation/collision/CCollisionManager.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

namespace fleet_bench {

// Under this speed (knots) a racing boat has stopped; within this many lengths of a mark it is at
// the mark.
inline constexpr float kStoppedKnots = 1.0f;
inline constexpr float kAtMarkLengths = 2.0f;

// The cause of a penalty: the start line, a mark, or a boat touched: the rule that gave the other
// boat right of way, right of way gained too shortly before the contact, or neither (the helm).
inline std::string PenaltyCause(int kind, int rule, bool mark, bool grace) {
  if (kind == CISAFPenalty::kStartLine) return "start-line";
  if (mark) return "mark";
  if (grace) return "right-of-way-just-gained";
  switch (rule) {
    case 10: return "port-starboard";
    case 11: return "windward-leeward";
    case 12: return "clear-astern";
    case 13: return "tacking";
    case 17: return "proper-course";
    case 18: return "mark-room";
    case 20: return "boat-turning-penalty";
    case 30: return "boat-with-start-penalty";
    default: return "helm";
  }
}

struct BoatWatch {
  CBateau* boat = nullptr;
  std::string name;
  bool piloted = false;
  // Seconds after the signal; -1 none.
  double start = -1.0;
  double finish = -1.0;
  // The first out reason seen; -1 never out.
  int out = -1;
  std::map<std::string, int> penalties;
  double longestTurn = 0.0;
  double longestStopped = 0.0;
  double longestAtPassedMark = 0.0;
  // The race time (s) a spell began; -1 none.
  double turningSince = -1.0;
  double stoppedSince = -1.0;
  int nextMark = -1;
  // By mark number: passed (beyond it along its leg, or rounded), and the time spent within two
  // lengths of it since.
  std::map<int, bool> passed;
  std::map<int, double> atPassedMark;
};

class FleetRaceWatch {
 public:
  // With a period (s), every boat's place and state is traced to `out` that often.
  explicit FleetRaceWatch(double tracePeriod = 0.0, std::FILE* trace = nullptr)
      : m_tracePeriod(tracePeriod), m_trace(trace) {}

  // After every rules frame that ran.
  void AfterRulesFrame(CISAFRuleManager& rules, const CPartie* session) {
    const CParcours* course = CParcours::GetCurrent();
    if (session == nullptr || course == nullptr) return;
    const double now = session->GetElapsedRaceTime() / 1000.0;
    const double dt = m_lastTime >= 0.0 ? now - m_lastTime : 0.0;
    m_lastTime = now;
    if (m_signal < 0.0 && course->IsStarted()) {
      m_signal = now;
      if (Tracing()) TraceSignal(*course, now);
    }
    const bool trace = Tracing() && now >= m_nextTrace;
    if (trace) m_nextTrace = now + m_tracePeriod;
    for (int i = 0; i < rules.GetCacheCount(); ++i) {
      CISAFDataCache& cache = *rules.GetCache(i);
      if (cache.GetBoat() == nullptr) continue;
      Watch(rules, *course, cache, Find(*cache.GetBoat()), now, dt);
      if (trace) Trace(*course, cache, now);
    }
  }

  // The race's lines: one per boat, then the race's own ("ended": every computer-steered boat
  // finished or out).
  void Write(std::FILE* out, const std::string& seeds, int laps, int frames) const {
    bool ended = true;
    for (const BoatWatch& b : m_boats) {
      std::fprintf(out, "boat %s piloted %d start %.1f finish %.1f out %d turn %.1f stopped %.1f at-passed-mark %.1f",
                   b.name.c_str(), b.piloted ? 1 : 0, b.start, b.finish, b.out, b.longestTurn, b.longestStopped,
                   b.longestAtPassedMark);
      for (const auto& [cause, count] : b.penalties) std::fprintf(out, " penalty:%s %d", cause.c_str(), count);
      std::fputc('\n', out);
      if (b.piloted && b.finish < 0.0 && b.out < 0) ended = false;
    }
    std::fprintf(out, "race %s laps %d ended %d frames %d\n", seeds.c_str(), laps, ended ? 1 : 0, frames);
  }

  const std::vector<BoatWatch>& Boats() const { return m_boats; }

 private:
  BoatWatch& Find(CBateau& boat) {
    for (BoatWatch& b : m_boats) {
      if (b.boat == &boat) return b;
    }
    BoatWatch b;
    b.boat = &boat;
    b.name = boat.GetDisplayName();
    b.piloted = boat.FindBehaviour(CBhvIA::ClassRecord()->classId) != nullptr;
    m_boats.push_back(b);
    return m_boats.back();
  }

  void Watch(CISAFRuleManager& rules, const CParcours& course, CISAFDataCache& cache, BoatWatch& b, double now,
             double dt) {
    const double sinceSignal = m_signal >= 0.0 ? now - m_signal : -1.0;
    if (cache.IsStartRecorded() && b.start < 0.0) b.start = sinceSignal;
    if (cache.GetFinishingRank() > 0 && b.finish < 0.0) b.finish = sinceSignal;
    if (cache.IsOut() && b.out < 0) b.out = cache.GetOutReason();
    if (cache.WasPenaltyAdded() && cache.CountPenalties() > 0) {
      const std::string cause = Cause(rules, cache, *cache.GetPenalty(cache.CountPenalties() - 1));
      ++b.penalties[cause];
      if (Tracing()) std::fprintf(m_trace, "penalty %.1f %s %s\n", now, b.name.c_str(), cause.c_str());
    }
    const bool racing = m_signal >= 0.0 && cache.IsRacing();
    bool turning = false;
    for (int i = 0; i < cache.CountPenalties(); ++i) {
      const CISAFPenalty* p = cache.GetPenalty(i);
      turning = turning || (p->IsTurnPenalty() && p->turning);
    }
    Spell(turning && cache.IsRacing(), now, &b.turningSince, &b.longestTurn);
    Spell(racing && std::fabs(cache.GetSpeed()) < kStoppedKnots, now, &b.stoppedSince, &b.longestStopped);
    if (racing) WatchMarks(course, cache, b, dt);
  }

  // A spell of `on` that began at *since; the longest kept.
  static void Spell(bool on, double now, double* since, double* longest) {
    if (!on) {
      *since = -1.0;
      return;
    }
    if (*since < 0.0) *since = now;
    *longest = std::max(*longest, now - *since);
  }

  void WatchMarks(const CParcours& course, CISAFDataCache& cache, BoatWatch& b, double dt) {
    const int next = cache.GetNextMarkNumber();
    if (next != b.nextMark) {
      if (b.nextMark > 0) b.passed[b.nextMark] = true;
      b.passed[next] = false;
      b.atPassedMark[next] = 0.0;
      b.nextMark = next;
    }
    const framework::CVect3 bow = cache.GetBowPoint();
    const framework::CVect3 stern = cache.GetSternPoint();
    const float length = cache.GetBoatLength();
    if (const CEltParcours* mark = course.GetMark(next); mark != nullptr && !b.passed[next]) {
      const framework::CVect3 m = mark->GetPosition();
      const framework::CVect3 from = LegStart(course, cache, next);
      const framework::CVect3 leg = m - from;
      const framework::CVect3 toMark = m - cache.GetPosition();
      b.passed[next] = leg.x * toMark.x + leg.z * toMark.z < 0.0f && HullDistance(bow, stern, m) <= kAtMarkLengths * length;
    }
    for (auto& [number, passed] : b.passed) {
      const CEltParcours* mark = course.GetMark(number);
      if (!passed || mark == nullptr || HullDistance(bow, stern, mark->GetPosition()) > kAtMarkLengths * length) continue;
      double& at = b.atPassedMark[number];
      at += dt;
      b.longestAtPassedMark = std::max(b.longestAtPassedMark, at);
    }
  }

  // Where the leg to the mark begins: the previous mark, or on the first lap's first leg the start
  // line's middle.
  static framework::CVect3 LegStart(const CParcours& course, const CISAFDataCache& cache, int mark) {
    const CEltParcours* previous = course.GetPreviousMark(mark);
    if (previous == nullptr && cache.GetLapsDone() > 0) previous = course.GetPreviousMark(1 << 30);
    if (previous != nullptr) return previous->GetPosition();
    CEltParcours* end0 = nullptr;
    CEltParcours* end1 = nullptr;
    if (!course.FindStartMarks(&end0, &end1)) return framework::CVect3();
    return (end0->GetPosition() + end1->GetPosition()) * 0.5f;
  }

  static float HullDistance(const framework::CVect3& bow, const framework::CVect3& stern, const framework::CVect3& p) {
    const framework::CVect2 point(p.x, p.z);
    return framework::SegmentDistance2D({bow.x, bow.z}, {stern.x, stern.z}, point, point);
  }

  // One boat's line of the trace: race time, name, place, heading (degrees), speed (knots), pilot
  // state, next mark, its rounding counter and the boat's sector there, laps, finish state,
  // pending penalties (kind and whether turning), out.
  void Trace(const CParcours& course, CISAFDataCache& cache, double now) const {
    const framework::CVect3 p = cache.GetPosition();
    int sector = -1;
    course.GetMarkSector(cache.GetNextMarkNumber(), &p, &sector, cache.GetLapsDone() == 0);
    const CIAPilot* pilot = FindPilot(cache.GetBoat());
    std::fprintf(m_trace, "trace %.1f %s x %.0f z %.0f h %.0f v %.1f state %d mark %d count %d sector %d laps %d fin %d",
                 now, cache.GetBoat()->GetDisplayName().c_str(), p.x, p.z,
                 cache.GetBoat()->GetHeading() * 57.29578f, cache.GetSpeed(), pilot != nullptr ? pilot->GetState() : -1,
                 cache.GetNextMarkNumber(), cache.GetRoundingCounter(), sector, cache.GetLapsDone(),
                 cache.GetFinishState());
    for (int i = 0; i < cache.CountPenalties(); ++i) {
      std::fprintf(m_trace, " pen %d%s", cache.GetPenalty(i)->kind, cache.GetPenalty(i)->turning ? "t" : "");
    }
    std::fprintf(m_trace, "%s\n", cache.IsOut() ? " out" : "");
  }

  bool Tracing() const { return m_trace != nullptr && m_tracePeriod > 0.0; }

  // The signal's time, the start line's ends and the marks' places, for reading the trace.
  void TraceSignal(const CParcours& course, double now) const {
    CEltParcours* end0 = nullptr;
    CEltParcours* end1 = nullptr;
    if (!course.FindStartMarks(&end0, &end1)) return;
    const framework::CVect3 a = end0->GetPosition();
    const framework::CVect3 b = end1->GetPosition();
    std::fprintf(m_trace, "signal %.1f line %.1f %.1f %.1f %.1f", now, a.x, a.z, b.x, b.z);
    for (int number = 1; number <= course.GetMarkCount(); ++number) {
      if (const CEltParcours* mark = course.GetMark(number)) {
        std::fprintf(m_trace, " mark %d %.1f %.1f", number, mark->GetPosition().x, mark->GetPosition().z);
      }
    }
    std::fputc('\n', m_trace);
  }

  // The penalty just given: the contact begun this frame with the penalised boat tells its cause.
  static std::string Cause(CISAFRuleManager& rules, CISAFDataCache& penalised, const CISAFPenalty& penalty) {
    CCollisionManager* collisions = CCollisionManager::Instance();
    if (penalty.kind == CISAFPenalty::kStartLine || collisions == nullptr) return PenaltyCause(penalty.kind, 0, false, false);
    const auto now = static_cast<std::int32_t>(framework::TheGameClock().GameTime);
    const CGrowArray<CCollision*>& records = collisions->GetRecords();
    for (int i = records.GetCount() - 1; i >= 0; --i) {
      const CCollision* r = records[i];
      const CObjQRN* own = penalised.GetHost();
      if (r->startTime != now || (r->first != own && r->second != own)) continue;
      CObjQRN* other = r->first == own ? r->second : r->first;
      CISAFDataCache* o = rules.FindBoatCache(other);
      if (o == nullptr) return PenaltyCause(penalty.kind, 0, true, false);
      int code = 0;
      if (penalised.GetRightOfWay(o, &code, nullptr)) return PenaltyCause(penalty.kind, code, false, true);
      o->GetRightOfWay(&penalised, &code, nullptr);
      return PenaltyCause(penalty.kind, code, false, false);
    }
    return "unknown";
  }

  std::vector<BoatWatch> m_boats;
  double m_signal = -1.0;
  double m_lastTime = -1.0;
  double m_tracePeriod;
  std::FILE* m_trace;
  double m_nextTrace = 0.0;
};

}  // namespace fleet_bench
