// CDemoFactory: recording a boat's run sample by sample and replaying a recording onto a boat.
#include "app/CDemoFactory.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "engine3d/scene/CRepere.h"
#include "platform/fs/Fs.h"
#include "simulation/boat/CBateau.h"
#include "simulation/sea/CMer.h"

// Returns 1 once recording, 0 on failure. A null boat leaves a running recording alone; later
// failures come after it was stopped. The boat is only pointed to, so it must outlive the
// recording.
int CDemoFactory::StartRecording(const std::filesystem::path& file, CBateau* boat, std::string_view name) {
  if (boat == nullptr) return 0;
  StopRecording();
  std::vector<std::uint8_t> bytes;
  const std::string text = std::string(name) + "\n";
  // The header is built before the file is created, so a header that cannot be made leaves no file
  // behind.
  if (!app::detail::AppendRecordingHeader(bytes, text, static_cast<std::uint32_t>(boat->GetSailConfig()))) return 0;
  m_recordFile = platform::os::FileDescriptor(platform::fs::CreateRegularFile(file));
  if (!m_recordFile.IsOpen()) return 0;
  m_recordedBoat = boat;
  m_flags |= kRecording;
  WriteBytes(bytes);
  RecordSample();
  m_lastSampleTime = m_clock.GameTime;
  return 1;
}

