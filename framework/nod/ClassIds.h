// ClassIds: the table of engine class ids: every class of the game and its libraries with its 32-bit id
// and base class, plus the alias ids older files carry. The ids are stored in archives and object
// files, so these values are part of the file formats. Records themselves live with each class.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace framework {

// One class: its name, its id, and the name of its base ("" for the root CMWBase).
struct ClassIdRow {
  std::string_view name;
  std::uint32_t id;
  std::string_view base;
};

// Every engine class, including those whose records are registered by later subsystems.
// clang-format off
inline constexpr std::array kClassIdTable = std::to_array<ClassIdRow>({
    {"CMWBase", 0x0, ""},
    {"CNod", 0x1, "CMWBase"},
    {"CNodStack", 0x2, "CNod"},
    {"CNodMFCmd", 0x4, "CNod"},
    {"CNodCmd", 0x6, "CNodMFCmd"},
    {"CNodParam", 0x7, "CNod"},
    {"CNodGroup", 0x8, "CNod"},
    {"CNodArray", 0x9, "CNodGroup"},
    {"CNodList", 0xb, "CNodGroup"},
    {"CNodContainer", 0xc, "CNodList"},
    {"CNodContainerEngine", 0xe, "CNodContainer"},
    {"CEngineMain", 0xf, "CNodContainerEngine"},
    {"CNodCmdCallEngineRun", 0x15, "CNodCmd"},
    {"CNodParamBOOL", 0x18, "CNodParam"},
    {"CNodParamclass", 0x19, "CNodParamstruct"},
    {"CNodParamDWORD", 0x1a, "CNodParam"},
    {"CNodParamGroup", 0x1f, "CNodParamstruct"},
    {"CNodParamstruct", 0x20, "CNodParam"},
    {"CNodParamString", 0x23, "CNodParam"},
    {"CNodContainerElt", 0x27, "CNod"},
    {"CStockTool", 0x62, "CNod"},
    {"CNodMetaParam", 0x6a, "CNod"},
    {"CDPlayEngine", 0x50000, "CNodContainerEngine"},
    {"CSoundEngine", 0xd0000, "CNodContainerEngine"},
    {"CProcessor", 0xd0001, "CNod"},
    {"CProcessorAsynch", 0xd0003, "CProcessor"},
    {"CSoundObj", 0xd000e, "CNod"},
    {"CSoundObjSound", 0xd000f, "CSoundObj"},
    {"CSoundObj3D", 0xd0010, "CSoundObj"},
    {"CProcLips", 0xd0015, "CProcessor"},
    {"CObjGDB", 0x80000000, "CNod"},
    {"CBhv", 0x80000001, "CMsg"},
    {"CMsg", 0x80000002, "CObjGDB"},
    {"CGroupMsg", 0x80000003, "CNodList"},
    {"CObjBhv", 0x80000004, "CMsg"},
    {"CBhvShipMovement", 0x80000007, "CBhv"},
    {"CBhvMer", 0x80000008, "CBhv"},
    {"CBhvVoile", 0x80000009, "CBhv"},
    {"CBhvCameraLinked", 0x8000000a, "CBhv"},
    {"CBhvAssiette", 0x8000000b, "CBhv"},
    {"CBhvMeteo", 0x8000000c, "CBhv"},
    {"CBhvBoundingBox", 0x8000000d, "CBhvSenderMsg"},
    {"CBhvTimer", 0x8000000e, "CBhvSenderMsg"},
    {"CBhvSenderMsg", 0x8000000f, "CBhv"},
    {"CBhvListenerCam", 0x80000010, "CBhv"},
    {"CBhvStartSound", 0x80000011, "CBhv"},
    {"CBhvAnimation", 0x80000012, "CBhvSenderMsg"},
    {"CBhvISAFRule", 0x80000013, "CBhv"},
    {"CBhvCollision", 0x80000014, "CBhvSenderMsg"},
    {"CBhvIA", 0x80000015, "CBhv"},
    {"CBhvEcume", 0x80000016, "CBhv"},
    {"CBhvTraine", 0x80000017, "CBhv"},
    {"CBhvAvoid", 0x80000018, "CBhv"},
    {"CObjQRN", 0x800000c8, "CObjBhv"},
    {"CDecors", 0x800000c9, "CObjQRN"},
    {"CBateau", 0x800000ca, "CObjQRN"},
    {"CBouee", 0x800000cb, "CObjQRN"},
    {"CMer", 0x800000cc, "CObjQRN"},
    {"CVoile", 0x800000cd, "CObjQRN"},
    {"CParcours", 0x800000ce, "CObjQRN"},
    {"CEltParcours", 0x800000cf, "CObjQRN"},
    {"CMerTraine", 0x800000d0, "CObjQRN"},
    {"CEquipe", 0x800000d1, "CObjQRN"},
    {"CEquipier", 0x800000d2, "CObjQRN"},
    {"CMeteoElt", 0x80000190, "CMeteoBase"},
    {"CMeteoPoint", 0x80000191, "CMeteoBase"},
    {"CMeteoView", 0x80000192, "CMeteoElt"},
    {"CMeteoBase", 0x80000193, "CObjQRN"},
    {"CQRNMainEngine", 0x80000258, "CEngineMain"},
    {"CCamera", 0x80000321, "CObjQRN"},
    {"CLight", 0x80000323, "CObjQRN"},
    {"CAmbientLight", 0x80000324, "CLight"},
    {"CDirectionalLight", 0x80000325, "CLight"},
    {"CSpotLight", 0x80000326, "CLight"},
    {"COmniLight", 0x80000327, "CLight"},
    {"CObjGFX", 0x80000328, "CObjBhv"},
    {"CRender", 0x80000329, "CMsg"},
    {"CRepere", 0x8000032a, "CObjBhv"},
    {"CSound", 0x8000032c, "CObjQRN"},
    {"CTexture", 0x8000032d, "CTexRAM"},
    {"CPick", 0x8000032f, "CNod"},
    {"CObjBounds", 0x80000330, "CObjGFX"},
    {"CGenericSound", 0x80000331, "CSound"},
    {"C3DSound", 0x80000333, "CSound"},
    {"CBoneGFX", 0x80000335, "CObjBhv"},
    {"CCorvaneGFX", 0x80000336, "CObjGFX"},
    {"CTexRAM", 0x80000337, "CObjBhv"},
    {"C3DSObjGFX", 0x80000338, "CObjGFX"},
    {"CScene", 0x80000339, "CObjBhv"},
    {"CBoneMesh", 0x8000033a, "CObjBhv"},
    {"CMdt", 0x8000033d, "CObjBhv"},
    {"CQuads2D", 0x8000033e, "CNod"},
    {"CTexGlide", 0x80000340, "CTexture"},
    {"CTreeMesh", 0x80000342, "CObjBhv"},
    {"CGMRepere", 0x80000343, "CRepere"},
    {"CGMCamera", 0x80000344, "CCamera"},
    {"CGMAmbientLight", 0x80000345, "CAmbientLight"},
    {"CGMDirectionalLight", 0x80000346, "CDirectionalLight"},
    {"CGMOmniLight", 0x80000347, "COmniLight"},
    {"CGMSpotLight", 0x80000348, "CSpotLight"},
    {"CTexOpenGL", 0x80000349, "CTexture"},
    {"CCollisionManager", 0x8000034a, "CMsg"},
    {"CCollisionDataCache", 0x8000034b, "CNod"},
    {"CPrimitiveQRN", 0x8000034c, "CObjQRN"},
    {"CPrimitiveBox", 0x8000034d, "CPrimitiveQRN"},
    {"CPrimitivePoint", 0x8000034e, "CPrimitiveQRN"},
    {"CParticles", 0x80000351, "CObjGDB"},
    {"CPointValue", 0x800003e8, "CObjGDB"},
    {"CCourbe", 0x800003e9, "CObjGDB"},
    {"CISAFRuleManager", 0x800003ec, "CMsg"},
    {"CISAFDataCache", 0x800003ed, "CNod"},
    {"CISAFRule", 0x800003ee, "CMsg"},
    {"CISAFTack", 0x800003ef, "CISAFRule"},
    {"CISAFOverlap", 0x800003f0, "CISAFRule"},
    {"CISAFRule10", 0x800003f1, "CISAFRule"},
    {"CISAFParcours", 0x800003f2, "CISAFRule"},
    {"CISAFRuleMark", 0x800003f3, "CISAFRule"},
    {"CISAFRule18", 0x800003f4, "CISAFRule"},
    {"CCourbeVPP", 0x800003f5, "CObjGDB"},
    {"CISAFPenalties", 0x800003f6, "CISAFRule"},
    {"CISAFSpies", 0x800003f7, "CISAFRule"},
    {"CQRNArchiveMgr", 0x800004b0, "CNod"},
    {"CQRNKeyFramer", 0x80000578, "CMsg"},
    {"CQRNTrack", 0x80000579, "CObjQRN"},
    {"CQRNKey", 0x8000057a, "CObjQRN"},
    {"CQRNPath", 0x8000057b, "CQRNTrack"},
    {"CQRNContextTrack", 0x8000057d, "CNod"},
    {"CQRNContextPath", 0x8000057e, "CQRNContextTrack"},
    {"CQRNEngine", 0x80004000, "CQRNMainEngine"},
});
// clang-format on

