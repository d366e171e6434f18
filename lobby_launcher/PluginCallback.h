// PluginCallback: what the component calls of the plug-in's callback interface: its reports, a
// series of named values ended by the command "SEND".
#pragma once

#include <string>

namespace harbrix {

// The plug-in holds it by Advise; the component relies only on the calls returning.
class PluginCallback {
 public:
  virtual ~PluginCallback() = default;
  virtual void SetParameter(const std::string& name, const std::string& value) = 0;
  virtual void ExecuteCmd(const std::string& name) = 0;
};

}  // namespace harbrix
