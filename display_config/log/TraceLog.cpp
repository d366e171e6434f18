// TraceLog: folder reset, the three line formats and CRLF appends of the log unit.
#include "display_config/log/TraceLog.h"

#include <strings.h>
#include <cstdarg>
#include <cstdio>
#include <fstream>

#include "display_config/log/DxResultNames.h"
#include "platform/fs/Fs.h"

namespace display_config {

namespace stdfs = std::filesystem;

namespace {

// Turns each event into a line in the source unit's own log and a numbered line in the common
// trace, with errors repeated in a third file. LogTrace and LogError format the text, TraceMessage
// writes the first two lines, and AppendNumberedLine steps the counter they share. Every write
// ends in LogAppendLine, which drops it until LogResetFolder has run.
constexpr std::string_view kTraceFile = "TRACE.LOG";
constexpr std::string_view kErrorsFile = "ERRORS.LOG";
constexpr std::string_view kLogExtension = ".LOG";
// The source path's head starts behind this mark (the end of the project folder's name).
constexpr std::string_view kHeadMark = "airy\\";
constexpr size_t kHeadPathLimit = 25;
// The longest head is 1 + 25 + 2 = 28 characters, so the padding never cuts one and the line
// numbers stay aligned.
constexpr size_t kHeadWidth = 28;

std::string FormatMessage(const char* format, va_list args) {
  // vsnprintf cuts a longer message to fit and still ends it with a null.
  char text[TraceLog::kMessageLimit + 1];
  std::vsnprintf(text, sizeof text, format, args);
  return text;
}

std::string Head(std::string_view sourceFile) {
  const size_t mark = sourceFile.find(kHeadMark);
  const std::string_view tail =
      mark == std::string_view::npos ? sourceFile : sourceFile.substr(mark + kHeadMark.size());
  // For "airy\log\Trace.cpp" this gives "[log\Trace.cpp :", 16 characters, and 12 blanks follow.
  std::string head = "[" + std::string(tail.substr(0, kHeadPathLimit)) + " :";
  if (head.size() < kHeadWidth) head.resize(kHeadWidth, ' ');
  return head;
}

// "<base name>.LOG" of a path with '\' or '/' separators.
std::string LogFileName(std::string_view name) {
  const size_t slash = name.find_last_of("\\/");
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // The folder is cut off first, so a dot in a folder name does not count; a name without a dot
  // stays whole.
  base = base.substr(0, base.rfind('.'));
  return std::string(base) + std::string(kLogExtension);
}

bool IsLogFile(const std::string& name) {
  // The length test comes first, or the pointer would start before a short name.
  return name.size() >= kLogExtension.size() &&
         ::strcasecmp(name.c_str() + name.size() - kLogExtension.size(), kLogExtension.data()) == 0;
}

// The text as a text-mode write puts it on disk: every "\n" becomes "\r\n".
std::string TextMode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// Found without case, component by component, as the libraries' own file system would: "LOGS"
// and "Logs" are one folder, and only what is missing is created.
stdfs::path NativeFolder(const std::string& folder) {
  return platform::fs::ResolveExistingPart(platform::fs::FromGamePath(folder));
}

}  // namespace

void TraceLog::LogResetFolder(std::string_view folder) {
  // Stays off until the folder exists and numbering is back at 1; the last error text and failure
  // code survive the reset.
  m_enabled = false;
  m_sequence = 0;
  m_errorCount = 0;
  m_folder = std::string(folder.substr(0, kFolderLimit));
  const stdfs::path path = NativeFolder(m_folder);
  for (const platform::fs::FolderEntry& entry : platform::fs::ListFolder(path)) {
    // With an error code, a file that cannot be deleted does not throw and the loop goes on.
    std::error_code ignored;
    if (!entry.isFolder && IsLogFile(entry.name)) stdfs::remove(path / entry.name, ignored);
  }
  std::error_code ignored;
  stdfs::create_directories(path, ignored);
  m_sequence = 1;
  m_enabled = true;
}

void TraceLog::LogAppendLine(std::string_view name, std::string_view text) {
  if (!m_enabled) return;
  std::ofstream file(NativeFolder(m_folder) / LogFileName(name), std::ios::binary | std::ios::app);
  if (file) file << TextMode(text);
}

void TraceLog::LogTrace(std::string_view sourceFile, int line, const char* format, ...) {
  if (!m_enabled) return;
  va_list args;
  va_start(args, format);
  const std::string message = FormatMessage(format, args);
  va_end(args);
  TraceMessage(sourceFile, line, message + "\n");
}

void TraceLog::LogError(std::string_view sourceFile, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = FormatMessage(format, args);
  va_end(args);
  // Kept before the enabled test, so the text is there even when nothing is written.
  m_lastError = message.substr(0, kLastTextLimit);
  if (!m_enabled) return;
  TraceMessage(sourceFile, line, message + "\n");
  // TraceMessage has stepped the counter, say from 7 to 8; going back to 7 gives the errors line
  // the same number, and writing it steps to 8 again.
  --m_sequence;
  AppendNumberedLine(kErrorsFile, sourceFile, line, message + "\n");
  ++m_errorCount;
}

int32_t TraceLog::LogDxResult(int32_t result, std::string_view sourceFile, int line) {
  if (result == 0) return result;
  m_lastFailure = result;
  LogError(sourceFile, line, "%s", std::string(DxResultName(result)).c_str());
  return result;
}

void TraceLog::TraceMessage(std::string_view sourceFile, int line, const std::string& message) {
  char unitPrefix[32];
  // Reads the number without stepping it, so this must come before AppendNumberedLine for both
  // lines to match.
  std::snprintf(unitPrefix, sizeof unitPrefix, "[%4d] %4d: ", line, m_sequence);
  LogAppendLine(sourceFile, unitPrefix + message);
  AppendNumberedLine(kTraceFile, sourceFile, line, message);
}

void TraceLog::AppendNumberedLine(std::string_view file, std::string_view sourceFile, int line, std::string_view text) {
  // The number is used up even if the file then cannot be opened.
  const int32_t number = m_sequence++;
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, " %4d] %4d: ", line, number);
  LogAppendLine(file, Head(sourceFile) + numbers + std::string(text));
}

TraceLog& TheTraceLog() {
  static TraceLog log;
  return log;
}

}  // namespace display_config
