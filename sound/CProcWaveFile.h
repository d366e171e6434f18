// CProcWaveFile: the WAVE reader, first stage of a sound object's chain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sound/CProcessor.h"
#include "sound/detail/WaveImage.h"

// Reads a RIFF WAVE file and hands its samples on (produces output): in whole-file mode as one
// block per pass, 8-bit samples as a CSampleBuffer8 and 16-bit ones as a CSampleBuffer16; in
// streaming mode as consecutive blocks of 5000 bytes that loop over the sound. Coded formats
// (ADPCM, GSM 6.10) are decoded and handed on as 16-bit PCM. With keepBlock (the default) the
// first whole-file pass keeps a copy, and later passes reuse it without reading the file. It
// reports CProcessor's class record.
class CProcWaveFile : public CProcessor {
 public:
  static constexpr int32_t kStreamBlockBytes = 5000;

  CProcWaveFile();
  ~CProcWaveFile() override;

  // Reads the file's format into the output format and its data size (5000 when streaming) into
  // the output size. 1, or 0 when the file is missing, unreadable or not a sound WAVE file.
  int SetFormats(const CWaveFormat* format, int a, int param, int c) override;
  // Puts the next block on the output queue: 1, or 0 when the file fails.
  int Process() override;

  void SetPath(const std::string& path) { m_path = path; }
  const std::string& GetPath() const { return m_path; }
  void SetStreaming(int32_t on) { m_streaming = on; }
  void SetKeepBlock(int32_t on) { m_keepBlock = on; }
  int32_t GetDataSize() const { return m_dataSize; }
  int32_t GetDataOffset() const { return m_dataOffset; }
  int32_t GetReadPosition() const { return m_readPosition; }

 private:
  // Loads the file's sound; on success records its format and sizes.
  std::optional<sound::detail::WaveImage> ReadHeader();
  int ProcessWhole();
  int ProcessStreaming();
  // Appends the bytes as a block of the output format's width; keeps a copy when asked.
  int AppendBlock(const uint8_t* bytes, int32_t size, bool keep);

  std::string m_path;
  int32_t m_streaming = 0;
  int32_t m_keepBlock = 1;
  CSampleBuffer* m_keptBlock = nullptr;  // owned
  int32_t m_dataSize = 0;
  int32_t m_readPosition = 0;
  int32_t m_dataOffset = 0;
  // Streaming: the sound, opened once by the first streaming pass.
  std::optional<sound::detail::WaveImage> m_file;
  int32_t m_reopenPending = 1;
};
