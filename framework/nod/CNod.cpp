// Node base: reference count and self-deletion, the non-owning child list, the network word,
// and the default operations.
#include "framework/nod/CNod.h"

#include <new>

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/ResultCodes.h"
#include "framework/services/NetObjectLink.h"

// Runs a node's lifetime and its links to children. The Release that reaches 0 detaches the
// children and deletes the node; the destructor calls DeleteChildList again, which then finds no
// list, but does the work for a node deleted directly. The first AddChild makes the list and the
// RemoveChild that empties it deletes it, so m_children can turn null while a child is being
// called.
DEFINE_CLASS_RECORD(CNod, CMWBase)

CNod::CNod() = default;

CNod::~CNod() {
  DeleteChildList();
  // The flag bits are masked off first: a word of 0x01FFFFFF still means no id, and the link is
  // not told.
  if ((m_netWord & kNetIdMask) != kNoNetId) {
    if (framework::NetObjectLink* link = framework::GetNetObjectLink()) link->ForgetNetObject(this);
  }
}

std::uint32_t CNod::GetClassId() const { return GetClassRecord()->classId; }

int CNod::AddRef() { return ++m_refCount; }

int CNod::Release() {
  const int count = m_refCount - 1;
  if (count == -1) {
    return -1;
  }
  if (count == 0) {
    // Children are told while this node is still whole, before any destructor runs.
    DeleteChildList();
    // The count stays 1 while the children are told, so a child's paired AddRef and Release go 1,
    // 2, 1 and do not start a second deletion.
    m_refCount = 0;
    delete this;
    return 0;
  }
  m_refCount = count;
  return count;
}

int CNod::SetRefCount(int count) {
  const int previous = m_refCount;
  m_refCount = count;
  return previous;
}

int CNod::GetRefCount() const { return m_refCount; }

const std::uint32_t* CNod::GetNetWord() const { return &m_netWord; }

void CNod::SetNetWord(const std::uint32_t* word) { m_netWord = *word; }

void CNod::RemoveAllChildren() {
  // A child may leave us from its OnRemovedFromParent, which deletes the list once it is empty:
  // look at the list again after every call.
  while (m_children) {
    CNod* child = m_children->GetHead();
    if (!child) {
      return;
    }
    child->OnRemovedFromParent(this);
    if (m_children) {
      // Unlists a child that did not leave by itself; otherwise GetHead would return it again and
      // the loop would not end.
      m_children->Remove(child);
    }
  }
}

void CNod::DeleteChildList() {
  if (!m_children) {
    return;
  }
  RemoveAllChildren();
  // The pointer may already be null if the last child left through RemoveChild; deleting null does
  // nothing.
  delete m_children;
  m_children = nullptr;
}

int CNod::AddChild(CNod* child) {
  if (!child) {
    return framework::kErrNullOrNoMemory;
  }
  if (!m_children) {
    CNodList* list = new (std::nothrow) CNodList;
    if (!list) {
      return framework::kErrNullOrNoMemory;
    }
    // Set before the first Add, so that listing a child never takes a reference to it.
    list->SetRefCounted(0);
    m_children = list;
  }
  return m_children->Add(child);
}

int CNod::RemoveChild(CNod* child) {
  if (!m_children) {
    return framework::kOk;
  }
  const int result = m_children->Remove(child);
  if (m_children->GetCount() == 0) {
    delete m_children;
    m_children = nullptr;
  }
  return result;
}

int CNod::HasChild(CNod* child) { return m_children && m_children->Find(child) != kNoPosition ? 1 : 0; }

int CNod::NotifyChildren(int code, CNod* sender, std::intptr_t argument) {
  if (!m_children) {
    return framework::kOk;
  }
  return m_children->ForEach([code, sender, argument](CNod* child) { return child->Notify(code, sender, argument); });
}

int CNod::OnRemovedFromParent(CNod* parent) { return 0; }

void CNod::CopyFrom(const CNod& other) {}

int CNod::Notify(int code, CNod* sender, std::intptr_t argument) { return 0; }

int CNod::OnNetMessage(std::uint32_t fromPlayer, CNetPacket* packet) { return 0; }

int CNod::SendNetMessage(std::uint32_t toPlayer, int messageType, std::intptr_t argument) { return 0; }

const std::string* CNod::GetDevName() const { return nullptr; }

void CNod::SetDevName(const std::string& name) {}
