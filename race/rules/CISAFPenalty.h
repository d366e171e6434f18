// CISAFPenalty: one penalty of one boat: its kind, when it was given, its time limit, and the
// penalty turn that resolves it (begun, tracked quarter by quarter, complete).
#pragma once

#include <cstdint>

class CISAFDataCache;

// A plain record owned by the boat's rules cache (CISAFDataCache), which keeps its penalties in
// the order given. Pending: not done. Times are game milliseconds as unsigned 32-bit values;
// differences are taken modulo 2^32, so a limit running across the wrap still ends. Headings are
// the boat frame's y angle, radians.
class CISAFPenalty {
 public:
  // Kinds: a start-line penalty (resolved by returning behind the line), one turn (360 degrees),
  // two turns (720 degrees).
  static constexpr int kStartLine = 1;
  static constexpr int kOneTurn = 2;
  static constexpr int kTwoTurns = 3;
  // The limit a penalty gets when given (10^11 ms cut to 32 bits: in practice none), and the one
  // a turn penalty gets in a fleet race.
  static constexpr std::uint32_t kUnlimited = 1215752192u;
  static constexpr std::uint32_t kFleetRaceLimit = 180000u;

  CISAFPenalty(CISAFDataCache* owner, int kind, std::uint32_t given) : owner(owner), kind(kind), given(given) {}
  CISAFPenalty(const CISAFPenalty&) = delete;
  CISAFPenalty& operator=(const CISAFPenalty&) = delete;

  // The turn begins now from the owner's heading (normalised into [0, 2pi)): turning, no quarter
  // counted yet. The computer pilots call it every frame while they turn; each call starts over.
  void BeginTurn();
  // The turn under way stops (an abort): not turning, turn start 0.
  void StopTurn();
  // One frame of a turn under way (kinds 2 and 3 only, with the owner's frame): counts the
  // quarters the heading has passed since the turn began, +1 turning one way and -1 the other.
  // True when the turns the kind asks are complete (more than 3 or fewer than -4 quarters for
  // one turn, more than 7 or fewer than -8 for two).
  bool TrackTurn();
  // The time limit has run out at now (now - given >= time limit, unsigned).
  bool HasTimedOut(std::uint32_t now) const { return now - given >= timeLimit; }
  bool IsTurnPenalty() const { return kind == kOneTurn || kind == kTwoTurns; }

  CISAFDataCache* owner;
  bool done = false;
  // Given for immediate resolution (a start-line penalty).
  bool active = false;
  int kind;
  std::uint32_t given;
  std::uint32_t turnStart = 0;
  std::uint32_t timeLimit = kUnlimited;
  bool turning = false;
  float startHeading = 0.0f;
  int quarterCount = 0;
  int lastQuadrant = 0;
};
