// Commands: activation, the engine-tick command, the parameter "Inactif" and copying.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodCmdCallEngineRun.h"
#include "framework/nod/CNodMetaParam.h"
#include "framework/nod/CNodParamBOOL.h"
#include "framework/nod/CNodStack.h"
#include "framework/nod/ParamValueRef.h"
#include "framework/nod/ResultCodes.h"
#include "framework/tests/EngineTestProbes.h"

namespace {

using Log = std::vector<std::string>;

// On a CNodMFCmd Deactivate() has no effect and IsActive() stays 1. CNodCmd starts active and
// really changes state.
TEST(CNodCmdTest, ActivationByKind) {
  CNodMFCmd plain;
  plain.Deactivate();
  EXPECT_EQ(plain.IsActive(), 1);
  EXPECT_EQ(plain.Execute(), 0);
  CNodCmd command;
  EXPECT_EQ(command.IsActive(), 1);
  command.Deactivate();
  EXPECT_EQ(command.IsActive(), 0);
  command.Activate();
  EXPECT_EQ(command.IsActive(), 1);
  EXPECT_EQ(command.Execute(), 0);
}

TEST(CNodCmdTest, EngineRunFollowsActivation) {
  Log log;
  ProbeEngine engine("e", &log);
  CNodCmdCallEngineRun tick;
  // Without a target the command is a no-op.
  EXPECT_EQ(tick.Execute(), 0);
  tick.SetEngine(&engine);
  // A result other than 0 shows that Execute() passes on the engine's answer, since 0 is also what
  // it returns without a target or while inactive.
  engine.result = 7;
  EXPECT_EQ(tick.Execute(), 7);
  tick.Deactivate();
  EXPECT_EQ(tick.Execute(), 0);
  // Three calls to Execute() so far, but one log entry: neither the call without a target nor the
  // one while inactive reached the engine.
  EXPECT_EQ(log, (Log{"e:Run"}));
  tick.Activate();
  EXPECT_EQ(tick.Execute(), 7);
  EXPECT_EQ(log.size(), 2u);
}

TEST(CNodCmdTest, InactifParameterActsAsDeactivate) {
  Log log;
  ProbeEngine engine("e", &log);
  auto* tick = new CNodCmdCallEngineRun;
  // The test's own reference, given back by the Release() at the end; the same goes for the
  // parameter object.
  tick->AddRef();
  tick->SetEngine(&engine);
  CNodMetaParam* inactive = tick->MakeMetaParam("Inactif");
  ASSERT_NE(inactive, nullptr);
  inactive->AddRef();
  std::uint32_t one = 1;
  EXPECT_EQ(inactive->SetValue(&one), framework::kOk);
  EXPECT_EQ(tick->IsActive(), 0);
  EXPECT_EQ(tick->Execute(), 0);
  EXPECT_TRUE(log.empty());
  ParamValueRef value;
  EXPECT_EQ(inactive->GetValue(&value), framework::kOk);
  ASSERT_NE(value.pointer, nullptr);
  EXPECT_EQ(*static_cast<std::uint32_t*>(value.pointer), 1u);
  // The value pointer is kept from before this call. It shows the command's present state, not a
  // copy, so it goes from 1 to 0 without another GetValue(). The sense is inverted: active reads
  // as 0.
  tick->Activate();
  EXPECT_EQ(*static_cast<std::uint32_t*>(value.pointer), 0u);
  EXPECT_EQ(inactive->SetValue(nullptr), framework::kErrNullOrNoMemory);
  inactive->Release();
  tick->Release();
}

TEST(CNodCmdTest, InactifDescriptorIsSharedAndDescribed) {
  CNodCmd a;
  CNodCmd b;
  EXPECT_EQ(a.GetParamCount(), 2);
  CNodStack path(2);
  // Path index 1 selects "Inactif". The one path serves every lookup here, and a Rewind() comes
  // before each so that it is read from its start.
  path.Push(1);
  path.Rewind();
  CNodParam* first = a.GetParamDesc(&path);
  path.Rewind();
  CNodParam* second = b.GetParamDesc(&path);
  ASSERT_NE(first, nullptr);
  // Both commands return the same object, so a change made to the descriptor through one command
  // would show in the other.
  EXPECT_EQ(first, second);
  EXPECT_TRUE(first->IsKindOf(CNodParamBOOL::ClassRecord()->classId));
  EXPECT_EQ(*first->GetDevName(), "Inactif");
  EXPECT_EQ(first->GetTypeWord(), 0x30003u);
  EXPECT_EQ(first->GetExtraWord(), 0u);
  EXPECT_EQ(first->GetValueSize(), 4u);
  // A caller's AddRef/Release pair leaves the shared descriptor alive.
  first->AddRef();
  first->Release();
  path.Rewind();
  EXPECT_EQ(a.GetParamDesc(&path), first);
  // An index the command does not have: no descriptor, no change.
  path.SetTop(5);
  path.Rewind();
  EXPECT_EQ(a.GetParamDesc(&path), nullptr);
  std::uint32_t one = 1;
  path.Rewind();
  // The result is kOk even though nothing was set, so a caller cannot use it to find out whether
  // the parameter exists.
  EXPECT_EQ(a.SetParam(&path, &one), framework::kOk);
  EXPECT_EQ(a.IsActive(), 1);
}

TEST(CNodCmdTest, CopyFromTakesFlagAndTarget) {
  Log log;
  ProbeEngine engine("e", &log);
  CNodCmdCallEngineRun source;
  source.SetEngine(&engine);
  source.Deactivate();
  CNodCmdCallEngineRun copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.GetEngine(), &engine);
  EXPECT_EQ(copy.IsActive(), 0);
  CNodCmd plain;
  // The source is a derived command, but a plain one has no target to take, so only the flag is
  // copied.
  plain.CopyFrom(source);
  EXPECT_EQ(plain.IsActive(), 0);
  // From a plain command only the flag comes over.
  CNodCmd active;
  copy.CopyFrom(active);
  EXPECT_EQ(copy.IsActive(), 1);
  EXPECT_EQ(copy.GetEngine(), &engine);
}

}  // namespace
