// Fs: file-system services: conversion of the game's '\' paths, case-insensitive lookup like the
// original's file system, sorted folder listings, whole-file atomic writes (with a hook that stops
// them as a crash would, for tests) and text-line reading that accepts CRLF and LF.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fs {

// Turns a path as the game's data and code write it ("base\data\sound\x.wav", "C:\..." is not
// supported) into a native relative or absolute path with '/' separators. Repeated separators
// collapse; a trailing separator is dropped.
std::filesystem::path FromGamePath(std::string_view gamePath);

// Finds an existing file or folder for `path`, trying the exact name first and then, component by
// component, a name that matches without regard to ASCII case. Returns nullopt when nothing matches.
// When several names match a component case-insensitively, the exact one wins, else the first in
// sorted order.
std::optional<std::filesystem::path> ResolveCaseInsensitive(const std::filesystem::path& path);

// `path` for creating what is missing of it: each existing component found as
// ResolveCaseInsensitive finds it, and the components from the first missing one on as given.
std::filesystem::path ResolveExistingPart(const std::filesystem::path& path);

struct FolderEntry {
  std::string name;  // file name without folder
  bool isFolder = false;
  uint64_t size = 0;  // bytes, 0 for folders
};

// The entries of one folder sorted by name (byte order), "." and ".." left out. A symbolic link to
// a folder is listed as a folder but never followed by the recursive walk below.
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder);
// ListFolder's result, kept from an earlier listing while the folder's stamp (StampOf) has not
// changed since: the names as on disk now, the kinds and sizes as they were when it was listed (a
// file's size, or what a link points to, can change without its folder's stamp). Hold the pointer
// while reading the entries: a listing not kept lives only as long as it.
std::shared_ptr<const std::vector<FolderEntry>> ListFolderKept(const std::filesystem::path& folder);
// The entry of a folder listed by ListFolder that ResolveCaseInsensitive picks for `wanted` in
// it: the exact name, else the first that matches without regard to ASCII case; nullopt when none
// does. Spares a folder already listed the lookups on disk.
std::optional<std::string> FindListedNoCase(const std::vector<FolderEntry>& entries, std::string_view wanted);

// The identity, size and times of a file or folder as a listing or a read of it saw them, to tell
// later whether it changed: a folder's times change whenever a name in it comes or goes.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;

  bool operator==(const FileStamp&) const = default;
};
// The stamp of `path` (links followed); nullopt when nothing is there, or when it was modified so
// short a time ago that a change made now could leave its times as they are (file systems keep
// times in steps of up to two seconds): such a file cannot be told unchanged by its stamp.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

// Every regular file below `folder`, as paths relative to it, sorted; symbolic links to folders are
// not entered, so link loops cannot hang the walk.
std::vector<std::filesystem::path> ListFilesRecursive(const std::filesystem::path& folder);

// Opens a regular file for reading without ever waiting: the file is opened non-blocking and its
// type checked on the open descriptor, so a pipe, device or folder is refused at once, however it
// got there. Returns the descriptor (close-on-exec, reads block as usual) and its length in
// `length` when given, or -1 when nothing readable is there. The caller closes the descriptor.
[[nodiscard]] int OpenRegularFile(const std::filesystem::path& path, uint64_t* length = nullptr);
// Creates or truncates a regular file for writing, likewise without waiting (a pipe without a
// reader is refused at once, and so is anything else that is not a regular file). The descriptor
// or -1; the caller closes it.
[[nodiscard]] int CreateRegularFile(const std::filesystem::path& path);

// Reads a whole regular file of at most `maxBytes` bytes; nullopt when it cannot be opened or
// read, is no regular file (see OpenRegularFile), or is larger, which is known before any byte
// is read.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                                uint64_t maxBytes = UINT64_MAX);

// What a replaced file survives. kSystemCrash: the temporary file and the folder are flushed to
// the disk, so a crash of the system too leaves the old file or the new one. kProgramCrash: no
// flush (a write costs no disk round trip), and a file of at most a page that already has the
// new content's size (and no other name) is overwritten in place by one write, which the end of
// the program cannot cut; a crash of the program still leaves the old file or the new one, a
// crash of the system may leave the old one, none or a mix. Only for files whose loss or damage
// the program recovers from.
enum class Durability { kSystemCrash, kProgramCrash };

// Writes a whole file through a temporary file in the same folder, renamed over the target, so a
// crash (see Durability) leaves either the old file or the new one, never half of one.
// Returns false (and leaves the old file) on any failure; `error` receives a reason when given.
[[nodiscard]] bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                   std::string* error = nullptr, Durability durability = Durability::kSystemCrash);
[[nodiscard]] bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text,
                                   std::string* error = nullptr, Durability durability = Durability::kSystemCrash);

// A stand-in for a crash inside WriteFileAtomic, for tests of what a crash leaves behind. While one
// is installed, every WriteFileAtomic of the process asks it where to stop; a stopped write returns
// false at once and, as a killed process would, leaves its temporary file as far as it got.
class AtomicWriteHook {
 public:
  virtual ~AtomicWriteHook() = default;
  // How many of the `size` bytes reach the temporary file before the write stops; `size` lets it
  // go on.
  virtual size_t BytesBeforeStop(size_t size) { return size; }
  // False stops the write just before the temporary file is renamed over the target, or just after.
  virtual bool GoOnBeforeRename() { return true; }
  virtual bool GoOnAfterRename() { return true; }
};
// Installs (null removes) the hook; the caller keeps it alive while installed. Tests only.
void InstallAtomicWriteHook(AtomicWriteHook* hook);

// Removes the temporary files that interrupted WriteFileAtomic calls for `path` left beside it
// (a writer killed between creating and renaming its temporary file). Only for a caller that
// knows no other writer of `path` is at work, for example because it holds the file's lock.
void RemoveStaleTemporaries(const std::filesystem::path& path);

// Splits text into lines, accepting "\r\n", "\n" and a last line without an end.
std::vector<std::string> SplitTextLines(std::string_view text);

// Reads a text file into lines (see SplitTextLines); nullopt when it cannot be read.
[[nodiscard]] std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path);

}  // namespace platform::fs