void CDemoFactory::WriteBytes(const std::vector<std::uint8_t>& bytes) {
  // A write that fails loses the rest of the recording, as a full disk would.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t written = ::write(m_recordFile.Get(), bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried, and a partial one continues from the bytes already done.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

int CDemoFactory::RecordSample() {
  // Meant to be called often: it returns 1 without writing until a period has passed. Samples may
  // lie further apart than that, so each carries its own time.
  if (m_recordedBoat == nullptr || framework::ElapsedMs(m_clock.GameTime, m_lastSampleTime) < kSamplePeriod) return 1;
  m_lastSampleTime = m_clock.GameTime;
  CRepere* frame = m_recordedBoat->GetBoatFrame();
  // Boats always have frames: a sample without one is not written.
  if (frame == nullptr) return 1;
  app::detail::RecordingSample sample;
  sample.time = static_cast<std::uint32_t>(m_clock.GameTime);
  // Needed only because GetAxes gives both axes; the sample stores the up axis and the angles.
  framework::CVect3 direction;
  frame->GetPosition(&sample.position, framework::kWorldFrame);
  frame->GetAxes(&direction, &sample.up, framework::kWorldFrame);
  frame->GetAngles(&sample.angles, 0);
  sample.speed = m_recordedBoat->GetSpeed();
  sample.rudder = m_recordedBoat->GetRudder();
  sample.sheetsEased = m_recordedBoat->AreSheetsEased() ? 1 : 0;
  sample.spinnaker = m_recordedBoat->GetSpinnakerRequested();
  sample.heading = m_recordedBoat->GetHeading();
  std::vector<std::uint8_t> bytes;
  app::detail::AppendRecordingSample(bytes, sample);
  WriteBytes(bytes);
  return 1;
}

int CDemoFactory::StopRecording() {
  if (IsRecording()) m_recordFile.Close();
  m_recordedBoat = nullptr;
  m_flags &= ~kRecording;
  return 1;
}

// Afterwards m_previous is the sample shown and m_current the one ahead, with m_currentTime and
// m_nextTime as their times.
int CDemoFactory::StartPlayback(const std::filesystem::path& file, CBateau* boat) {
  if (boat == nullptr) return 0;
  StopPlayback();
  const auto bytes = platform::fs::ReadWholeFile(file, app::detail::kMaxRecordingBytes);
  if (!bytes) return 0;
  // Reading to the end of an earlier replay leaves error flags on the stream, and str() does not
  // reset them.
  m_playData.clear();
  m_playData.str(std::string(bytes->begin(), bytes->end()));
  m_playedBoat = boat;
  m_flags |= kPlaying;
  m_reader.emplace(m_playData);
  if (!m_reader->ReadHeader() || ReadSample() == 0) {
    StopPlayback();
    return 0;
  }
  ApplySample(*boat, m_current);
  if (m_current.spinnaker != boat->GetSpinnakerRequested()) boat->SetSpinnakerManoeuvre(m_current.spinnaker);
  m_currentTime = m_nextTime;
  // Reads one ahead for PlaybackStep. With a single sample this stops playback at once, but the
  // boat has already taken that sample and the result is still 1.
  ReadSample();
  // The played boat's wake starts again at its stern instead of trailing from where it was.
  if (CMer* sea = CMer::GetActiveSea()) sea->RestartWakes(boat);
  m_clockBase = m_clock.GameTime;
  return 1;
}

// At the end of the data playback stops, which clears the boat pointer, while m_current keeps the
// last good sample.
int CDemoFactory::ReadSample() {
  std::optional<app::detail::RecordingSample> sample = m_reader ? m_reader->ReadSample() : std::nullopt;
  if (!sample) {
    StopPlayback();
    return 0;
  }
  m_nextTime = static_cast<std::int32_t>(sample->time);
  m_previous = m_current;
  m_current = *sample;
  return 1;
}

std::int32_t CDemoFactory::StepSpan() const {
  // Recorded samples are at least a period apart; closer ones would all be read in one frame.
  return std::max(framework::ElapsedMs(m_nextTime, m_currentTime), kSamplePeriod);
}

int CDemoFactory::PlaybackStep() {
  // A local copy, because ReadSample clears the member at the end and the last sample must still
  // be applied.
  CBateau* boat = m_playedBoat;
  if (boat == nullptr) return 0;
  // Passes every sample now due, so a slow frame catches up. With spans of 200 ms and 450 ms
  // elapsed, two are passed and 50 ms carry over, since the base advances by the span and not to
  // the present time.
  while (framework::ElapsedMs(m_clock.GameTime, m_clockBase) >= StepSpan()) {
    // Modulo 2^32, as the clock's own values.
    m_clockBase =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(m_clockBase) + static_cast<std::uint32_t>(StepSpan()));
    // Must follow the base update, which uses the old span, and precede ReadSample, which
    // overwrites m_nextTime.
    m_currentTime = m_nextTime;
    if (ReadSample() == 0) {
      // The replay runs to the end: the boat takes the last sample.
      ApplySample(*boat, m_current);
      return 0;
    }
    // Checked for each sample passed, so a request is not missed when several fall in one frame.
    if (m_previous.spinnaker != boat->GetSpinnakerRequested() && boat->CanSpinnakerManoeuvre(m_previous.spinnaker)) {
      boat->SetSpinnakerManoeuvre(m_previous.spinnaker);
    }
  }
  // The pose is held, not interpolated, until the next sample is due.
  ApplySample(*boat, m_previous);
  return 1;
}

int CDemoFactory::StopPlayback() {
  if (IsPlaying()) {
    // The reader goes first, as it was built on the stream emptied next.
    m_reader.reset();
    m_playData.str({});
  }
  m_playedBoat = nullptr;
  m_flags &= ~kPlaying;
  return 1;
}

void CDemoFactory::Close() {
  StopRecording();
  StopPlayback();
}

void CDemoFactory::ApplySample(CBateau& boat, const app::detail::RecordingSample& sample) {
  if (CRepere* frame = boat.GetBoatFrame()) {
    frame->SetPosition(sample.position, framework::kWorldFrame, true);
    // Only the full layout holds angles in this field; otherwise it carries the direction axis,
    // paired with up.
    if (sample.marker == app::detail::kFullLayout) {
      frame->SetAngles(sample.angles.x, sample.angles.y, sample.angles.z, 0, true);
    } else {
      frame->SetAxes(sample.angles, sample.up, framework::kWorldFrame, true);
    }
  }
  boat.SetSpeed(sample.speed);
  boat.SetRudder(sample.rudder, false);
  boat.SetSheetsEased(sample.sheetsEased != 0);
  boat.SetHeading(sample.heading);
}
