// CNod: the node base of every engine object: intrusive reference count with self-deletion, a
// non-owning child list told when its parent goes, the network word, the archive hook and the
// entry points of parameter reflection.
#pragma once

#include <cstdint>
#include <string>

#include "framework/nod/CMWBase.h"

class CNodGroup;
class CNodStack;
class CNodParam;
class CNodMetaParam;
class CStockTool;
class CNetPacket;
struct ParamValueRef;

// Base of every engine object. A node is born with count 0: whoever keeps it calls AddRef, every
// container holding references adds one, and the Release that takes the count from 1 to 0
// deletes it. Children are not owned: they are listed without a reference and told with
// OnRemovedFromParent when the parent goes. Nodes are used by one thread at a time.
//
// Where the bodies live: lifetime, children, network word and Notify in CNod.cpp; Serialize in
// CNod_archive.cpp (it uses CStockTool's ExchangeBytes, WriteObject, ReadObject and IsStoring);
// the parameter operations (GetParam to MakeMetaParam) with parameter reflection, in
// CNod_params.cpp.
class CNod : public CMWBase {
 public:
  // Codes the framework passes to Notify (engines attached to and made current in a main engine).
  static constexpr int kNotifyAttached = 4096;
  static constexpr int kNotifyDetached = 4097;
  static constexpr int kNotifyMadeCurrent = 4098;
  static constexpr int kNotifyNoLongerCurrent = 4099;

  // Network word: bits 0-23 the network object id, bits 24-31 flags set by the network engine.
  static constexpr std::uint32_t kNetIdMask = 0x00FFFFFF;
  static constexpr std::uint32_t kNoNetId = 0x00FFFFFF;
  static constexpr std::uint32_t kNetFlagsShift = 24;

  CNod();
  ~CNod() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;
  std::uint32_t GetClassId() const;

  // Count + 1; returns the new count.
  int AddRef();
  // Count - 1. Returns the new count; at 0 the children are detached and the node deleted, so
  // the caller must not touch it afterwards. On a count of 0 returns -1 and changes nothing.
  int Release();
  // Sets the count and returns the previous one (before deleting a static object directly).
  int SetRefCount(int count);
  int GetRefCount() const;

  // The network word; SetNetWord copies id and flags together.
  const std::uint32_t* GetNetWord() const;
  void SetNetWord(const std::uint32_t* word);

  // Tells every child OnRemovedFromParent(this) and unlists it (no reference is dropped).
  // The child list object itself stays; callers that end the list delete it.
  void RemoveAllChildren();

  // Lists the child without retaining it (the list is made on first use). 0, or kErrNullOrNoMemory (256) when the
  // list cannot be made.
  virtual int AddChild(CNod* child);
  // Unlists the child; the list is deleted when it becomes empty. 0.
  virtual int RemoveChild(CNod* child);
  // 1 when the child is listed, else 0.
  virtual int HasChild(CNod* child);
  // Notify(code, sender, argument) on every child, head to tail; 0.
  virtual int NotifyChildren(int code, CNod* sender, std::intptr_t argument);
  // Told by a parent that is going away; the parent is still intact during the call.
  virtual int OnRemovedFromParent(CNod* parent);
  // Copies the state of another node of the same class; the base copies nothing.
  virtual void CopyFrom(const CNod& other);
  virtual int Notify(int code, CNod* sender, std::intptr_t argument);
  // Network messages, driven by the network engine; the base ignores them (0).
  virtual int OnNetMessage(std::uint32_t fromPlayer, CNetPacket* packet);
  virtual int SendNetMessage(std::uint32_t toPlayer, int messageType, std::intptr_t argument);

  // Exchanges the node through the object archive: one version byte 0 (storing) or checked
  // (loading: any other value gives 12289). Stream errors pass through unchanged. Overrides
  // exchange their own version byte (SerializeVersion), then call their base, then their fields.
  virtual int Serialize(CStockTool& archive);

  // The developer name, or null when the node has none (the base has none).
  virtual const std::string* GetDevName() const;
  virtual void SetDevName(const std::string& name);

  // Parameter reflection by index path. The path is rewound by the caller and consumed one step
  // per nesting level. Results: 0, kErrBadIndex (4096) bad path, kErrNotFound (8192) element missing.
  virtual int GetParam(CNodStack* path, ParamValueRef* out);
  virtual int SetParam(CNodStack* path, void* value);
  virtual int AddParamElement(CNodStack* path, void* value);
  virtual int RemoveParamElement(CNodStack* path, void* value);
  virtual int ParamOpA(CNodStack* path, void* value);
  virtual int ParamOpB(CNodStack* path, void* value);
  virtual int DeleteParamElement(CNodStack* path);
  virtual int GetParamCount();
  // A descriptor, new (count 0) or shared: the caller AddRefs it and Releases it when done.
  virtual CNodParam* GetParamDesc(CNodStack* path);
  virtual int ParamOpC(CNodStack* path);
  // A new index path for a dotted name ("Group.elem[1].Inactif"), or null when no parameter
  // matches; the caller owns it (count 0).
  virtual CNodStack* FindByPath(const char* dotted);
  // A new bound parameter on this node for a dotted name, or null; the caller owns it (count 0).
  virtual CNodMetaParam* MakeMetaParam(const char* dotted);

 protected:
  // The version-byte rule every Serialize follows: writes 0, or reads one byte and gives kErrArchiveVersion (12289)
  // when it is not 0. Stream errors pass through.
  static int SerializeVersion(CStockTool& archive);
  // One little-endian field through the archive: written from value, or read into it.
  static int SerializeU16(CStockTool& archive, std::uint16_t& value);
  static int SerializeU32(CStockTool& archive, std::uint32_t& value);

 private:
  // Detaches every child and deletes the child list (Release to 0 and the destructor).
  void DeleteChildList();

  CNodGroup* m_children = nullptr;
  int m_refCount = 0;
  std::uint32_t m_netWord = kNoNetId;
};
