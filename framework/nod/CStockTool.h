// CStockTool: the object archive: writes a graph of nodes to a byte stream and reads it back, each node once
// and every further reference to it as a back reference, so shared nodes and cycles survive.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/nod/CNod.h"
#include "framework/nod/NodRef.h"

class CNodContainerEngine;

namespace framework {
class ArchiveStream;
}

// One pass of storing or of loading over a stream (neither owned). Nodes are numbered 1, 2, ...
// as first written or read; 0 is the null node. An object reference is a u16 tag: 0x0000 null;
// 0x1000 a new node followed by u32 length (of what follows it), u32 class id and the node's
// Serialize bytes; 0x2000 + n (1 <= n <= 4094) the node numbered n; 0x2FFF then u32 n.
//
// Loading creates nodes through the factory engine's CreateObject(classId, out, 0) and holds one
// reference on each node it created until the archive is destroyed: whoever wants to keep a node
// (the root read, typically) AddRefs it before then. Nodes kept by their groups survive; nodes
// nothing kept are freed, also after a failed read. Results: 0; kErrNullOrNoMemory (256) for a missing stream, factory
// or node, a failed creation or a back reference to a number not yet read; -1 for an unknown tag,
// a stream without a position or nesting deeper than kMaxNesting; kErrArchiveVersion (12289) for a non-zero version
// byte; stream codes pass through.
class CStockTool : public CNod {
 public:
  // New nodes nested inside new nodes' payloads beyond this depth are refused, which keeps a
  // hostile archive from exhausting the stack.
  static constexpr int kMaxNesting = 256;

  CStockTool();
  // storing: 1 to write, 0 to read.
  CStockTool(framework::ArchiveStream* stream, int storing, CNodContainerEngine* factory);
  // Releases the references held on loaded nodes and forgets the stream.
  ~CStockTool() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  void SetStream(framework::ArchiveStream* stream);
  void SetStoring(int storing);
  void SetFactory(CNodContainerEngine* factory);
  // 1 while storing, 0 while loading.
  int IsStoring() const;

  // Writes (storing) or reads (loading) exactly count bytes. A short read gives kErrShortRead (0x10010004).
  int ExchangeBytes(void* buffer, int count);
  // Writes an object reference to node (null allowed).
  int WriteObject(CNod* node);
  // Reads an object reference into *out (null for the null reference).
  int ReadObject(CNod** out);

 private:
  int WriteBytes(const void* buffer, int count);
  int ReadBytes(void* buffer, int count);
  int WriteU16(std::uint16_t value);
  int WriteU32(std::uint32_t value);
  int ReadU16(std::uint16_t* value);
  int ReadU32(std::uint32_t* value);
  int WriteNewObject(CNod* node);
  int ReadNewObject(CNod** out);
  int ReadBackReference(std::uint16_t tag, CNod** out);

  framework::ArchiveStream* m_stream = nullptr;
  int m_storing = 0;
  CNodContainerEngine* m_factory = nullptr;
  std::uint32_t m_nextNumber = 1;
  // Storing: node to its number. Loading: number to node (entry 0 is the null node).
  std::unordered_map<const CNod*, std::uint32_t> m_numbers;
  std::vector<NodRef<CNod>> m_loaded = std::vector<NodRef<CNod>>(1);
  int m_depth = 0;
};
