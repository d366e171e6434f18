// CObjQRN: frame and graphics links, scale and box, the "QRN " chunk, the network state of the
// frame and the two registries of game objects.
#include "framework/objects/CObjQRN.h"

#include <strings.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"
#include "framework/services/NetObjectLink.h"
#include "platform/log/Log.h"

// Binds a frame to a list of graphics and passes attachment, scale, quality, visibility and
// drawing on to the graphics in that list. The list does not count references: ReadGraphics hands
// over the one from the factory and ReleaseGraphics gives it back. Reading and writing nest the
// graphics inside this object's section, each one handling its own chunk on the shared stream. Two
// process-wide registries, one for game objects and one for the world classes, are joined after a
// load or on an attach message and left on detach, Clear or destruction. The frame's pose also
// travels over the network as a small fixed payload.
DEFINE_CLASS_RECORD(CObjQRN, CObjBhv)

using framework::CChunkStream;
using framework::ChunkHeader;
using framework::CVect3;

namespace {

constexpr char kSectionTag[] = "QRN ";
constexpr char kGraphicsTag[] = "GFXS";
constexpr char kUserTag[] = "UDAT";
constexpr char kScaleTag[] = "QRNS";
constexpr std::uint16_t kSectionVersion = 1;
constexpr std::uint16_t kGraphicsVersion = 2;
constexpr std::uint16_t kUserVersion = 1;
constexpr std::uint16_t kScaleVersion = 1;
constexpr int kGameObjectCategory = 0;
constexpr int kDecorsFolder = 9;
constexpr float kSmallestScale = 0.001f;
// GetBoundingBox starts min at this value and max at its negative, so the first corner within that
// range replaces both.
constexpr float kBoxStart = 100000.0f;
constexpr int kNetStateType = 4;
// Four 32-bit floats of 4 bytes each.
constexpr std::size_t kNetStateBytes = 16;

// The classes whose objects the render passes walk as the world.
constexpr std::array kWorldClasses = {framework::ClassIdOf("CDecors"),  framework::ClassIdOf("CBateau"),
                                      framework::ClassIdOf("CBouee"),   framework::ClassIdOf("CMer"),
                                      framework::ClassIdOf("CVoile"),   framework::ClassIdOf("CMerTraine"),
                                      framework::ClassIdOf("CEquipier")};

CObjectRegistry<CObjQRN>& GameObjects() {
  // Allocated and never deleted, because the destructor of an object that outlives main still
  // unregisters here.
  static auto* registry = new CObjectRegistry<CObjQRN>();
  return *registry;
}

CObjectRegistry<CObjQRN>& WorldObjects() {
  static auto* registry = new CObjectRegistry<CObjQRN>();
  return *registry;
}

// True when the object is in the registry under its current key: its id, or (without one) one
// of the automatic keys, which come first in key order.
bool IsRegisteredAsIs(CObjectRegistry<CObjQRN>& registry, CObjQRN* object) {
  if (object->GetId() != 0) {
    return registry.FindById(object->GetId()) == object;
  }
  // An object without an id cannot be looked up by key, so the automatic entries are searched one
  // by one.
  const int automatic = static_cast<int>(registry.GetLowKeyCount());
  for (int i = 0; i < automatic; ++i) {
    if (registry.GetByIndex(i) == object) {
      return true;
    }
  }
  return false;
}

// Joins the registry once, under the object's current key (an entry under an older key goes).
bool RegisterOnce(CObjectRegistry<CObjQRN>& registry, CObjQRN* object) {
  if (object == nullptr) {
    return false;
  }
  if (IsRegisteredAsIs(registry, object)) {
    return true;
  }
  // An object registered while its id was 0 sits under an automatic key. Once it has an id, say
  // 26, that entry has to go first or the object would be listed twice.
  registry.Unregister(object);
  return registry.Register(object);
}

void PutFloat(std::uint8_t* at, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Shifting the bits out fixes the order as low byte first on any host: 1.0f, bits 0x3F800000, is
  // stored as 00 00 80 3F.
  for (int i = 0; i < 4; ++i) {
    at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

float GetFloat(const std::uint8_t* at) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    // Widened before the shift, because a byte of 0x80 or more moved up by 24 would not fit a
    // signed int.
    bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  }
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool HasNonZero(const CVect3& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }

}  // namespace

CObjQRN::CObjQRN() {
  m_graphics.SetRefCounted(0);
  Subscribe(EMSG_POSITION_SET);
  Subscribe(EMSG_ROTATION_SET);
  Subscribe(EMSG_SCALE_SET);
}

CObjQRN::~CObjQRN() {
  Unregister(this);
  UnregisterWorldObject(this);
  // Qualified because derived parts are already gone at this point. It also detaches from the
  // frame, which would otherwise keep its pointer to this object.
  CObjQRN::Clear();
}

template <class Visit>
void CObjQRN::ForEachGraphic(Visit visit) {
  // The graphics run engine code, which may take graphics off this list during the walk.
  m_graphics.ForEach([&visit](CNod* node) {
    // The graphic link is passed on without a null test; AddGraphic upholds this by refusing nodes
    // that have none.
    visit(node, framework::AsGraphic(node));
    return 0;
  });
}

int CObjQRN::Init(const char* name, framework::FrameLink* frame) {
  OnInit(name, frame);
  CreateFromName(name);
  if (frame != nullptr) {
    // Attaching comes last so that graphics added by the two steps above, while m_frame was still
    // null, are attached here.
    AttachToFrame(frame);
  }
  return 0;
}

void CObjQRN::AttachToFrame(framework::FrameLink* frame) {
  // Stored so that AddGraphic can attach graphics that arrive later.
  m_frame = frame;
  ForEachGraphic([frame](CNod*, framework::GraphicLink* g) { g->AttachToFrame(frame); });
  if (frame != nullptr) {
    frame->SetAttachedObject(this);
  }
}

void CObjQRN::DetachFromFrame(framework::FrameLink* frame) {
  if (m_frame == nullptr) {
    return;
  }
  // The graphics are detached from the frame passed in, while m_frame is cleared whatever it held,
  // so callers should pass the attached frame, as Clear does.
  ForEachGraphic([frame](CNod*, framework::GraphicLink* g) { g->DetachFromFrame(frame); });
  m_frame = nullptr;
  if (frame != nullptr) {
    frame->SetAttachedObject(nullptr);
  }
}

// One bad component rejects the whole scale without an error: (1, 0, 1) leaves both m_scale and
// the graphics unchanged.
void CObjQRN::SetScale(const CVect3& scale) {
  // Written so that a NaN component fails the test too.
  if (!(scale.x >= kSmallestScale && scale.y >= kSmallestScale && scale.z >= kSmallestScale)) {
    return;
  }
  m_scale = scale;
  ForEachGraphic([&scale](CNod*, framework::GraphicLink* g) { g->SetScale(scale); });
}

CVect3* CObjQRN::GetScale(CVect3* out) {
  CVect3 largest;
  ForEachGraphic([&largest](CNod*, framework::GraphicLink* g) {
    CVect3 s;
    g->GetScale(&s);
    // The largest value is taken per component, so graphics scaled (1, 2, 1) and (3, 1, 1) give
    // (3, 2, 1), which may match no single graphic.
    largest.Set(std::max(largest.x, s.x), std::max(largest.y, s.y), std::max(largest.z, s.z));
  });
  // The graphics take precedence over m_scale, which counts only when they report nothing but
  // zeros or there are none. The last resort is (1, 1, 1), so a zero scale is not returned.
  CVect3 result = HasNonZero(largest) ? largest : HasNonZero(m_scale) ? m_scale : CVect3(1, 1, 1);
  if (out != nullptr) {
    *out = result;
  }
  return out;
}

// Callers must check the result before using the box. Without graphics both corners are zero; with
// graphics of which none is visible or has a box, min and max keep their inverted start values.
bool CObjQRN::GetBoundingBox(CVect3* min, CVect3* max, int mode) {
  if (m_graphics.GetCount() == 0) {
    *min = CVect3();
    *max = CVect3();
    return false;
  }
  min->SetAll(kBoxStart);
  max->SetAll(-kBoxStart);
  CVect3 offset;
  // Mode -1 leaves the boxes as the graphics give them; other modes shift them by the frame's
  // world position. A low x of -2 on a frame at x 10 counts as 8, or as -2 in mode -1.
  if (mode != -1 && m_frame != nullptr) {
    m_frame->GetPosition(&offset, framework::kWorldFrame);
  }
  bool found = false;
  ForEachGraphic([&](CNod*, framework::GraphicLink* g) {
    CVect3 low;
    CVect3 high;
    if (!g->HasVisiblePart() || !g->GetBoundingBox(&low, &high, mode)) {
      return;
    }
    min->Set(std::min(min->x, low.x + offset.x), std::min(min->y, low.y + offset.y),
             std::min(min->z, low.z + offset.z));
    max->Set(std::max(max->x, high.x + offset.x), std::max(max->y, high.y + offset.y),
             std::max(max->z, high.z + offset.z));
    found = true;
  });
  return found;
}

// Takes the graphic off the list without releasing it, so the reference the list held passes to
// the caller. The result is -1 for null or for a graphic not in the list.
int CObjQRN::RemoveGraphic(CNod* graphic) {
  if (graphic == nullptr || m_graphics.Find(graphic) == kNoPosition) {
    return -1;
  }
  if (m_frame != nullptr) {
    framework::AsGraphic(graphic)->DetachFromFrame(m_frame);
  }
  return m_graphics.Remove(graphic);
}

void CObjQRN::ReleaseGraphics() {
  while (CNod* graphic = GetGraphic(0)) {
    // Removed before it is released, since Release may destroy the graphic while the list still
    // points to it. Each pass takes the head away, which is what ends the loop.
    RemoveGraphic(graphic);
    graphic->Release();
  }
}

// On success the list takes over the caller's reference without adding one. A null, a duplicate or
// a node that is not a graphic is ignored, and its reference stays with the caller.
void CObjQRN::AddGraphic(CNod* graphic) {
  framework::GraphicLink* g = framework::AsGraphic(graphic);
  if (g == nullptr || m_graphics.Find(graphic) != kNoPosition) {
    return;
  }
  m_graphics.AddTail(graphic);
  if (m_frame != nullptr) {
    g->AttachToFrame(m_frame);
  }
}

void CObjQRN::SetQuality(int level) {
  ForEachGraphic([level](CNod*, framework::GraphicLink* g) { g->SetQuality(level); });
}

void CObjQRN::Draw() {
  ForEachGraphic([](CNod*, framework::GraphicLink* g) { g->Draw(); });
}

void CObjQRN::SetVisible(bool visible) {
  ForEachGraphic([visible](CNod*, framework::GraphicLink* g) { g->SetVisible(visible, 0); });
}

int CObjQRN::OnInit(const char* name, framework::FrameLink* frame) { return 0; }

int CObjQRN::SendNetState(std::uint32_t to, int type) {
  // Only the pose message is built here; other types go to the base with no payload from this
  // class.
  if (type != kNetStateType) {
    return CNod::SendNetMessage(to, type, 0);
  }
  framework::NetObjectLink* net = framework::GetNetObjectLink();
  if (m_frame == nullptr || net == nullptr) {
    return 0;
  }
  CVect3 position;
  CVect3 angles;
  m_frame->GetPosition(&position, framework::kParentFrame);
  m_frame->GetAngles(&angles, -1);
  std::array<std::uint8_t, kNetStateBytes> payload{};
  // The order x, z, angle y, angle z is the layout OnNetMessage reads back. Height and the first
  // angle are not sent.
  PutFloat(&payload[0], position.x);
  PutFloat(&payload[4], position.z);
  PutFloat(&payload[8], angles.y);
  PutFloat(&payload[12], angles.z);
  net->SendObjectMessage(this, to, kNetStateType, payload);
  return 0;
}

int CObjQRN::OnNetMessage(std::uint32_t fromPlayer, CNetPacket* packet) {
  framework::NetObjectLink* net = framework::GetNetObjectLink();
  framework::NetObjectMessage message;
  // A message that cannot be read or is of another type goes to the base class. One of this type
  // is consumed here, even when the checks below reject it.
  if (net == nullptr || !net->ReadObjectMessage(packet, &message) || message.type != kNetStateType) {
    return CNod::OnNetMessage(fromPlayer, packet);
  }
  // The size test has to come before the four reads, which take 16 bytes from the payload. An
  // object without a frame has no pose to update.
  if (m_frame == nullptr || message.payload.size() < kNetStateBytes || !net->MayUpdate(fromPlayer, this)) {
    return 0;
  }
  const std::uint8_t* bytes = message.payload.data();
  const float values[4] = {GetFloat(bytes), GetFloat(bytes + 4), GetFloat(bytes + 8), GetFloat(bytes + 12)};
  // One NaN or infinity drops the whole update, so such a value never reaches the frame's pose.
  if (!std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); })) {
    return 0;
  }
  CVect3 position;
  CVect3 angles;
  // The current pose is read first and only the four sent values are replaced, so this side keeps
  // its own height and first angle.
  m_frame->GetPosition(&position, framework::kParentFrame);
  m_frame->GetAngles(&angles, -1);
  position.x = values[0];
  position.z = values[1];
  angles.y = values[2];
  angles.z = values[3];
  m_frame->SetPosition(position, framework::kParentFrame, true);
  m_frame->SetAnglesVec(&angles, -1, true);
  return 0;
}

