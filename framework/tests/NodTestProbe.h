// NodTestProbe: test node that records what happens to it: parent notices, Notify calls and its destruction.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/nod/CNod.h"

struct NodProbeLog {
  std::vector<const CNod*> removedFrom;  // parents that told OnRemovedFromParent
  std::vector<int> notifyCodes;
  // The probe, sender and argument of each Notify, in call order.
  std::vector<const CNod*> notified;
  std::vector<const CNod*> notifySenders;
  std::vector<std::intptr_t> notifyArguments;
  int destroyed = 0;
};

class NodProbe : public CNod {
 public:
  explicit NodProbe(NodProbeLog* log = nullptr) : m_log(log) {}
  ~NodProbe() override {
    if (m_log) {
      ++m_log->destroyed;
    }
  }
  int OnRemovedFromParent(CNod* parent) override {
    if (m_log) {
      m_log->removedFrom.push_back(parent);
    }
    return 0;
  }
  int Notify(int code, CNod* sender, std::intptr_t argument) override {
    if (m_log) {
      m_log->notifyCodes.push_back(code);
      m_log->notified.push_back(this);
      m_log->notifySenders.push_back(sender);
      m_log->notifyArguments.push_back(argument);
    }
    return 0;
  }

 private:
  NodProbeLog* m_log;
};
