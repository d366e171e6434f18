// Named shared memory over shm_open and mmap.
#include "platform/os/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace platform::os {

namespace {

// Maps POSIX shared-memory objects under names built from the user id, an optional environment
// scope and the caller's name. Create and Open both go through Map, which opens the object, checks
// its owner and size, maps it and closes the descriptor, as the mapping outlives it. The resulting
// object holds the pages and, when it came from Create, the duty to unlink the name; a move hands
// over both and Close gives up both.
void AppendSafe(std::string_view text, std::string* object) {
  for (const char c : text) object->push_back((c == '/' || c == '\0') ? '_' : c);
}

// shm_open wants one leading '/' and no other; the user id keeps accounts apart, and the scope
// (QUARNEL_OBJECT_SCOPE) keeps apart runs of the programs side by side under one account.
std::string ObjectName(std::string_view name) {
  // User 1000 with scope "t1" and name "a/b" gets "/quarnel-1000-t1-a_b".
  std::string object = "/quarnel-" + std::to_string(::getuid()) + "-";
  if (const char* scope = std::getenv("QUARNEL_OBJECT_SCOPE"); scope != nullptr && *scope != '\0') {
    AppendSafe(scope, &object);
    object.push_back('-');
  }
  AppendSafe(name, &object);
  return object;
}

}  // namespace

SharedMemory::SharedMemory(uint8_t* data, size_t size, std::string objectName, bool owner, bool existed)
    : m_data(data), m_size(size), m_objectName(std::move(objectName)), m_owner(owner), m_existed(existed) {}

std::optional<SharedMemory> SharedMemory::Map(std::string_view name, size_t size, bool create) {
  std::string object = ObjectName(name);
  bool existed = false;
  int fd = -1;
  if (create) {
    fd = ::shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes an existing name fail with EEXIST, which is how a new block is told from one
    // already there.
    if (fd < 0 && errno == EEXIST) {
      existed = true;
      fd = ::shm_open(object.c_str(), O_RDWR | O_CLOEXEC, 0);
    }
  } else {
    fd = ::shm_open(object.c_str(), O_RDWR | O_CLOEXEC, 0);
  }
  if (fd < 0) return std::nullopt;

  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid();
  const size_t current = ok ? static_cast<size_t>(st.st_size) : 0;
  // Only grows: a new object starts at 0 bytes, while shrinking a larger one would cut pages from
  // under other mappings.
  if (ok && create && current < size) ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  size_t mapSize = size;
  if (ok && !create) {
    if (size == 0) mapSize = current;
    // With a block of 4096 bytes, size 0 maps 4096 and size 8192 fails, since touching pages past
    // the object's end raises SIGBUS.
    ok = mapSize > 0 && mapSize <= current;
  }
  void* data = ok ? ::mmap(nullptr, mapSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  ::close(fd);
  if (data == MAP_FAILED) {
    // Removes only a name this call made; an existing one may be in use elsewhere.
    if (create && !existed) ::shm_unlink(object.c_str());
    return std::nullopt;
  }
  return SharedMemory(static_cast<uint8_t*>(data), mapSize, std::move(object), create, existed);
}

std::optional<SharedMemory> SharedMemory::Create(std::string_view name, size_t size) {
  if (size == 0) return std::nullopt;
  return Map(name, size, true);
}

std::optional<SharedMemory> SharedMemory::Open(std::string_view name, size_t size) { return Map(name, size, false); }

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : m_data(other.m_data),
      m_size(other.m_size),
      m_objectName(std::move(other.m_objectName)),
      m_owner(other.m_owner),
      m_existed(other.m_existed) {
  // With no data and no ownership left, the source's destructor neither unmaps nor unlinks what
  // the new object now holds.
  other.m_data = nullptr;
  other.m_size = 0;
  other.m_owner = false;
}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept {
  if (this != &other) {
    Close();
    m_data = other.m_data;
    m_size = other.m_size;
    m_objectName = std::move(other.m_objectName);
    m_owner = other.m_owner;
    m_existed = other.m_existed;
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_owner = false;
  }
  return *this;
}

SharedMemory::~SharedMemory() { Close(); }

void SharedMemory::Close() {
  if (m_data) ::munmap(m_data, m_size);
  if (m_owner) ::shm_unlink(m_objectName.c_str());
  m_data = nullptr;
  m_size = 0;
  m_owner = false;
}

}  // namespace platform::os
