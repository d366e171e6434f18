// ConfigObject: a configuration module's COM class over the configuration it owns, absent until the
// class's create method makes it: the answers and actions that need it.
#pragma once

#include <memory>

#include "platform/com/ObjectBase.h"

namespace display_config {

// `Interfaces` as for ObjectBase. Every answer and action gives kFalse (1) while the configuration
// is absent; an escaping exception becomes a failure code (CallGuarded). The configuration is
// freed with the object.
template <typename Config, typename... Interfaces>
class ConfigObject : public platform::com::ObjectBase<Interfaces...> {
 protected:
  using Result = platform::com::Result;

  // kFalse without a configuration; otherwise `action(config)` (true: kOk, false: kFalse).
  template <typename Action>
  Result Act(Action action) {
    if (!m_config) return platform::com::kFalse;
    return platform::com::CallGuarded([&] { return action(*m_config) ? platform::com::kOk : platform::com::kFalse; });
  }

  // kFalse without a configuration; kErrPointer (0x80004003) for a null `out`; otherwise `*out` =
  // `get(config)`.
  template <typename Value, typename Getter>
  Result Answer(Value* out, Getter get) {
    if (!m_config) return platform::com::kFalse;
    if (out == nullptr) return platform::com::kErrPointer;
    return platform::com::CallGuarded([&] {
      *out = get(*m_config);
      return platform::com::kOk;
    });
  }

  std::unique_ptr<Config> m_config;
};

}  // namespace display_config