// The classes the object factory makes that have no class record of their own: the race session
// reports CMsg's record and the game's network engine has none. Their ids are the factory's only.
// clang-format off
inline constexpr std::array kUnrecordedClassIds = std::to_array<ClassIdRow>({
  {"CPartie", 0x80000259, "CMsg"},
  {"CDPlayQRNEngine", 0x800005dc, "CDPlayEngine"},
});
// clang-format on

// A second id the object factory accepts for a class (ids older files carry); no record has it.
struct ClassIdAlias {
  std::uint32_t alias;
  std::uint32_t classId;
};

inline constexpr std::uint32_t kFirstAliasId = 0x80002001;
inline constexpr std::uint32_t kLastAliasId = 0x8000201e;

// The aliases the factory accepts; the other ids of the alias range (0x80002004, 0x8000200a,
// 0x80002011, 0x80002013) are rejected.
// clang-format off
inline constexpr std::array kClassIdAliases = std::to_array<ClassIdAlias>({
    {0x80002001, 0x80000321}, {0x80002002, 0x80000329}, {0x80002003, 0x8000032a}, {0x80002005, 0x80000327},
    {0x80002006, 0x80000324}, {0x80002007, 0x80000325}, {0x80002008, 0x80000326}, {0x80002009, 0x80000328},
    {0x8000200b, 0x80000330}, {0x8000200c, 0x80000331}, {0x8000200d, 0x80000333}, {0x8000200e, 0x8000032d},
    {0x8000200f, 0x80000335}, {0x80002010, 0x80000338}, {0x80002012, 0x80000339}, {0x80002014, 0x80000190},
    {0x80002015, 0x80000192}, {0x80002016, 0x80000191}, {0x80002017, 0x8000000d}, {0x80002018, 0x80000579},
    {0x80002019, 0x8000057a}, {0x8000201a, 0x8000057b}, {0x8000201b, 0x8000034d}, {0x8000201c, 0x800000ce},
    {0x8000201d, 0x800000cf}, {0x8000201e, 0x8000034e},
});
// clang-format on