std::uint32_t CObjQRN::Load(std::string_view name) {
  // The base load settles the id, so Register runs after it and files the object under its final
  // key. Register here is this class's own and is separate from the CObjGDB registry. Whatever
  // fails, the caller gets kErrChunkRead.
  if (CObjBhv::Load(name) != 0 || !Register(this)) {
    return framework::kErrChunkRead;
  }
  RegisterIfWorldObject();
  return 0;
}

std::uint32_t CObjQRN::LoadById(std::int32_t id) {
  if (CObjBhv::LoadById(id) != 0 || !Register(this)) {
    return framework::kErrChunkRead;
  }
  RegisterIfWorldObject();
  return 0;
}

std::uint32_t CObjQRN::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  // Placed after the base chunk, which supplies the stored name, and before the graphics are read.
  // No frame is known during a read, hence the null.
  OnInit(GetName().c_str(), nullptr);
  CChunkStream& stream = *GetStream();
  const std::uint32_t result =
      framework::detail::ReadSection(stream, kSectionTag, [&](ChunkHeader& child) -> std::uint32_t {
        if (child.HasTag(kGraphicsTag)) {
          return ReadGraphics(child);
        }
        if (child.HasTag(kUserTag)) {
          stream.ReadI32(m_userValue);
        } else if (child.HasTag(kScaleTag) && !stream.ReadVect3(&m_scale)) {
          return framework::kErrChunkRead;
        }
        return 0;
      });
  if (result == framework::kErrWrongTag && m_visible == 0) {
    SetVisible(false);
  }
  return result;
}

