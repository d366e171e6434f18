// LobbyLauncher: starting programs, their lobby sockets and their ends.
#include "platform/dplay/LobbyLauncher.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <sstream>

#include "platform/dplay/LobbyClient.h"
#include "platform/dplay/detail/LobbyChannel.h"
#include "platform/os/Process.h"
#include "platform/os/RuntimeFolder.h"

namespace platform::dplay {

namespace detail {

// One started program: its process (and a descriptor that becomes readable when it ends), the
// listening socket until it connects, then its channel.
struct LaunchedProgram {
  // -1 until the launch succeeds; Pump later passes it to waitpid and to Accept, which checks who
  // is connecting.
  pid_t pid = -1;
  int processFd = -1;
  int listenFd = -1;
  // Non-empty only while there is a socket name left to unlink.
  std::string socketPath;
  std::optional<LobbyChannel> channel;
  // Encoded once at launch and sent when the program connects, so later changes to the caller's
  // settings do not reach it.
  std::vector<std::uint8_t> settings;
  std::deque<LobbyMessage> pending;
  bool ended = false;

  // Releases the launcher's descriptors and the socket name but sends the process no signal, so
  // the program runs on.
  ~LaunchedProgram() {
    StopListening();
    if (processFd >= 0) ::close(processFd);
  }
  // May run more than once: the first call leaves -1 and an empty path, which turn the later ones,
  // such as the destructor's, into no-ops.
  void StopListening() {
    if (listenFd >= 0) ::close(listenFd);
    listenFd = -1;
    if (!socketPath.empty()) ::unlink(socketPath.c_str());
    socketPath.clear();
  }
};

}  // namespace detail

using detail::LaunchedProgram;
using detail::LobbyChannel;
using detail::Record;
using detail::RecordKind;

namespace {

// Socket names are unique in the process, whatever launcher makes them (a program may run
// several launchers). Process-wide state: this sequence.
std::atomic<unsigned> g_socketSequence{0};

// Splits at whitespace only; quotes have no meaning. The text -name "Two Words" yields three
// arguments: -name, "Two and Words".
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

LobbyLauncher::LobbyLauncher() = default;
LobbyLauncher::LobbyLauncher(ApplicationRegistry registry) : m_registry(std::move(registry)) {}
LobbyLauncher::~LobbyLauncher() = default;

Result LobbyLauncher::RunApplication(const Guid& application, const ConnectionSettings& settings, std::uint32_t* appId,
                                     std::string* error) {
  const std::optional<ApplicationDesc> desc = m_registry.Find(application);
  if (!desc) return Result::kUnknownApplication;
  const std::optional<std::vector<std::uint8_t>> encoded = EncodeConnectionSettings(settings);
  const std::optional<std::filesystem::path> folder = os::RuntimeFolder();
  if (!encoded || !folder) {
    if (error) *error = !encoded ? "settings too long" : "no runtime folder";
    return Result::kCannotStart;
  }
  auto program = std::make_unique<LaunchedProgram>();
  // Taken before anything can fail below, so a failed start leaves a gap in the ids; an id is not
  // handed out again for the next start.
  const std::uint32_t id = m_nextId++;
  program->settings = *encoded;
  // Process id plus sequence number: in process 4210 the third socket is named lobby-4210-3.
  program->socketPath =
      (*folder / ("lobby-" + std::to_string(::getpid()) + "-" + std::to_string(++g_socketSequence))).string();
  // Listening starts before the launch, so the program finds the socket however early it connects.
  program->listenFd = LobbyChannel::Listen(program->socketPath);
  if (program->listenFd < 0) {
    if (error) *error = "cannot listen on " + program->socketPath;
    return Result::kCannotStart;
  }
  os::LaunchRequest request;
  request.program = (std::filesystem::path(desc->path) / desc->file).string();
  request.arguments = Words(desc->commandLine);
  request.environment = {std::string(LobbyClient::kSocketVariable) + "=" + program->socketPath};
  request.workingFolder = desc->currentDirectory;
  // On failure the local unique_ptr destroys the entry, which closes the listening socket and
  // removes its name.
  const std::optional<pid_t> pid = os::LaunchProcess(request, error);
  if (!pid) return Result::kCannotStart;
  program->pid = *pid;
  // Readable once the program ends, so Wait wakes for it (the C library's wrapper is unusable
  // from C++ here).
  program->processFd = static_cast<int>(::syscall(SYS_pidfd_open, *pid, 0));
  // The entry stays after the program ends, so its remaining messages and the end notice can still
  // be fetched by id.
  m_programs[id] = std::move(program);
  *appId = id;
  return Result::kOk;
}

LaunchedProgram* LobbyLauncher::Find(std::uint32_t appId) {
  const auto found = m_programs.find(appId);
  return found == m_programs.end() ? nullptr : found->second.get();
}

std::optional<pid_t> LobbyLauncher::ProcessId(std::uint32_t appId) const {
  const auto found = m_programs.find(appId);
  if (found == m_programs.end()) return std::nullopt;
  return found->second->pid;
}

// Brings one program's state up to date without blocking: accept, hand over the settings, read
// what waits, then check for the end. ReceiveMessage and SendMessage both run it first, so nothing
// advances between their calls.
void LobbyLauncher::Pump(LaunchedProgram& program) {
  // Every waiting connection is looked at: a stranger's is refused and the program's still comes.
  for (bool tookOne = true; !program.channel && program.listenFd >= 0 && tookOne;) {
    program.channel = LobbyChannel::Accept(program.listenFd, program.pid, &tookOne);
    if (program.channel) {
      // One connection is enough; removing the name also ends the accept loop for good.
      program.StopListening();
      if (!program.channel->Send(RecordKind::kSettings, program.settings)) program.channel->Close();
    }
  }
  const auto readMessages = [&program] {
    Record record;
    while (program.channel && program.channel->Receive(&record) == LobbyChannel::ReadStatus::kRecord) {
      if (record.kind == RecordKind::kMessage) {
        program.pending.push_back({LobbyMessage::Kind::kStandard, std::move(record.payload)});
      }
    }
  };
  readMessages();
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the program runs and its pid once it is reaped. After
  // reaping, the pid may be given to another process, so ended is tested first. The second read
  // below catches messages that arrived between the first read and the exit.
  if (program.ended || ::waitpid(program.pid, &status, WNOHANG) != program.pid) return;
  // Whatever it sent before it ended comes first.
  readMessages();
  program.ended = true;
  program.StopListening();
  program.pending.push_back({LobbyMessage::Kind::kAppTerminated, {}});
}

std::optional<LobbyMessage> LobbyLauncher::ReceiveMessage(std::uint32_t appId) {
  LaunchedProgram* program = Find(appId);
  if (program == nullptr) return std::nullopt;
  Pump(*program);
  if (program->pending.empty()) return std::nullopt;
  LobbyMessage message = std::move(program->pending.front());
  program->pending.pop_front();
  return message;
}

Result LobbyLauncher::SendMessage(std::uint32_t appId, std::span<const std::uint8_t> bytes) {
  LaunchedProgram* program = Find(appId);
  if (program == nullptr) return Result::kUnknownApplication;
  Pump(*program);
  // Tested before the channel, so a program that ended without ever connecting gives kSessionLost,
  // not kNotLobbied.
  if (program->ended) return Result::kSessionLost;
  if (!program->channel) return Result::kNotLobbied;
  return program->channel->Send(RecordKind::kMessage, bytes) ? Result::kOk : Result::kSessionLost;
}

std::vector<int> LobbyLauncher::Descriptors() const {
  std::vector<int> descriptors;
  for (const auto& [id, program] : m_programs) {
    // The process descriptor of an ended program stays readable; leaving it in would make each
    // poll return at once.
    if (program->ended) continue;
    for (int fd : {program->listenFd, program->processFd, program->channel ? program->channel->Fd() : -1}) {
      if (fd >= 0) descriptors.push_back(fd);
    }
  }
  return descriptors;
}

bool LobbyLauncher::Wait(int timeoutMs) {
  // Messages in pending have already left their sockets, so poll would not report them and could
  // sleep although there is work.
  for (const auto& [id, program] : m_programs) {
    if (!program->pending.empty()) return true;
  }
  std::vector<pollfd> waits;
  for (const int fd : Descriptors()) waits.push_back({fd, POLLIN, 0});
  // With nothing to watch it returns at once and does not sleep for timeoutMs.
  if (waits.empty()) return false;
  // An interrupted poll returns -1 and counts as false, the same as a time-out.
  return ::poll(waits.data(), waits.size(), timeoutMs) > 0;
}

}  // namespace platform::dplay
