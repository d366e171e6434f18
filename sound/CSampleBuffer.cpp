// CSampleBuffer: memory ownership, copies and the conversion to 16-bit samples.
#include "sound/CSampleBuffer.h"

#include <cstring>
#include <new>

#include "sound/CSampleBuffer16.h"

// Owns a block's memory and does its copying and its conversion to 16-bit samples. The sized kinds
// reach AllocateBytes through their Allocate, and Assign relies on that virtual call to get memory
// of the right size before CopyFrom fills it. A null m_data marks a buffer without samples.
CSampleBuffer::~CSampleBuffer() { delete[] Bytes(); }

void CSampleBuffer::SetData(void* data) {
  if (data != m_data) delete[] Bytes();
  m_data = data;
}

int CSampleBuffer::Allocate(int count) {
  if (count < 0) return 0;
  m_count = count;
  return 1;
}

int CSampleBuffer::AllocateBytes(int count) {
  if (count < 0) return 0;
  delete[] Bytes();
  // Cleared first, so a failed allocation leaves an empty buffer and no dangling pointer.
  m_data = nullptr;
  m_count = 0;
  const size_t bytes = size_t{m_bytesPerSample} * static_cast<size_t>(count);
  // Zero samples still get one byte, which keeps m_data non-null and tells an empty sized buffer
  // from the base kind.
  m_data = new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1];
  if (m_data == nullptr) return 0;
  m_count = count;
  return 1;
}

void CSampleBuffer::GetAt(int32_t*, int) const {}
void CSampleBuffer::SetAt(int32_t, int) {}

CSampleBuffer* CSampleBuffer::Clone() const { return new (std::nothrow) CSampleBuffer(); }

int CSampleBuffer::CopyFrom(const CSampleBuffer& src) {
  if (m_data == nullptr) return Assign(src);
  const size_t size = static_cast<size_t>(GetByteSize());
  const size_t available = src.m_data == nullptr ? 0 : static_cast<size_t>(src.GetByteSize());
  const size_t copied = size < available ? size : available;
  if (copied > 0) std::memcpy(m_data, src.m_data, copied);
  // A 10-byte buffer copying from 6 bytes gets those 6 and then 4 zeros.
  std::memset(Bytes() + copied, 0, size - copied);
  return 1;
}

int CSampleBuffer::Assign(const CSampleBuffer& src) {
  if (m_kind != src.m_kind) return 0;
  delete[] Bytes();
  m_data = nullptr;
  m_count = 0;
  if (Allocate(src.m_count) == 0) return 0;
  // Returning here also stops CopyFrom from calling Assign again without end.
  if (m_data == nullptr) return 1;  // the base kind keeps no samples
  return CopyFrom(src);
}

CSampleBuffer16* CSampleBuffer::To16Bit(bool dataIs16Bit) const {
  auto* wide = new (std::nothrow) CSampleBuffer16();
  if (wide == nullptr) return nullptr;
  const int count = m_data == nullptr ? 0 : dataIs16Bit ? m_count / 2 : m_count;
  if (wide->Allocate(count) == 0) {
    delete wide;
    return nullptr;
  }
  const uint8_t* bytes = Bytes();
  for (int i = 0; i < count; ++i) {
    // Bytes 0xFE 0xFF give -2 when paired, while a single byte 200 stays 200.
    const int32_t value =
        dataIs16Bit ? static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)) : int32_t{bytes[i]};
    wide->SetAt(value, i);
  }
  return wide;
}