std::uint32_t CObjQRN::ReadGraphics(const ChunkHeader& chunk) {
  // Leaves the whole child unread, including the visibility byte, so m_visible keeps the value it
  // had.
  if (m_noGraphics != 0) {
    return 0;
  }
  CChunkStream& stream = *GetStream();
  // Version 1 has no visibility byte and begins with the count; reading the byte there would shift
  // everything after it.
  if (chunk.version > 1) {
    stream.ReadU8(m_visible);
  }
  std::uint16_t count = 0;
  if (!stream.ReadU16(count)) {
    return framework::kErrChunkRead;
  }
  // Graphics already added stay in the list when a later entry fails.
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint32_t classId = 0;
    if (!stream.ReadU32(classId)) {
      return framework::kErrChunkRead;
    }
    CNod* made = nullptr;
    const int created = framework::CreateObjectById(classId, &made);
    // Holds the factory's reference, so each early return below releases the new object; only a
    // fully read one is handed to the list.
    NodRef<CNod> held = NodRef<CNod>::TakeOver(made);
    // The CObjGDB test is what makes the static_cast below valid, and the graphic test ensures
    // that AddGraphic will not refuse the object.
    if (created != 0 || !held || framework::AsGraphic(made) == nullptr ||
        made->IsKindOf(CObjGDB::ClassRecord()->classId) == 0) {
      platform::Log("framework", "%s: graphics list names class 0x%08x, not a graphics object this program can make",
                    GetName().c_str(), classId);
      return framework::kErrChunkRead;
    }
    // The graphic reads its own chunks from this stream, and the next class id is expected exactly
    // where it stops.
    const std::uint32_t read = static_cast<CObjGDB*>(made)->ReadChunkFrom(&stream);
    if (read != 0) {
      return read;
    }
    // The graphics list does not count references: the factory's becomes the list's.
    AddGraphic(held.GiveUp());
  }
  return 0;
}

