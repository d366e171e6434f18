// Creation, acquisition and the manager link shared by every input device.
#include "input/CInputDevice.h"

#include "input/CInputManager.h"

// Keeps the state that decides whether a device may read and notifies subclasses through
// OnReadingChanged. Destruction reports to the manager only while the link is set, so a manager
// deleting its own devices clears it first.
CInputDevice::~CInputDevice() {
  if (m_manager != nullptr) m_manager->OnDeviceDestroyed(this);
}

int CInputDevice::Create(platform::InputSource* source) {
  if (source == nullptr) return kInputNoDevice;
  m_source = source;
  m_created = true;
  OnReadingChanged();
  return 0;
}

int CInputDevice::SetAcquired(bool want) {
  if (want == m_wantAcquired) return 0;
  // The wish is kept even without a source, ready for a later Create.
  m_wantAcquired = want;
  OnReadingChanged();
  return m_source != nullptr ? 0 : kInputNoDevice;
}

void CInputDevice::SetSuspended(bool suspended) {
  m_suspended = suspended;
  OnReadingChanged();
}
