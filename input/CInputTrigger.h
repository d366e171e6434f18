// CInputTrigger: base of the conditions a bindable command tests on one input of one device.
#pragma once

#include <memory>
#include <string>

class CInputDevice;

// Trigger kinds.
constexpr int kTriggerKey = 0;
constexpr int kTriggerAxis = 1;
constexpr int kTriggerKeyState = 2;

// A trigger watches one input code of one device (not owned; it must outlive the trigger). Two
// triggers are equal when kind, device and code are equal: that is what makes a key "taken" by a
// command when the key-configuration menu binds it to another.
class CInputTrigger {
 public:
  virtual ~CInputTrigger() = default;
  // An independent trigger of the same kind on the same device and code.
  virtual std::unique_ptr<CInputTrigger> Clone() const = 0;
  bool Equals(const CInputTrigger& other) const;
  // Whether the trigger holds in the device's current snapshot; false without a device.
  virtual bool IsActive() const = 0;
  virtual int GetKind() const = 0;
  int GetCode() const { return m_code; }
  CInputDevice* GetDevice() const { return m_device; }
  // The device's name for the code in its current language; "" without a device.
  std::string GetName() const;

 protected:
  CInputTrigger(CInputDevice* device, int code) : m_device(device), m_code(code) {}

 private:
  CInputDevice* m_device;
  int m_code;
};
