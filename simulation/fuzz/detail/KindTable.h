// KindTable: the class table of a sailing-world fuzz target (the classes its first byte picks and
// the ones made for the ids their files name), a factory over that table, and the one-time set-up
// (factory installed, message groups made, log silenced).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "framework/objects/CGroupMsg.h"
#include "framework/objects/CObjGDB.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/log/Log.h"

struct FuzzKind {
  std::uint32_t classId;  // 0: read by its byte only, never made for an id
  CObjGDB* (*make)();
};

template <class T>
CObjGDB* MakeFuzzKind() {
  return new T();
}

// Makes the table's classes for their ids; -1 for any other id.
class KindTableFactory : public framework::ObjectFactoryLink {
 public:
  explicit KindTableFactory(std::span<const FuzzKind> kinds) : m_kinds(kinds) {}
  int CreateObject(std::uint32_t classId, CNod** out) override {
    for (const FuzzKind& kind : m_kinds) {
      if (kind.classId == classId && classId != 0) {
        *out = kind.make();
        (*out)->AddRef();
        return 0;
      }
    }
    return -1;
  }

 private:
  std::span<const FuzzKind> m_kinds;
};

// Installs a factory over `kinds` and the message groups once per process, and silences the log.
inline void SetUpKindTableOnce(std::span<const FuzzKind> kinds) {
  static KindTableFactory factory(kinds);
  static const bool ready = [] {
    framework::InstallObjectFactory(&factory);
    CreateMessageGroups();
    platform::SetLogSink([](std::string_view, std::string_view) {});
    return true;
  }();
  (void)ready;
}
