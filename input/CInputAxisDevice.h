// CInputAxisDevice: an input device with axes (the mouse), their reading mode and stored ranges.
#pragma once

#include "input/CInputDevice.h"

// Adds the axis mode (absolute: axes read the cursor; relative: they read the movement since the
// previous poll) and three axis ranges kept for callers; readings are not scaled by them.
class CInputAxisDevice : public CInputDevice {
 public:
  // relative != 0 selects relative mode; 0.
  int SetAxisMode(int relative);
  int GetAxisMode() const { return m_axisMode; }
  // Axis 1, 2 or 3 sets that range; any other number sets all three.
  virtual void SetAxisRange(int axis, int min, int max);
  // The stored range of axis 1, 2 or 3 (3 for any other number).
  virtual void GetAxisRange(int axis, int* min, int* max) const;

 protected:
  CInputAxisDevice() = default;

 private:
  struct Range {
    int min = 0;
    int max = 0;
  };
  int m_axisMode = 0;
  Range m_ranges[3];
};