std::uint32_t CObjQRN::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kSectionVersion, [&] {
    std::uint32_t result =
        framework::detail::WriteSection(stream, kGraphicsTag, kGraphicsVersion, [this] { return WriteGraphics(); });
    if (result == 0) {
      result = framework::detail::WriteSection(stream, kUserTag, kUserVersion, [&] {
        return stream.WriteI32(m_userValue) ? 0u : framework::kErrChunkWrite;
      });
    }
    if (result == 0) {
      result = framework::detail::WriteSection(stream, kScaleTag, kScaleVersion, [&] {
        CVect3 scale;
        // Writes the effective scale and not m_scale, so the graphics' current values are what the
        // file keeps.
        GetScale(&scale);
        return WriteVect3(scale) ? 0u : framework::kErrChunkWrite;
      });
    }
    return result;
  });
}

std::uint32_t CObjQRN::WriteGraphics() {
  CChunkStream& stream = *GetStream();
  const int count = m_noGraphics != 0 ? 0 : m_graphics.GetCount();
  // The count is stored in 16 bits; without the limit 65536 would be written as 0 and the entries
  // after it would be misread.
  if (!stream.WriteU8(m_visible) || count > 0xFFFF || !stream.WriteU16(static_cast<std::uint16_t>(count))) {
    return framework::kErrChunkWrite;
  }
  std::uint32_t result = 0;
  // Needed because m_noGraphics makes count 0 while the list may still hold graphics; writing them
  // would contradict the stored count.
  if (count > 0) {
    ForEachGraphic([&](CNod* node, framework::GraphicLink*) {
      // The visitor cannot stop the walk, so after the first error the remaining graphics are
      // passed over and that error is kept.
      if (result != 0) {
        return;
      }
      // The class id goes ahead of the graphic's own chunks, because ReadGraphics needs it to
      // create the object that reads them.
      if (!stream.WriteU32(node->GetClassId())) {
        result = framework::kErrChunkWrite;
        return;
      }
      result = static_cast<CObjGDB*>(node)->WriteChunkTo(&stream);
    });
  }
  return result;
}

