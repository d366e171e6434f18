// ProfileSection: the scoped form of a profiled section, cheap enough for the innermost drawing
// loops, and QRN_PROFILE_SECTION, the one-line way to profile a block.
#pragma once

#include <cstdint>

#include "framework/time/CProfileCounter.h"

namespace framework {

// Enters its site's section when built and leaves it when destroyed, so the section is closed on
// every way out of the block, exceptions included.
class ProfileSection {
 public:
  explicit ProfileSection(ProfileSite& site) : m_site(site), m_start(OpenProfileSection(site)) {}
  ~ProfileSection() { CloseProfileSection(m_site, m_start); }
  ProfileSection(const ProfileSection&) = delete;
  ProfileSection& operator=(const ProfileSection&) = delete;

 private:
  ProfileSite& m_site;
  uint64_t m_start;
};

}  // namespace framework

// Profiles the rest of the enclosing block as the section `name` (a string literal such as
// "CBoneMesh::Lighting"). One per block.
#define QRN_PROFILE_SECTION(name)                                  \
  static constinit ::framework::ProfileSite qrnProfileSite_{name}; \
  const ::framework::ProfileSection qrnProfileSection_ { qrnProfileSite_ }
