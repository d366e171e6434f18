// CObjectRegistry: the id -> object map each registering class keeps as a static (persistent
// objects, game objects, sounds, textures, lights, boats, meshes, cameras), with automatic keys
// for objects that have no id and a cached position for walks by index.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>

// A non-owning ordered map from a signed 32-bit key to an object of class T (which answers
// GetId()). An object joins under its id, or under the next automatic key when its id is 0; it
// leaves by pointer, usually from its destructor, so the registry never holds a dead object.
// Automatic keys are drawn from the bottom of the key range, apart from every real id: an object
// that gets an id later, or a loaded object carrying a small id, can never collide with one, and
// FindById never answers with an object that has no id. Automatically keyed objects therefore
// come first in key order, in the order they joined. Walking by increasing (or decreasing) index
// costs one step per entry thanks to the cached position; leaving costs a lookup of the object's
// keys, not a walk of the map (registries hold thousands of objects while a race loads, and
// every destroyed object leaves). Main thread only.
template <class T>
class CObjectRegistry {
 public:
  // The index value meaning that no position is cached.
  static constexpr std::uint32_t kNoCachedIndex = 0x80000000;

  CObjectRegistry() = default;
  CObjectRegistry(const CObjectRegistry&) = delete;
  CObjectRegistry& operator=(const CObjectRegistry&) = delete;

  // Adds obj under its id, or under the next automatic key when the id is 0 (the object's id
  // stays 0). False, and nothing changes, when the key is taken or obj is null.
  bool Register(T* obj) {
    if (obj == nullptr) {
      return false;
    }
    const std::int32_t id = obj->GetId();
    const bool automatic = id == 0;
    const std::int32_t key = automatic ? kFirstAutomaticKey + m_nextAutomaticKey : id;
    if (!m_map.try_emplace(key, Entry{obj, automatic}).second) {
      return false;
    }
    m_keysOf.emplace(obj, key);
    ++m_count;
    if (automatic) {
      ++m_nextAutomaticKey;
      ++m_lowKeyCount;
    }
    m_cachedIndex = kNoCachedIndex;
    return true;
  }

  // Removes every entry holding obj; true when one was removed.
  bool Unregister(const T* obj) {
    const auto [first, last] = m_keysOf.equal_range(obj);
    const bool erased = first != last;
    for (auto it = first; it != last; ++it) {
      const auto entry = m_map.find(it->second);
      if (entry->second.automatic) {
        --m_lowKeyCount;
      }
      m_map.erase(entry);
      --m_count;
    }
    m_keysOf.erase(first, last);
    m_cachedIndex = kNoCachedIndex;
    return erased;
  }

  // Forgets every entry and restarts the automatic keys.
  void Clear() {
    m_map.clear();
    m_keysOf.clear();
    m_count = 0;
    m_lowKeyCount = 0;
    m_nextAutomaticKey = 0;
    m_cachedIndex = kNoCachedIndex;
  }

  // The object registered under the id; null for 0, an unknown id, or an automatic key.
  T* FindById(std::int32_t id) const {
    if (id == 0) {
      return nullptr;
    }
    const auto it = m_map.find(id);
    return it == m_map.end() || it->second.automatic ? nullptr : it->second.object;
  }

  // The index-th object in ascending key order, null when the index is negative or not below the
  // count. The same, the next or the previous index than the last call costs one step.
  T* GetByIndex(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_count) {
      return nullptr;
    }
    const auto wanted = static_cast<std::uint32_t>(index);
    if (m_cachedIndex == kNoCachedIndex ||
        (wanted != m_cachedIndex && wanted != m_cachedIndex + 1 && wanted + 1 != m_cachedIndex)) {
      m_cached = m_map.begin();
      for (std::uint32_t i = 0; i < wanted; ++i) {
        ++m_cached;
      }
    } else if (wanted == m_cachedIndex + 1) {
      ++m_cached;
    } else if (wanted + 1 == m_cachedIndex) {
      --m_cached;
    }
    m_cachedIndex = wanted;
    return m_cached->second.object;
  }

  std::uint32_t GetCount() const { return m_count; }
  // Entries held under automatic keys.
  std::uint32_t GetLowKeyCount() const { return m_lowKeyCount; }

 private:
  static constexpr std::int32_t kFirstAutomaticKey = std::numeric_limits<std::int32_t>::min();

  struct Entry {
    T* object;
    bool automatic;
  };
  using Map = std::map<std::int32_t, Entry>;

  std::uint32_t m_count = 0;
  std::uint32_t m_lowKeyCount = 0;
  std::int32_t m_nextAutomaticKey = 0;
  Map m_map;
  // The keys each registered object holds in m_map.
  std::unordered_multimap<const T*, std::int32_t> m_keysOf;
  typename Map::iterator m_cached{};
  std::uint32_t m_cachedIndex = kNoCachedIndex;
};
