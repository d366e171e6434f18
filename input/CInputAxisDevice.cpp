// Axis mode and ranges of the devices with axes.
#include "input/CInputAxisDevice.h"

// Stores the axis settings as given: any non-zero mode becomes 1, and axis n keeps its range at
// m_ranges[n - 1].
int CInputAxisDevice::SetAxisMode(int relative) {
  m_axisMode = relative != 0 ? 1 : 0;
  return 0;
}

void CInputAxisDevice::SetAxisRange(int axis, int min, int max) {
  if (axis >= 1 && axis <= 3) {
    m_ranges[axis - 1] = {min, max};
    return;
  }
  for (Range& range : m_ranges) range = {min, max};
}

void CInputAxisDevice::GetAxisRange(int axis, int* min, int* max) const {
  // Numbers outside 1 to 3 fall to index 2, so the lookup stays inside the array.
  const Range& range = m_ranges[(axis == 1 || axis == 2) ? axis - 1 : 2];
  if (min != nullptr) *min = range.min;
  if (max != nullptr) *max = range.max;
}
