// LzExpand: libmspack's SZDD decompressor over an in-memory file system of our own, so the
// library never touches a path and every write is bounded.
#include "platform/lz/LzExpand.h"

#include <mspack.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/fs/Fs.h"
#include "platform/log/Log.h"

namespace platform::lz {

namespace {

// What a "file name" handed to libmspack points at: an input block or an output vector. The
// library passes names through unchanged, so they may be any pointer of ours.
struct MemoryName {
  // A view only: the caller's bytes must stay valid until the decompressor has closed its header.
  std::span<const uint8_t> input;
  std::vector<uint8_t>* output = nullptr;
  uint64_t limit = 0;  // output bytes allowed
};

// An open file: the name it was opened by and the read position (writes only append).
struct MemoryFile {
  // Not owned; the MemoryName has to outlive every handle opened on it.
  MemoryName* name = nullptr;
  size_t position = 0;
};

MemoryFile* FileOf(mspack_file* file) { return reinterpret_cast<MemoryFile*>(file); }

// The mode has to fit the name: an output opens only for writing and an input only for other
// modes. A mismatch returns null, which libmspack treats as a failed open.
mspack_file* Open(mspack_system*, const char* filename, int mode) {
  auto* name = reinterpret_cast<MemoryName*>(const_cast<char*>(filename));
  const bool wantsOutput = mode == MSPACK_SYS_OPEN_WRITE;
  if (name == nullptr || wantsOutput != (name->output != nullptr)) return nullptr;
  return reinterpret_cast<mspack_file*>(new MemoryFile{name, 0});
}

void Close(mspack_file* file) { delete FileOf(file); }

// Gives a short count near the end and 0 at it. The subtraction cannot wrap, because Read and Seek
// keep the position within the input.
int Read(mspack_file* file, void* buffer, int bytes) {
  MemoryFile& open = *FileOf(file);
  const std::span<const uint8_t> input = open.name->input;
  if (bytes < 0 || open.name->output != nullptr) return -1;
  const size_t count = std::min<size_t>(static_cast<size_t>(bytes), input.size() - open.position);
  if (count > 0) std::memcpy(buffer, input.data() + open.position, count);
  open.position += count;
  return static_cast<int>(count);
}

int Write(mspack_file* file, void* buffer, int bytes) {
  MemoryName& name = *FileOf(file)->name;
  // A write that would pass the limit is refused whole, not trimmed: with a limit of 10 and 8
  // bytes held, 4 more give 12 and the call fails, which ends the extraction.
  if (bytes < 0 || name.output == nullptr || name.output->size() + static_cast<size_t>(bytes) > name.limit) return -1;
  const auto* first = static_cast<const uint8_t*>(buffer);
  name.output->insert(name.output->end(), first, first + bytes);
  return bytes;
}

// The end itself is a valid target, anything beyond it is not. With 100 bytes of input, an offset
// of -4 from the end lands on 96. The position changes only on success.
int Seek(mspack_file* file, off_t offset, int mode) {
  MemoryFile& open = *FileOf(file);
  const off_t size = static_cast<off_t>(open.name->input.size());
  off_t base = 0;
  if (mode == MSPACK_SYS_SEEK_CUR)
    base = static_cast<off_t>(open.position);
  else if (mode == MSPACK_SYS_SEEK_END)
    base = size;
  else if (mode != MSPACK_SYS_SEEK_START)
    return -1;
  const off_t target = base + offset;
  if (target < 0 || target > size) return -1;
  open.position = static_cast<size_t>(target);
  return 0;
}

off_t Tell(mspack_file* file) { return static_cast<off_t>(FileOf(file)->position); }

// The library's messages are discarded; failures show through null results and error codes.
void Message(mspack_file*, const char*, ...) {}

void* Allocate(mspack_system*, size_t bytes) { return std::malloc(bytes); }

void Free(void* block) { std::free(block); }

// libmspack passes the source first, memmove takes the target first, hence the swapped arguments.
void Copy(void* source, void* target, size_t bytes) { std::memmove(target, source, bytes); }

// Filled by position, so the order must match the members of mspack_system; the last one is the
// library's null_ptr, which must be null.
mspack_system g_memorySystem{&Open, &Close, &Read, &Write, &Seek, &Tell, &Message, &Allocate, &Free, &Copy, nullptr};

// The two signatures of compressed files: COMPRESS.EXE's and the QBasic variant's.
constexpr uint8_t kSzddMagic[] = {'S', 'Z', 'D', 'D', 0x88, 0xf0, 0x27, 0x33};
constexpr uint8_t kQBasicMagic[] = {'S', 'Z', ' ', 0x88, 0xf0, 0x27, 0x33, 0xd1};

// The size test comes first because std::equal reads as many bytes of data as the signature has.
bool StartsWith(std::span<const uint8_t> data, std::span<const uint8_t> magic) {
  return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

struct DecompressorDeleter {
  void operator()(msszdd_decompressor* decompressor) const { mspack_destroy_szdd_decompressor(decompressor); }
};

}  // namespace

// The header is opened first to learn the stated length, and that length then bounds the output
// during extraction. Too much data fails in Write, too little fails the size comparison
// afterwards.
std::optional<std::vector<uint8_t>> ExpandBytes(std::span<const uint8_t> data) {
  // Input shorter than a signature counts as ordinary data as well, so an empty input gives an
  // empty vector, not nullopt.
  if (!StartsWith(data, kSzddMagic) && !StartsWith(data, kQBasicMagic))
    return std::vector<uint8_t>(data.begin(), data.end());
  std::unique_ptr<msszdd_decompressor, DecompressorDeleter> decompressor(
      mspack_create_szdd_decompressor(&g_memorySystem));
  if (!decompressor) return std::nullopt;
  MemoryName input{data, nullptr, 0};
  auto* inputName = reinterpret_cast<const char*>(&input);
  msszddd_header* header = decompressor->open(decompressor.get(), inputName);
  if (header == nullptr) return std::nullopt;
  const off_t stated = header->length;
  std::vector<uint8_t> expanded;
  // Checked before the reserve, so a forged length never reaches the allocation.
  bool sound = stated >= 0 && static_cast<uint64_t>(stated) <= kMaxFileBytes;
  if (sound) {
    expanded.reserve(static_cast<size_t>(stated));
    MemoryName output{{}, &expanded, static_cast<uint64_t>(stated)};
    // Success from extract is not enough: a stream that ends early can leave fewer bytes than the
    // header states.
    sound =
        decompressor->extract(decompressor.get(), header, reinterpret_cast<const char*>(&output)) == MSPACK_ERR_OK &&
        expanded.size() == static_cast<size_t>(stated);
  }
  // Runs on the refused-length path too, since open handed over a header and an open input handle
  // that only close releases.
  decompressor->close(decompressor.get(), header);
  if (!sound) return std::nullopt;
  return expanded;
}

bool ExpandFile(const std::filesystem::path& source, const std::filesystem::path& target) {
  const std::optional<std::vector<uint8_t>> data = fs::ReadWholeFile(source, kMaxFileBytes);
  if (!data) {
    Log("lz", "cannot read %s", source.c_str());
    return false;
  }
  const std::optional<std::vector<uint8_t>> expanded = ExpandBytes(*data);
  if (!expanded) {
    Log("lz", "%s is not a sound compressed file", source.c_str());
    return false;
  }
  std::string error;
  // Reached only once the whole expansion is in memory and has passed its checks, so a broken
  // source leaves an existing target untouched.
  if (!fs::WriteFileAtomic(target, *expanded, &error)) {
    Log("lz", "cannot write %s: %s", target.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace platform::lz
