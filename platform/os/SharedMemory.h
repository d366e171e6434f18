// SharedMemory: named shared memory between processes of one user (the stand-in for a named file mapping):
// a POSIX shared-memory object mapped read-write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

// SharedMemory is one mapping of a named block. The creator owns the name: closing or destroying
// the creating object removes the name, as the block vanished when its creator let go; mappings
// that others already hold stay valid until they close. Names are scoped to this user, so
// another account can neither plant nor read a block the game opens, and to the environment's
// QUARNEL_OBJECT_SCOPE when it is set, so runs side by side (tests) keep their blocks apart.
class SharedMemory {
 public:
  // Creates the block `name` of `size` bytes (zero-filled when new) and maps it. When a block of
  // that name already exists it is mapped instead (grown to `size` when smaller) and
  // AlreadyExisted() is true. nullopt when size is 0 or the block cannot be made or mapped.
  static std::optional<SharedMemory> Create(std::string_view name, size_t size);
  // Maps an existing block: its whole size when `size` is 0, else its first `size` bytes.
  // nullopt when it does not exist or is smaller than `size`.
  static std::optional<SharedMemory> Open(std::string_view name, size_t size = 0);

  SharedMemory(SharedMemory&& other) noexcept;
  SharedMemory& operator=(SharedMemory&& other) noexcept;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;
  ~SharedMemory();

  uint8_t* Data() const { return m_data; }
  size_t Size() const { return m_size; }
  bool AlreadyExisted() const { return m_existed; }
  // Unmaps; the creator also removes the name. Safe to call twice.
  void Close();

 private:
  SharedMemory(uint8_t* data, size_t size, std::string objectName, bool owner, bool existed);
  static std::optional<SharedMemory> Map(std::string_view name, size_t size, bool create);

  uint8_t* m_data = nullptr;
  size_t m_size = 0;
  std::string m_objectName;  // the shm_open name, removed by the owner
  bool m_owner = false;
  bool m_existed = false;
};

}  // namespace platform::os
