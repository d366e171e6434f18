// CStockTool: object references (new nodes, back references, null) over an archive stream.
#include "framework/nod/CStockTool.h"

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/ArchiveStream.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodContainerEngine.h"
#include "framework/nod/ResultCodes.h"

// Stores a graph of nodes as tagged references and rebuilds it, with one ExchangeBytes call
// serving both directions. WriteObject looks a node up by address and emits either its number or a
// new record, whose payload comes from the node's own Serialize and may hold further references.
// ReadObject mirrors this, creating nodes through the factory. Both sides number a node before its
// payload, and that shared order is what makes back references match.
DEFINE_CLASS_RECORD(CStockTool, CNod)

namespace {

constexpr std::uint16_t kTagNull = 0x0000;
constexpr std::uint16_t kTagNew = 0x1000;
constexpr std::uint16_t kTagBackReference = 0x2000;
// The top four bits give the kind and the rest the number: 0x2005 is a back reference to node 5.
constexpr std::uint16_t kTagKindMask = 0xF000;
constexpr std::uint16_t kTagNumberMask = 0x0FFF;
constexpr std::uint32_t kLongNumber = 0x0FFF;  // the number follows as a u32
constexpr int kBadArchive = -1;

// Counts the nesting of new nodes for the duration of one reference.
class NestingScope {
 public:
  // Tying the decrement to the scope keeps the depth right on the early error returns as well.
  explicit NestingScope(int& depth) : m_depth(depth) { ++m_depth; }
  ~NestingScope() { --m_depth; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  int& m_depth;
};

}  // namespace

CStockTool::CStockTool() = default;

CStockTool::CStockTool(framework::ArchiveStream* stream, int storing, CNodContainerEngine* factory)
    : m_stream(stream), m_storing(storing ? 1 : 0), m_factory(factory) {}

CStockTool::~CStockTool() {
  m_loaded.clear();
  m_stream = nullptr;
}

void CStockTool::SetStream(framework::ArchiveStream* stream) { m_stream = stream; }

void CStockTool::SetStoring(int storing) { m_storing = storing ? 1 : 0; }

void CStockTool::SetFactory(CNodContainerEngine* factory) { m_factory = factory; }

int CStockTool::IsStoring() const { return m_storing; }

int CStockTool::WriteBytes(const void* buffer, int count) {
  return m_stream ? m_stream->Write(buffer, count) : framework::kErrNullOrNoMemory;
}

int CStockTool::ReadBytes(void* buffer, int count) {
  if (!m_stream) {
    return framework::kErrNullOrNoMemory;
  }
  // Carries the wanted count in and the delivered count out, so a read that succeeds with fewer
  // bytes can still be told apart and reported as short.
  int read = count;
  const int result = m_stream->Read(buffer, &read);
  if (result != framework::kOk) {
    return result;
  }
  return read == count ? framework::kOk : static_cast<int>(framework::kErrShortRead);
}

int CStockTool::ExchangeBytes(void* buffer, int count) {
  return m_storing ? WriteBytes(buffer, count) : ReadBytes(buffer, count);
}

int CStockTool::WriteU16(std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  return WriteBytes(bytes, sizeof bytes);
}

int CStockTool::WriteU32(std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  return WriteBytes(bytes, sizeof bytes);
}

int CStockTool::ReadU16(std::uint16_t* value) {
  std::uint8_t bytes[2];
  const int result = ReadBytes(bytes, sizeof bytes);
  *value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  return result;
}

int CStockTool::ReadU32(std::uint32_t* value) {
  std::uint8_t bytes[4] = {};
  const int result = ReadBytes(bytes, sizeof bytes);
  *value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return result;
}

int CStockTool::WriteObject(CNod* node) {
  if (!node) {
    return WriteU16(kTagNull);
  }
  // Nodes are recognised by address and no reference is held on them, so they must stay alive
  // until the whole pass is stored; a new node at a freed address would be written as the old one.
  const auto known = m_numbers.find(node);
  if (known != m_numbers.end()) {
    const std::uint32_t n = known->second;
    // Number 4094 still fits as 0x2FFE. From 4095 on the low bits would collide with the long
    // marker, so 0x2FFF goes out followed by the full number.
    if (n >= kLongNumber) {
      const int result = WriteU16(kTagBackReference | kLongNumber);
      return result == framework::kOk ? WriteU32(n) : result;
    }
    return WriteU16(static_cast<std::uint16_t>(kTagBackReference | n));
  }
  return WriteNewObject(node);
}

int CStockTool::WriteNewObject(CNod* node) {
  if (m_depth >= kMaxNesting) {
    return kBadArchive;
  }
  const NestingScope nesting(m_depth);
  int result = WriteU16(kTagNew);
  if (result != framework::kOk) {
    return result;
  }
  // Numbered before its payload, so references to it from inside become back references.
  m_numbers.emplace(node, m_nextNumber++);
  // Marks the length field, just after the tag. Its value is unknown until the payload is written,
  // so a zero holds the place.
  const std::int64_t start = m_stream->GetPosition();
  if (start < 0) {
    return kBadArchive;
  }
  result = WriteU32(0);
  if (result == framework::kOk) {
    result = WriteU32(node->GetClassId());
  }
  if (result == framework::kOk) {
    result = node->Serialize(*this);
  }
  if (result != framework::kOk) {
    return result;
  }
  const std::int64_t end = m_stream->GetPosition();
  if (end < 0) {
    return kBadArchive;
  }
  // Goes back to fill in the length, which leaves out its own 4 bytes. With start 2 and a 10-byte
  // payload, end is 20 and the length 14: 4 for the class id plus 10. The final seek returns to
  // the end, so what follows does not overwrite this record.
  result = m_stream->Seek(start, 0);
  if (result == framework::kOk) {
    result = WriteU32(static_cast<std::uint32_t>(end - start - 4));
  }
  return result == framework::kOk ? m_stream->Seek(end, 0) : result;
}

int CStockTool::ReadObject(CNod** out) {
  if (!m_stream || !out) {
    return framework::kErrNullOrNoMemory;
  }
  std::uint16_t tag = 0;
  const int result = ReadU16(&tag);
  if (result != framework::kOk) {
    return result;
  }
  if (tag == kTagNull) {
    *out = nullptr;
    return framework::kOk;
  }
  // Null is matched on the whole tag, so 0x0005 falls through to the default and is refused, while
  // the low bits of a new-node tag are ignored.
  switch (tag & kTagKindMask) {
    case kTagNew: return ReadNewObject(out);
    case kTagBackReference: return ReadBackReference(tag, out);
    default: return kBadArchive;
  }
}

int CStockTool::ReadNewObject(CNod** out) {
  if (!m_factory) {
    return framework::kErrNullOrNoMemory;
  }
  if (m_depth >= kMaxNesting) {
    return kBadArchive;
  }
  const NestingScope nesting(m_depth);
  std::uint32_t length = 0;
  std::uint32_t classId = 0;
  // The length has to be read to reach the class id, but it does not limit the payload: the node's
  // Serialize decides how many bytes it takes.
  int result = ReadU32(&length);
  if (result == framework::kOk) {
    result = ReadU32(&classId);
  }
  if (result != framework::kOk) {
    return result;
  }
  CNod* node = nullptr;
  result = m_factory->CreateObject(classId, &node, 0);
  if (result != framework::kOk) {
    *out = nullptr;
    return result;
  }
  if (!node) {
    *out = nullptr;
    return framework::kErrNullOrNoMemory;
  }
  // The table's reference keeps the node alive through its payload, whatever the payload's
  // groups do with it, and frees it with the archive when nothing else took it.
  m_loaded.push_back(NodRef<CNod>::Retain(node));
  *out = node;
  // When the payload fails, *out already points to the partly loaded node, which m_loaded keeps
  // until the archive goes. Callers have to go by the result, not the pointer.
  return node->Serialize(*this);
}

int CStockTool::ReadBackReference(std::uint16_t tag, CNod** out) {
  std::uint32_t n = tag & kTagNumberMask;
  if (n == kLongNumber) {
    const int result = ReadU32(&n);
    if (result != framework::kOk) {
      return result;
    }
  }
  // Entry 0 stands for null, so after three nodes the table has size 4 and numbers 1 to 3 are
  // valid. In a cycle the node found may still be reading its own payload, so its fields may not
  // be filled yet.
  if (n == 0 || n >= m_loaded.size() || !m_loaded[n]) {
    return framework::kErrNullOrNoMemory;
  }
  *out = m_loaded[n].Get();
  return framework::kOk;
}
