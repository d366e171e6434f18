// CClassementBateau: copying a result line and its part of the save files.
#include "race/results/CClassementBateau.h"

#include "race/detail/SaveCodec.h"

// Copies a result line and moves it through the save stream. Write and Read must keep one field
// order: text, name, place, points. The borrowed boat pointer is not carried over; copying and
// loading leave it null.
void CClassementBateau::CopyFrom(const CClassementBateau& other) {
  m_name = other.m_name;
  m_text = other.m_text;
  m_place = other.m_place;
  m_points = other.m_points;
  m_boat = nullptr;
}

void CClassementBateau::Write(platform::ByteWriter& out) const {
  race::detail::WriteText(out, m_text);
  race::detail::WriteText(out, m_name);
  out.S32(m_place);
  out.S32(m_points);
}

void CClassementBateau::Read(platform::ByteReader& in) {
  m_text = race::detail::ReadText(in, kMaxText);
  m_name = race::detail::ReadText(in, kMaxName);
  m_place = in.S32();
  m_points = in.S32();
  m_boat = nullptr;
}