std::uint32_t CObjQRN::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kDecorsFolder, out); }

int CObjQRN::GetCategory() const { return kGameObjectCategory; }

bool CObjQRN::Reset() { return true; }

int CObjQRN::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  // Registration is updated before the message goes on, so graphics and base class handlers
  // already find the object listed, or gone.
  if (id == EMSG_ATTACH) {
    Register(this);
    RegisterIfWorldObject();
  } else if (id == EMSG_DETACH) {
    Unregister(this);
    UnregisterWorldObject(this);
  }
  if (id == EMSG_ATTACH || id == EMSG_DETACH || id == EMSG_GROUP_LEAVE || id == EMSG_GROUP_JOIN) {
    ForEachGraphic([&](CNod* node, framework::GraphicLink*) {
      // Not every graphic can receive messages, so the class is tested before the cast.
      if (node->IsKindOf(CMsg::ClassRecord()->classId) != 0) {
        SendMsg(static_cast<CMsg*>(node), id, a1, a2);
      }
    });
  }
  return CObjBhv::HandleMessage(id, a1, a2);
}

// May be called repeatedly: once the frame is detached m_frame is null, and the destructor runs
// this again.
void CObjQRN::Clear() {
  Unregister(this);
  UnregisterWorldObject(this);
  if (m_frame != nullptr) {
    DetachFromFrame(m_frame);
  }
}

