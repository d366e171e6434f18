// Key trigger: the device input read as a level.
#include "input/CKeyTrigger.h"

#include "input/CInputDevice.h"

std::unique_ptr<CInputTrigger> CKeyTrigger::Clone() const {
  return std::make_unique<CKeyTrigger>(GetDevice(), GetCode());
}

bool CKeyTrigger::IsActive() const { return GetDevice() != nullptr && GetDevice()->GetInput(GetCode()) != 0; }
