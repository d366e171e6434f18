// EngineTestProbes: test engines and commands that record what the main engine does to them.
#pragma once

#include <string>
#include <vector>

#include "framework/nod/CNodCmd.h"
#include "framework/nod/CNodContainerEngine.h"

// Records Start, Stop, Run and Notify calls in one shared log, as "<name>:<call>".
class ProbeEngine : public CNodContainerEngine {
 public:
  ProbeEngine(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

  int Start() override { return Record("Start"); }
  int Stop() override { return Record("Stop"); }
  int Run() override { return Record("Run"); }
  int Notify(int code, CNod* sender, std::intptr_t argument) override {
    m_log->push_back(m_name + ":" + std::to_string(code));
    return 0;
  }

  int result = 0;  // what Start, Stop and Run return

 private:
  int Record(const char* call) {
    m_log->push_back(m_name + ":" + call);
    return result;
  }

  std::string m_name;
  std::vector<std::string>* m_log;
};

// A tick command that logs its name when executed and returns a settable result.
class ProbeCommand : public CNodCmd {
 public:
  ProbeCommand(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

  int Execute() override {
    m_log->push_back(m_name);
    return result;
  }

  int result = 0;

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
};
