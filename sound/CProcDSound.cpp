// CProcDSound: volume, frequency and play position of the plain output.
#include "sound/CProcDSound.h"

// Adds play position, frequency and volume to the shared output processor, with a plain buffer.
// Without a buffer, setters do nothing.
CProcDSound::CProcDSound() : OutputProcessor(platform::audio::BufferKind::Plain) {}

float CProcDSound::GetPlayFraction() {
  platform::audio::AudioBuffer* buffer = Buffer();
  // The size test also prevents a division by zero. Cursor 22050 in 88200 bytes gives 0.25.
  if (buffer == nullptr || GetBufferBytes() == 0) return 0.0f;
  return static_cast<float>(buffer->GetCurrentPosition()) / static_cast<float>(GetBufferBytes());
}

int32_t CProcDSound::GetFrequency() const {
  return Buffer() != nullptr ? static_cast<int32_t>(Buffer()->GetFrequency()) : -1;
}

void CProcDSound::SetFrequency(uint32_t hz) {
  if (Buffer() != nullptr) Buffer()->SetFrequency(hz);
}

// -1 is also a valid volume, so callers should test GetBuffer first.
int32_t CProcDSound::GetVolume() const { return Buffer() != nullptr ? Buffer()->GetVolume() : -1; }

void CProcDSound::SetVolume(int32_t hundredthsDb) {
  if (Buffer() != nullptr) Buffer()->SetVolume(hundredthsDb);
}
