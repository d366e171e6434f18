// CProcWaveFile: whole-file and streaming reading of a WAVE file into sample blocks.
#include "sound/CProcWaveFile.h"

#include <algorithm>
#include <cstring>

#include "sound/CSampleBuffer16.h"
#include "sound/CSampleBuffer8.h"

// Turns the WAVE file at m_path into sample blocks on the output queue. SetFormats publishes the
// file's format and size, and Process delivers the whole sound or its next looping piece.
// AppendBlock takes the sample width from m_outFormat, so a successful ReadHeader must come first.
CProcWaveFile::CProcWaveFile() { m_flags = kProducesOutput; }

CProcWaveFile::~CProcWaveFile() { delete m_keptBlock; }

std::optional<sound::detail::WaveImage> CProcWaveFile::ReadHeader() {
  auto image = sound::detail::LoadWaveImage(m_path);
  if (!image) return std::nullopt;
  m_outFormat = image->format;
  m_dataSize = static_cast<int32_t>(image->data.size());
  m_dataOffset = static_cast<int32_t>(image->dataOffset);
  return image;
}

int CProcWaveFile::SetFormats(const CWaveFormat*, int, int, int) {
  if (!ReadHeader()) return 0;
  m_outParam = m_streaming != 0 ? kStreamBlockBytes : m_dataSize;
  return 1;
}

int CProcWaveFile::Process() { return m_streaming != 0 ? ProcessStreaming() : ProcessWhole(); }

int CProcWaveFile::AppendBlock(const uint8_t* bytes, int32_t size, bool keep) {
  auto* block = new (std::nothrow) CSampleBuffer8();
  if (block == nullptr || block->Allocate(size) == 0) {
    delete block;
    return 0;
  }
  if (size > 0) std::memcpy(block->GetData(), bytes, static_cast<size_t>(size));
  CSampleBuffer* handed = block;
  // To16Bit pairs the raw bytes, 5000 of them giving 2500 samples, so the byte block can go
  // afterwards.
  if (m_outFormat.Fields().bitsPerSample == 16) {
    handed = block->To16Bit(true);
    delete block;
    if (handed == nullptr) return 0;
  }
  m_outputQueue.AddTail(handed);
  if (keep && m_keepBlock != 0) {
    delete m_keptBlock;
    m_keptBlock = handed->Clone();
  }
  return 1;
}

int CProcWaveFile::ProcessWhole() {
  if (m_keepBlock != 0 && m_keptBlock != nullptr) {
    // A clone goes out because later stages may change blocks in place, as CProcReverse does,
    // which would spoil the kept samples.
    CSampleBuffer* copy = m_keptBlock->Clone();
    if (copy == nullptr) return 0;
    m_outputQueue.AddTail(copy);
    return 1;
  }
  const auto image = ReadHeader();
  if (!image) return 0;
  ClearOutputQueue();
  return AppendBlock(image->data.data(), m_dataSize, true);
}

int CProcWaveFile::ProcessStreaming() {
  if (m_reopenPending != 0) {
    m_file = ReadHeader();
    if (!m_file) return 0;
    // Cleared only after a successful load, so a failed one is retried on the next pass.
    m_reopenPending = 0;
  }
  // Also keeps the modulo below from dividing by zero.
  if (!m_file || m_dataSize <= 0) return 0;
  // The block loops over the sound as often as it needs to, even for a sound shorter than a
  // block, and the next block starts where this one ended.
  uint8_t block[kStreamBlockBytes];
  const uint8_t* data = m_file->data.data();
  for (int32_t i = 0; i < kStreamBlockBytes; ++i) block[i] = data[(m_readPosition + i) % m_dataSize];
  // With 3000 data bytes and position 0, the block holds all 3000 and then the first 2000 again;
  // the next one starts at 2000.
  m_readPosition = static_cast<int32_t>((int64_t{m_readPosition} + kStreamBlockBytes) % m_dataSize);
  return AppendBlock(block, kStreamBlockBytes, false);
}
