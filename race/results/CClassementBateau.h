// CClassementBateau: one line of a race result table: the sailor's name, the race time text (or
// the text of a boat out of the race), the place, the points and, while the race is loaded, the boat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

class CBateau;

// A value held by its table. Texts are Windows-1252 bytes, cut to the sizes the save files allow,
// so whatever a line holds can be saved and loaded back.
class CClassementBateau {
 public:
  // The longest time text and the longest name (bytes).
  static constexpr std::size_t kMaxText = 255;
  static constexpr std::size_t kMaxName = 63;
  // The place of a boat out of the race.
  static constexpr std::int32_t kNoPlace = -1;

  const std::string& GetName() const { return m_name; }
  // Cut to kMaxName bytes.
  void SetName(std::string_view name) { m_name = name.substr(0, kMaxName); }
  const std::string& GetText() const { return m_text; }
  // Cut to kMaxText bytes.
  void SetText(std::string_view text) { m_text = text.substr(0, kMaxText); }
  std::int32_t GetPlace() const { return m_place; }
  void SetPlace(std::int32_t place) { m_place = place; }
  std::int32_t GetPoints() const { return m_points; }
  void SetPoints(std::int32_t points) { m_points = points; }
  // The boat of the line (borrowed: the boat registry holds it); null for a line out of the race
  // or once copied or loaded.
  CBateau* GetBoat() const { return m_boat; }
  void SetBoat(CBateau* boat) { m_boat = boat; }

  // Text, name, place, points (no boat).
  void CopyFrom(const CClassementBateau& other);

  // The line in the save files: text, name, place (i32), points (i32); the boat is never saved.
  void Write(platform::ByteWriter& out) const;
  // A line as Write stores it; a text or name too long, or data too short, throws
  // platform::ByteReadError.
  void Read(platform::ByteReader& in);

 private:
  std::string m_name;
  std::string m_text;
  std::int32_t m_place = 0;
  std::int32_t m_points = 0;
  CBateau* m_boat = nullptr;
};