// The row of a class id, or null for an id that belongs to no class (aliases included).
constexpr const ClassIdRow* FindClassIdRow(std::uint32_t id) {
  for (const ClassIdRow& row : kClassIdTable) {
    if (row.id == id) {
      return &row;
    }
  }
  return nullptr;
}

// The class id an alias stands for, or 0 when the id is not an accepted alias. 0 is never an
// alias target: it is the root, which nothing creates.
constexpr std::uint32_t ResolveClassIdAlias(std::uint32_t alias) {
  for (const ClassIdAlias& entry : kClassIdAliases) {
    if (entry.alias == alias) {
      return entry.classId;
    }
  }
  return 0;
}

// The class an id names as the object factory takes it: an accepted alias is resolved first, and
// the classes without a record count. Null for an id that belongs to no class.
constexpr const ClassIdRow* FindFactoryClassRow(std::uint32_t id) {
  const std::uint32_t resolved = ResolveClassIdAlias(id);
  const std::uint32_t classId = resolved != 0 ? resolved : id;
  for (const ClassIdRow& row : kUnrecordedClassIds) {
    if (row.id == classId) {
      return &row;
    }
  }
  return FindClassIdRow(classId);
}

// True when the class the factory makes for `classId` is `baseId`'s or derives from it, read from
// the tables alone, so a loader refuses a class before anything of it is built (building some,
// such as the render manager or a camera, touches what is running). False for an id that belongs
// to no class.
constexpr bool ClassIdIsKindOf(std::uint32_t classId, std::uint32_t baseId) {
  const ClassIdRow* row = FindFactoryClassRow(classId);
  while (row != nullptr) {
    if (row->id == baseId) {
      return true;
    }
    const std::string_view base = row->base;
    row = nullptr;
    for (const ClassIdRow& candidate : kClassIdTable) {
      if (!base.empty() && candidate.name == base) {
        row = &candidate;
      }
    }
  }
  return false;
}

// The id of a class by name, at compile time: an unknown name does not compile.
consteval std::uint32_t ClassIdOf(std::string_view name) {
  for (const ClassIdRow& row : kClassIdTable) {
    if (row.name == name) {
      return row.id;
    }
  }
  throw "unknown engine class name";
}

// The id the object factory makes a class under, by name, at compile time: the class's id, or the
// factory's own id for the classes without a record. An unknown name does not compile.
consteval std::uint32_t FactoryIdOf(std::string_view name) {
  for (const ClassIdRow& row : kUnrecordedClassIds) {
    if (row.name == name) {
      return row.id;
    }
  }
  return ClassIdOf(name);
}

// The alias older files carry for a class id, or 0 when it has none.
constexpr std::uint32_t AliasOfClassId(std::uint32_t classId) {
  for (const ClassIdAlias& entry : kClassIdAliases) {
    if (entry.classId == classId) {
      return entry.alias;
    }
  }
  return 0;
}

// The base class name of a class by name, at compile time ("" for the root).
consteval std::string_view ClassBaseOf(std::string_view name) {
  for (const ClassIdRow& row : kClassIdTable) {
    if (row.name == name) {
      return row.base;
    }
  }
  throw "unknown engine class name";
}

}  // namespace framework