CVect3 CObjQRN::GetDimensions() {
  CVect3 min;
  CVect3 max;
  if (m_frame == nullptr || !m_frame->GetBoundingBox(&min, &max, -1)) {
    return CVect3();
  }
  const float dx = std::fabs(max.x - min.x);
  const float dz = std::fabs(max.z - min.z);
  // The horizontal sides are sorted, so x is the longer, y the shorter and z the height along the
  // y axis. A box 2 wide in x, 3 high and 5 deep in z gives (5, 2, 3).
  return CVect3(std::max(dx, dz), std::min(dx, dz), max.y - min.y);
}

std::uint32_t CObjQRN::ReadScaleChunk() {
  CChunkStream* stream = GetStream();
  ChunkHeader version;
  CVect3 scale;
  // Starts at the version, so the caller must already have read the chunk's tag and length.
  if (stream == nullptr || !stream->ReadVersion(&version) || !stream->ReadVect3(&scale)) {
    return framework::kErrChunkRead;
  }
  // Goes through SetScale, so the graphics are scaled too; a component below the smallest scale
  // leaves the old scale in place and the result is still 0.
  SetScale(scale);
  return 0;
}

void CObjQRN::RegisterIfWorldObject() {
  if (IsWorldObject(this)) {
    RegisterWorldObject(this);
  }
}

bool CObjQRN::IsWorldObject(const CObjQRN* object) {
  // IsKindOf also accepts derived classes, so a subclass of a listed class counts as a world
  // object without its own entry.
  return std::any_of(kWorldClasses.begin(), kWorldClasses.end(),
                     [object](std::uint32_t id) { return object->IsKindOf(id) != 0; });
}

bool CObjQRN::Register(CObjQRN* object) { return RegisterOnce(GameObjects(), object); }

bool CObjQRN::Unregister(CObjQRN* object) { return GameObjects().Unregister(object); }

void CObjQRN::ClearRegistry() { GameObjects().Clear(); }

CObjQRN* CObjQRN::FindById(std::int32_t id) { return GameObjects().FindById(id); }

CObjQRN* CObjQRN::GetByIndex(int index) { return GameObjects().GetByIndex(index); }

int CObjQRN::GetCount() { return static_cast<int>(GameObjects().GetCount()); }

bool CObjQRN::RegisterWorldObject(CObjQRN* object) { return RegisterOnce(WorldObjects(), object); }

bool CObjQRN::UnregisterWorldObject(CObjQRN* object) { return WorldObjects().Unregister(object); }

CObjQRN* CObjQRN::GetWorldObject(int index) { return WorldObjects().GetByIndex(index); }

int CObjQRN::GetWorldObjectCount() { return static_cast<int>(WorldObjects().GetCount()); }

CObjQRN* FindObjectByName(const char* name) {
  if (name == nullptr || name[0] == '\0') {
    return nullptr;
  }
  // Walks from the highest index down, so of several objects with the same name the last in key
  // order is returned, and one with an id comes before one under an automatic key. Case is
  // ignored: "Buoy" finds "buoy".
  for (int i = CObjQRN::GetCount() - 1; i >= 0; --i) {
    CObjQRN* object = CObjQRN::GetByIndex(i);
    if (object != nullptr && ::strcasecmp(object->GetName().c_str(), name) == 0) {
      return object;
    }
  }
  return nullptr;
}
