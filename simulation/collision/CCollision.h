// CCollision: one contact record that the racing rules keep in the collision manager: the two
// objects, when the contact began and when it was last seen, and whether it has expired.
#pragma once

#include <cstdint>

class CObjQRN;

// Made and updated by the racing rules; the collision manager owns the records it holds and
// deletes them when it is cleared. Times are game milliseconds.
class CCollision {
 public:
  CCollision() = default;
  CCollision(const CCollision&) = delete;
  CCollision& operator=(const CCollision&) = delete;
  virtual ~CCollision() = default;

  // Only while both objects are null: stores them and sets both times to the current game time.
  void Begin(CObjQRN* first, CObjQRN* second);

  CObjQRN* first = nullptr;
  CObjQRN* second = nullptr;
  std::int32_t startTime = 0;
  std::int32_t lastContactTime = 0;
  std::uint8_t expired = 0;
};
