// CorvaneFollowChain: a crafted 0xFF04 model file whose objects form one long follow chain, for the
// bound test, the load benchmark and the model fuzz corpus.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CCorvaneObject.h"

namespace corvane_fixture {

// `count` objects (root id 0, the others its children with ids 1 ...), each following the next one
// in file order, so every link is read before the object it names; each has a detail factor u of
// its own and the finest v. Objects have no rows, which keeps the file small: about 80 bytes per
// object (400 objects make the 32 KB file of the fuzz corpus).
inline std::vector<uint8_t> FollowChainFile(int count) {
  CCorvaneCore core;
  CCorvaneModel model(&core, 0);
  std::vector<CCorvaneObject*> objects{model.Root()};
  for (int id = 1; id < count; ++id) objects.push_back(model.CreateChild(0, id));
  for (int i = 0; i < count; ++i) {
    CCorvaneObject* o = objects[i];
    o->SetDefaults();
    o->detailU = static_cast<float>(i % 64) / 64.0f;
    o->detailV = 1.0f;
    if (i + 1 < count) {
      o->flags |= CCorvaneObject::kFollows;
      o->followedId = objects[i + 1]->id + 1;
    }
  }
  model.LinkFollowers();
  model.BuildObjectTable();
  std::vector<uint8_t> file;
  CCorvaneModelFile::Write(model, CCorvaneModelFile::kVersionPacked, file);
  return file;
}

}  // namespace corvane_fixture
