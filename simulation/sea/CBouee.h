// CBouee: a buoy: a game object drawn by its model that floats with its own floating behaviour,
// kept in the buoy registry; its file shares the sea's root "BOUE". Global state: the buoy
// registry (made on first use, never destroyed).
#pragma once

#include <cstdint>
#include <string>

#include "framework/objects/CObjQRN.h"
#include "framework/objects/CObjectRegistry.h"

// Marks, line ends and the committee boat. Joins the registry on EMSG_ATTACH (under its id, or
// the next automatic key), leaves it on EMSG_DETACH. Owns the graphics it made or read. Stored in
// the buoy folder ("atom/bouee/", category 6); any root tag is read.
class CBouee : public CObjQRN {
 public:
  CBouee();
  ~CBouee() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  static CObjectRegistry<CBouee>& Registry();

  // The graphic of the model `name` (when one is found; its build result is not looked at), a
  // floating behaviour with the defaults, started, then CObjQRN::Init. Throws CMemoryException
  // without an archive manager (nothing made stays).
  int Init(const char* name, framework::FrameLink* frame) override;
  int HandleMessage(std::uint32_t id, std::intptr_t a, std::intptr_t b) override;
  // Root "BOUE" version 1 with the game object's chunks; kErrChunkWrite (0x10010011) on failure.
  std::uint32_t WriteFile() override;
  // "atom/bouee/"; kErrNoCategoryFolder (0x10010010) without it.
  std::uint32_t GetDirectory(std::string& out) override;
  int GetCategory() const override;
};
