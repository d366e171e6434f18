// CBhvSenderMsg: the behaviour that sends one message id to its receivers when it runs, once per
// start or every time, and its chunks ("SBHS" holding "SBSD" and "SBRE", root "BHVS").
#pragma once

#include <cstdint>

#include "framework/objects/CBhv.h"
#include "framework/objects/detail/ObjectIdList.h"

// Sends messageId to an explicit list of receivers, or (with a receiver filter other than -1) to
// every game object of one category registered when it starts. Receivers are kept as object ids:
// Start and Reset resolve them, and a receiver that was destroyed meanwhile is skipped, never
// called. Attaches to any host. The timer, collision, animation and bounding-box behaviours
// derive from it.
class CBhvSenderMsg : public CBhv {
 public:
  // Name "BhvSenderMsg", any host, message EMSG_NONE, explicit receivers (filter -1).
  CBhvSenderMsg();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Sends the message to every live receiver, with the host and this behaviour as arguments,
  // unless it was sent already in once-only mode or the message is EMSG_NONE; 1.
  int Process() override;
  // CBhv's start; re-arms; resolves the receivers from their ids, or with a filter collects the
  // registered game objects of that category. False when CBhv's start fails.
  bool Start() override;
  bool Reset() override;
  using CBhv::CopyFrom;
  // Copies once-only, the message and the receiver ids (not the resolved receivers). 0, or 1
  // when CBhv's copy fails.
  int CopyFrom(CBhv* other) override;
  // EMSG_BHV_ACTIVATE while inactive re-arms; EMSG_GROUP_LEAVE drops the leaving object (or the
  // object attached to the leaving frame) from the receivers; then CBhv's. 0.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  // Root "BHVS" (another root tag: kErrChunkRead (0x10010012)), then ReadChunk.
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  // The behaviour's chunks, then "SBHS". Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013) (tag), write
  // kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  // Appends a receiver (giving it an id when it has none); the number of receiver ids.
  int AddReceiver(CMsg* receiver);
  void RemoveReceiver(CMsg* receiver);

  bool IsOnceOnly() const { return m_onceOnly != 0; }
  void SetOnceOnly(bool onceOnly) { m_onceOnly = onceOnly ? 1 : 0; }
  bool IsSent() const { return m_sent != 0; }
  std::uint32_t GetMessageId() const { return m_messageId; }
  void SetMessageId(std::uint32_t id) { m_messageId = id; }
  std::int32_t GetReceiverFilter() const { return m_receiverFilter; }
  void SetReceiverFilter(std::int32_t filter) { m_receiverFilter = filter; }
  int GetReceiverCount() const { return m_receivers.GetObjectCount(); }
  const std::vector<std::int32_t>& GetReceiverIds() const { return m_receivers.GetIds(); }

 private:
  std::uint32_t ReadReceivers(framework::CChunkStream& stream, const framework::ChunkHeader& chunk);
  std::uint32_t WriteReceivers(framework::CChunkStream& stream);

  std::uint8_t m_onceOnly = 0;
  std::uint8_t m_sent = 0;
  std::uint32_t m_messageId = EMSG_NONE;
  framework::detail::ObjectIdList m_receivers;
  std::int32_t m_receiverFilter = -1;
};
