// CNodCmd: a command with an inactive flag, exposed as the parameter "Inactif".
#pragma once

#include <cstdint>

#include "framework/nod/CNodMFCmd.h"

// A command that can be switched off: Deactivate sets the inactive flag, Activate clears it,
// and so does writing the parameter "Inactif" (index 1, after CNod's "Dev Name"). It executes
// nothing itself.
class CNodCmd : public CNodMFCmd {
 public:
  CNodCmd();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  void Activate() override;
  void Deactivate() override;
  // 1 while the inactive flag is 0.
  int IsActive() override;

  // Copies the inactive flag of another CNodCmd.
  void CopyFrom(const CNod& other) override;
  // Version byte, CNod's payload, u32 inactive flag.
  int Serialize(CStockTool& archive) override;

  // "Inactif": out points at the flag; SetParam takes the first 32-bit word at value (kErrNullOrNoMemory (256) for a
  // null value). GetParamDesc returns the descriptor shared by every command.
  int GetParam(CNodStack* path, ParamValueRef* out) override;
  int SetParam(CNodStack* path, void* value) override;
  int GetParamCount() override;
  CNodParam* GetParamDesc(CNodStack* path) override;

 private:
  std::uint32_t m_inactive = 0;
};
