// CSampleBuffer: a block of samples travelling on the processors' queues, and the base of its
// 8-bit and 16-bit kinds.
#pragma once

#include <cstdint>
#include <new>

#include "framework/nod/CNod.h"

// A reference-counted block of interleaved samples that owns its memory. The base kind holds no
// samples of its own width (kind 0, 0 bytes per sample); CSampleBuffer8 and CSampleBuffer16 hold
// unsigned 8-bit and signed 16-bit samples. The size in bytes is bytesPerSample x count.
class CSampleBuffer : public CNod {
 public:
  enum Kind : int16_t { kBase = 0, kBits8 = 1, kBits16 = 2 };

  CSampleBuffer() = default;
  ~CSampleBuffer() override;

  // Takes ownership of memory made with new uint8_t[] (the previous memory is freed).
  virtual void SetData(void* data);
  virtual void* GetData() const { return m_data; }
  // Count := n and, for the 8/16-bit kinds, n samples of fresh memory (the old memory is freed).
  // 1, or 0 when n is negative or the memory cannot be had.
  virtual int Allocate(int count);
  // The sample at index (8-bit 0..255, 16-bit -32768..32767) when index is inside; else *out is
  // left alone. The base kind has no samples.
  virtual void GetAt(int32_t* out, int index) const;
  // Stores value truncated to the sample width when index is inside.
  virtual void SetAt(int32_t value, int index);
  // A new buffer (count 0 references) of the same kind holding a copy; null without memory.
  virtual CSampleBuffer* Clone() const;

  using CNod::CopyFrom;
  // When this buffer has no memory, Assign(src); else copies this buffer's own size of bytes from
  // src (zeros when src has none; never more than src holds). Returns 1, or Assign's result.
  int CopyFrom(const CSampleBuffer& src);
  // 0 when the kinds differ; else takes src's count, fresh memory and a copy of its samples.
  int Assign(const CSampleBuffer& src);
  // A new 16-bit buffer: with dataIs16Bit, count / 2 samples from the little-endian byte pairs of
  // this buffer; otherwise count samples, each byte widened without sign. Null without memory.
  class CSampleBuffer16* To16Bit(bool dataIs16Bit) const;

  Kind GetKind() const { return m_kind; }
  int GetCount() const { return m_count; }
  uint16_t GetBytesPerSample() const { return m_bytesPerSample; }
  // bytesPerSample x count.
  int GetByteSize() const { return m_bytesPerSample * m_count; }

 protected:
  CSampleBuffer(Kind kind, uint16_t bytesPerSample) : m_kind(kind), m_bytesPerSample(bytesPerSample) {}
  // Frees the memory and, for a sized kind, allocates count x bytesPerSample bytes.
  int AllocateBytes(int count);
  uint8_t* Bytes() const { return static_cast<uint8_t*>(m_data); }
  bool Holds(int index) const { return index >= 0 && index < m_count && m_data != nullptr; }
  // Clone for a sized kind: a new T assigned from this buffer, or null.
  template <class T>
  CSampleBuffer* CloneAs() const {
    auto* copy = new (std::nothrow) T();
    if (copy != nullptr && copy->Assign(*this) == 0) {
      delete copy;
      return nullptr;
    }
    return copy;
  }

 private:
  void* m_data = nullptr;
  Kind m_kind = kBase;
  int32_t m_count = 0;
  uint16_t m_bytesPerSample = 0;
};
