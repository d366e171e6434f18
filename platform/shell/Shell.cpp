// Shell: xdg-open started with an argument vector, and desktop entries with their Exec quoting.
#include "platform/shell/Shell.h"

#include <algorithm>

#include "platform/fs/Fs.h"
#include "platform/log/Log.h"
#include "platform/os/Process.h"

namespace platform::shell {

namespace {

constexpr const char* kOpener = "xdg-open";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // Must come first: std::equal reads as many characters of `text` as `prefix` has.
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
  });
}

// The entry format is line-based, so a line break inside a value would end it and let the rest be
// read as another key.
bool HasBreak(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\0'; });
}

// true means that the opener was started, not that it managed to open anything.
bool StartOpener(const std::string& argument, const std::filesystem::path& workingFolder) {
  std::string error;
  const std::optional<pid_t> pid = os::LaunchProcess({kOpener, {argument}, {}, workingFolder.string()}, &error);
  if (!pid) {
    Log("shell", "%s", error.c_str());
    return false;
  }
  // Nobody waits for the opener here, and an ended child stays a zombie until it is reaped, so the
  // pid is handed on.
  os::ReapWhenEnded(*pid);
  return true;
}

// One argument of an Exec line: quoted, with the characters the desktop-entry rules reserve
// inside quotes escaped by a backslash, and '%' doubled so it is never a field code.
std::string ExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    // The backslash goes before the reserved character, the second '%' after the first: 5%$ comes
    // out as "5%%\$", quotes included.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  return quoted + '"';
}

// A text value: the entry format escapes backslashes.
std::string EntryValue(std::string_view text) {
  std::string value;
  for (const char c : text) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return value;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  const bool web = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
  const size_t rest = url.find("//") + 2;
  return web && url.size() > rest &&
         std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

bool OpenWebAddress(std::string_view url) {
  if (!IsWebAddress(url)) {
    // A view need not end in a zero byte, so its length is passed along.
    Log("shell", "not a web address: %.*s", static_cast<int>(url.size()), url.data());
    return false;
  }
  return StartOpener(std::string(url), {});
}

bool OpenDocument(const std::filesystem::path& file, const std::filesystem::path& workingFolder) {
  std::error_code error;
  // The error_code overload reports a missing or unreachable file as false instead of throwing.
  // Folders are refused too.
  if (!std::filesystem::is_regular_file(file, error)) {
    Log("shell", "no document %s", file.c_str());
    return false;
  }
  // The opener starts in `workingFolder`, where a relative path would name a different file.
  return StartOpener(std::filesystem::absolute(file).string(), workingFolder);
}

bool WriteShortcut(const std::filesystem::path& file, const Shortcut& shortcut) {
  std::string exec = ExecArgument(shortcut.program.string());
  // Checking `exec` covers the program, since quoting keeps any break it holds. All texts are
  // checked before the write, so a refusal leaves an earlier shortcut as it was.
  bool broken = HasBreak(shortcut.name) || HasBreak(exec) || HasBreak(shortcut.workingFolder.string());
  for (const std::string& argument : shortcut.arguments) {
    exec += ' ' + ExecArgument(argument);
    broken = broken || HasBreak(argument);
  }
  if (broken) return false;
  // Exec is escaped twice, first as an argument and then as an entry value: '$' becomes \$ and
  // then \\$, and one backslash ends up as four. A reader undoes the two layers in reverse.
  const std::string text = "[Desktop Entry]\nType=Application\nName=" + EntryValue(shortcut.name) +
                           "\nExec=" + EntryValue(exec) + "\nPath=" + EntryValue(shortcut.workingFolder.string()) +
                           "\n";
  std::string error;
  if (!fs::WriteFileAtomic(file, text, &error)) {
    Log("shell", "cannot write %s: %s", file.c_str(), error.c_str());
    return false;
  }
  std::error_code ignored;
  // Adds the one bit and leaves the others alone. A failure here does not change the result, as
  // the entry is already written.
  std::filesystem::permissions(file, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add, ignored);
  return true;
}

}  // namespace platform::shell
