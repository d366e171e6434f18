/*
 * Exercises named memory blocks through several mappings, within one process and across a fork.
 * Each test creates a block under a name holding the process id, opens it again by name, and
 * checks through one mapping what was written through the other. The creator's Close takes the
 * name away, while mappings already held live on. An environment variable further limits which
 * names a run can see.
 */
#include "platform/os/SharedMemory.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>

#include "tests/support/ChildProcess.h"

namespace {

using platform::os::SharedMemory;

// A name of this test run only, so parallel runs never meet.
std::string BlockName(const char* what) {
  return std::string("LobbyLauncherInfos-test-") + what + "-" + std::to_string(::getpid());
}

TEST(SharedMemoryTest, SecondMappingSeesTheCreatorsBytes) {
  const std::string name = BlockName("share");
  auto created = SharedMemory::Create(name, 4096);
  ASSERT_TRUE(created);
  EXPECT_FALSE(created->AlreadyExisted());
  ASSERT_EQ(created->Size(), 4096u);
  for (size_t i = 0; i < created->Size(); ++i) ASSERT_EQ(created->Data()[i], 0) << "a new block is zero-filled";
  // 13 characters plus the terminating zero make 14 bytes, so the string comparison through the
  // second mapping finds its end.
  std::memcpy(created->Data(), "race settings", 14);

  auto opened = SharedMemory::Open(name);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->Size(), 4096u);
  EXPECT_STREQ(reinterpret_cast<const char*>(opened->Data()), "race settings");
  // Writes the last byte through the second mapping and reads it through the first, which proves
  // that the whole block is shared in both directions and not copied.
  opened->Data()[4095] = 0x5a;
  EXPECT_EQ(created->Data()[4095], 0x5a);

  auto part = SharedMemory::Open(name, 100);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->Size(), 100u);
  EXPECT_FALSE(SharedMemory::Open(name, 4097)) << "larger than the block";
}

TEST(SharedMemoryTest, AnotherProcessReadsAndWritesTheBlock) {
  const std::string name = BlockName("process");
  auto created = SharedMemory::Create(name, 256);
  ASSERT_TRUE(created);
  std::memcpy(created->Data(), "from parent", 12);
  // The child reports through its return value, because a test expectation that failed there would
  // not reach the parent's results. Its answer goes to offset 128, clear of the parent's text.
  const int code = test_support::RunInChild([&] {
    auto view = SharedMemory::Open(name, 256);
    if (!view || std::strcmp(reinterpret_cast<const char*>(view->Data()), "from parent") != 0) return 1;
    std::memcpy(view->Data() + 128, "from child", 11);
    return 0;
  });
  ASSERT_EQ(code, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(created->Data() + 128), "from child");
}

TEST(SharedMemoryTest, MissingOrClosedBlocksFailToOpen) {
  EXPECT_FALSE(SharedMemory::Open(BlockName("never-made")));
  EXPECT_FALSE(SharedMemory::Create(BlockName("empty"), 0));

  const std::string name = BlockName("closed");
  auto created = SharedMemory::Create(name, 64);
  ASSERT_TRUE(created);
  auto view = SharedMemory::Open(name);
  ASSERT_TRUE(view);
  created->Close();
  // A second Close must do no harm.
  created->Close();
  EXPECT_EQ(created->Data(), nullptr);
  EXPECT_FALSE(SharedMemory::Open(name)) << "the creator's close removes the name";
  view->Data()[0] = 1;  // a mapping already held stays usable
  EXPECT_EQ(view->Data()[0], 1);
}

TEST(SharedMemoryTest, CreatingAnExistingNameMapsIt) {
  const std::string name = BlockName("again");
  auto first = SharedMemory::Create(name, 64);
  ASSERT_TRUE(first);
  first->Data()[0] = 42;
  // Asks for 128 bytes where the block was made with 64. Unlike Open, which refuses a size beyond
  // the block, Create maps the existing block at the larger size and keeps its content.
  auto second = SharedMemory::Create(name, 128);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->AlreadyExisted());
  EXPECT_EQ(second->Data()[0], 42);
  EXPECT_EQ(second->Size(), 128u);
  SharedMemory moved = std::move(*second);
  // A moved-from object holds no mapping, so only the new owner can release it.
  EXPECT_EQ(second->Data(), nullptr);
  EXPECT_EQ(moved.Data()[0], 42);
}

TEST(SharedMemoryTest, NamesWithSlashesStayOneObject) {
  const std::string name = "a/b/" + BlockName("slash");
  auto created = SharedMemory::Create(name, 16);
  ASSERT_TRUE(created);
  EXPECT_TRUE(SharedMemory::Open(name));
}

TEST(SharedMemoryTest, AScopedRunSeesOnlyItsOwnBlocks) {
  const std::string name = BlockName("scope");
  ::setenv("QUARNEL_OBJECT_SCOPE", "run-a", 1);
  auto scoped = SharedMemory::Create(name, 64);
  ASSERT_TRUE(scoped);
  EXPECT_TRUE(SharedMemory::Open(name));
  ::setenv("QUARNEL_OBJECT_SCOPE", "run-b", 1);
  // The changed variable takes effect at once, so the scope is looked up on each call and not kept
  // from the first.
  EXPECT_FALSE(SharedMemory::Open(name)) << "another scope";
  ::unsetenv("QUARNEL_OBJECT_SCOPE");
  EXPECT_FALSE(SharedMemory::Open(name)) << "no scope";
  ::setenv("QUARNEL_OBJECT_SCOPE", "run-a", 1);
  // Closed with the creating scope back in place, before the variable is unset for later tests.
  scoped->Close();
  ::unsetenv("QUARNEL_OBJECT_SCOPE");
}

}  // namespace
