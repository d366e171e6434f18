/*
 * Exercises the file-backed registry store by way of what reaches the disk, not what one store
 * object remembers. Fixture tests each get a temporary folder, and the store keeps one file per
 * root in the registry folder below it. Some tests reopen that folder with a second store or let
 * child processes write to it, then look at the result from the parent. Others write a file by
 * hand before the first store call and compare its bytes after reads and after changes. The
 * default folder is tested outside the fixture, because it depends on environment variables that
 * have to be put back afterwards.
 */
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>
#include <csignal>
#include <fstream>

#include "platform/fs/Fs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

namespace stdfs = std::filesystem;
using platform::registry::QueryResult;
using platform::registry::RegistryStore;
using platform::registry::Root;
using platform::registry::Status;
using platform::registry::Value;
using platform::registry::ValueType;

constexpr const char* kGameKey = "Software\\Microsoft\\DirectPlay\\Applications\\Quarnel";
constexpr size_t kAnySize = SIZE_MAX;

class RegistryStoreTest : public ::testing::Test {
 protected:
  // An unreadable file gives an empty string, so comparing with a known non-empty text also proves
  // that the file is there.
  std::string ReadFile(Root root) const {
    const auto bytes = platform::fs::ReadWholeFile(m_store.FileOf(root));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }

  // m_temp must come before m_store, whose folder path is built from it. The registry folder
  // itself does not exist yet: the store's first write creates it, while tests that place a file
  // by hand create it themselves.
  test_support::TempFolder m_temp;
  RegistryStore m_store{m_temp / "registry"};
};

TEST_F(RegistryStoreTest, ValuesSurviveARestartOfTheStore) {
  ASSERT_EQ(m_store.CreateKey(Root::Machine, kGameKey), Status::Ok);
  ASSERT_EQ(m_store.SetValue(Root::Machine, kGameKey, "LANG", Value::String("FR")), Status::Ok);
  ASSERT_EQ(m_store.CreateKey(Root::User, "Software\\Tollmark"), Status::Ok);
  ASSERT_EQ(m_store.SetValue(Root::User, "Software\\Tollmark", "Count", Value::Dword(3)), Status::Ok);
  // The zero byte and 0xff show that binary data is neither cut at a terminator nor altered as
  // text.
  const uint8_t blob[] = {0, 1, 2, 0xff};
  ASSERT_EQ(m_store.SetValue(Root::User, "Software\\Tollmark", "Blob", Value::Binary(blob)), Status::Ok);

  // A second store over the same folder has seen none of the calls above, so its answers must come
  // from the files.
  const RegistryStore restarted(m_temp / "registry");
  EXPECT_EQ(restarted.Query(Root::Machine, kGameKey, "LANG", kAnySize).value, Value::String("FR"));
  // Key and value names are asked for in lower case here, so the match without regard to case must
  // also hold after a reload.
  EXPECT_EQ(restarted.Query(Root::User, "software\\tollmark", "count", kAnySize).value.AsDword(), 3u);
  EXPECT_EQ(restarted.Query(Root::User, "Software\\Tollmark", "Blob", kAnySize).value, Value::Binary(blob));
  EXPECT_EQ(restarted.Query(Root::User, kGameKey, "LANG", kAnySize).status, Status::NotFound)
      << "the roots are separate";
  EXPECT_TRUE(stdfs::exists(m_temp / "registry/machine.reg"));
  EXPECT_TRUE(stdfs::exists(m_temp / "registry/user.reg"));
}

TEST_F(RegistryStoreTest, ChangesOfAnotherProcessAreKept) {
  ASSERT_EQ(m_store.CreateKey(Root::Machine, "Software\\QRN"), Status::Ok);
  // The child writes with a store of its own; this process's store object was made before.
  const int code = test_support::RunInChild([&] {
    RegistryStore child(m_temp / "registry");
    // A failed expectation inside the child would not reach the parent's test result, so the
    // status is turned into an exit code that the parent checks.
    return child.SetValue(Root::Machine, "Software\\QRN", "FromChild", Value::String("child")) == Status::Ok ? 0 : 1;
  });
  ASSERT_EQ(code, 0);
  // m_store was made before the child wrote, so it finds the value only by looking at the file
  // again.
  EXPECT_EQ(m_store.Query(Root::Machine, "Software\\QRN", "FromChild", kAnySize).value, Value::String("child"));
  // The change must start from the file's present contents. Writing back a tree read before the
  // child ran would drop FromChild, which the listing below would show.
  ASSERT_EQ(m_store.SetValue(Root::Machine, "Software\\QRN", "FromParent", Value::String("parent")), Status::Ok);

  const RegistryStore later(m_temp / "registry");
  std::vector<std::string> names;
  ASSERT_EQ(later.ListValues(Root::Machine, "Software\\QRN", &names), Status::Ok);
  EXPECT_EQ(names, (std::vector<std::string>{"FromChild", "FromParent"}));
}

TEST_F(RegistryStoreTest, ConcurrentWritersLoseNothing) {
  // The key has to exist before the writers start, since SetValue answers NotFound for a missing
  // key and does not create it.
  ASSERT_EQ(m_store.CreateKey(Root::Machine, "Software\\QRN\\Modules"), Status::Ok);
  constexpr int kWriters = 4;
  constexpr int kValuesEach = 20;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    children.push_back(test_support::ForkChild([&, w] {
      // Each child opens its own store on the same file. Every change rewrites shared contents, so
      // if two writers started from the same state, the later one would erase the other's value.
      RegistryStore store(m_temp / "registry");
      for (int i = 0; i < kValuesEach; ++i) {
        // Names run from w0-0 to w3-19, and no two writes share one, so a missing entry means a
        // lost update and not an overwrite.
        const std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
        if (store.SetValue(Root::Machine, "Software\\QRN\\Modules", name, Value::Dword(i)) != Status::Ok) return 1;
      }
      return 0;
    }));
  }
  for (const pid_t child : children) EXPECT_EQ(test_support::WaitChild(child), 0);
  std::vector<std::string> names;
  ASSERT_EQ(m_store.ListValues(Root::Machine, "Software\\QRN\\Modules", &names), Status::Ok);
  // Four writers with 20 values each must leave 80 names. The children have all been waited for by
  // now, so the count is final.
  EXPECT_EQ(names.size(), static_cast<size_t>(kWriters * kValuesEach));
}

// A reader, at any moment, and a reader after the writer was killed, find one whole value.
void ExpectWholeBlob(const RegistryStore& store, size_t size, const char* when) {
  const QueryResult result = store.Query(Root::Machine, "Software\\QRN", "Blob", kAnySize);
  // An ASSERT in this helper leaves only the helper. The calling test records the failure and
  // carries on with its next step.
  ASSERT_EQ(result.status, Status::Ok) << when;
  ASSERT_EQ(result.value.bytes.size(), size) << when;
  // Each blob is one byte value repeated, so finding no byte that differs from the first proves
  // that the value comes from a single write. The size check above also makes sure there is a
  // first byte to compare with.
  EXPECT_EQ(result.value.bytes.find_first_not_of(result.value.bytes[0]), std::string::npos)
      << when << ": the value holds bytes of two different writes";
}

TEST_F(RegistryStoreTest, KillDuringWritesLeavesAWholeFile) {
  constexpr size_t kBlobSize = 64 * 1024;
  ASSERT_EQ(m_store.CreateKey(Root::Machine, "Software\\QRN"), Status::Ok);
  // This first blob of zeros has the full size, so a reader that gets in before the child's first
  // write still finds a whole value.
  ASSERT_EQ(m_store.SetValue(Root::Machine, "Software\\QRN", "Blob", Value::Binary(std::vector<uint8_t>(kBlobSize))),
            Status::Ok);
  for (int round = 0; round < 5; ++round) {
    const pid_t writer = test_support::ForkChild([&] {
      RegistryStore store(m_temp / "registry");
      // The loop has no end of its own; the parent's kill stops it.
      for (unsigned i = 1;; ++i) {
        // The cast wraps, so write 255 fills the blob with 255, write 256 with 0 and write 257
        // with 1. Neighbouring writes differ, which is what makes a mixture of the two visible.
        const std::vector<uint8_t> blob(kBlobSize, static_cast<uint8_t>(i));
        // The writer only keeps the file changing; a failed write shows in the reader's checks.
        static_cast<void>(store.SetValue(Root::Machine, "Software\\QRN", "Blob", Value::Binary(blob)));
      }
      return 0;
    });
    // Read while the writer rewrites the file, then kill it wherever it is.
    for (int read = 0; read < 20 + 10 * round; ++read) ExpectWholeBlob(m_store, kBlobSize, "while writing");
    // The number of reads before this point grows from 20 to 60 over the five rounds, so the kill
    // lands at different moments of the writer's work.
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    // A status of 128 plus the signal number shows that the writer was still running when it was
    // killed and had not ended by itself.
    ASSERT_EQ(test_support::WaitChild(writer), 128 + SIGKILL);
    ExpectWholeBlob(RegistryStore(m_temp / "registry"), kBlobSize, "after the kill");
  }
  // The next change clears the temporary files the killed writers left.
  ASSERT_EQ(m_store.SetValue(Root::Machine, "Software\\QRN", "Blob", Value::Dword(0)), Status::Ok);
  // The exact list proves that no temporary file is left. The lock file stays beside the data
  // file, and there is no user.reg because that root was never written.
  std::vector<std::string> files;
  for (const auto& entry : platform::fs::ListFolder(m_temp / "registry")) files.push_back(entry.name);
  EXPECT_EQ(files, (std::vector<std::string>{"machine.reg", "machine.reg.lock"}));
}

// Start-up reads "LANG" into a 3-byte buffer and takes French only for a text exactly "FR".
TEST_F(RegistryStoreTest, LanguageQueryWithThreeBytes) {
  struct Case {
    const char* what;
    std::optional<Value> stored;  // nullopt: no value
    // The status expected from a query limited to 3 bytes.
    Status status;
    bool french;
  };
  const uint8_t frBytes[] = {'F', 'R'};
  // A string's size counts its terminator: "FR" takes 3 bytes and just fits, while "FRA" takes 4
  // and gives MoreData. A number takes 4 bytes and does not fit either. The binary value takes 2
  // and fits, but is not a string. Value text is compared with case, unlike names, so "fr" is not
  // French.
  const Case cases[] = {
      {"FR", Value::String("FR"), Status::Ok, true},
      {"fr", Value::String("fr"), Status::Ok, false},
      {"F", Value::String("F"), Status::Ok, false},
      {"empty", Value::String(""), Status::Ok, false},
      {"FRA", Value::String("FRA"), Status::MoreData, false},
      {"FRANCAIS", Value::String("FRANCAIS"), Status::MoreData, false},
      {"number", Value::Dword(1), Status::MoreData, false},
      {"binary FR", Value::Binary(frBytes), Status::Ok, false},
      {"missing", std::nullopt, Status::NotFound, false},
  };
  ASSERT_EQ(m_store.CreateKey(Root::Machine, kGameKey), Status::Ok);
  for (const Case& c : cases) {
    // Absent before the first case: either answer leaves no value.
    static_cast<void>(m_store.DeleteValue(Root::Machine, kGameKey, "LANG"));
    if (c.stored) {
      ASSERT_EQ(m_store.SetValue(Root::Machine, kGameKey, "LANG", *c.stored), Status::Ok);
    }
    const QueryResult result = m_store.Query(Root::Machine, kGameKey, "LANG", 3);
    EXPECT_EQ(result.status, c.status) << c.what;
    if (c.stored) {
      // The full size is reported even when the data does not fit, so "FRA" gives 4 along with
      // MoreData.
      EXPECT_EQ(result.size, c.stored->DataSize()) << c.what;
    }
    if (result.status == Status::MoreData) {
      // A value that is too long is not handed out in part. Otherwise the first bytes of
      // "FRANCAIS" could pass for "FR".
      EXPECT_TRUE(result.value.bytes.empty()) << c.what;
    }
    // All three conditions are needed: the status rules out values that are missing or too long,
    // the type rules out the binary value with the same two bytes, and the text rules out the
    // rest.
    const bool french =
        result.status == Status::Ok && result.value.type == ValueType::String && result.value.bytes == "FR";
    EXPECT_EQ(french, c.french) << c.what;
  }
  // Only the key the start-up reads counts; the demo key is another key.
  ASSERT_EQ(m_store.CreateKey(Root::Machine, "Software\\Microsoft\\DirectPlay\\Applications\\Quarnel Demo"),
            Status::Ok);
  ASSERT_EQ(m_store.SetValue(Root::Machine, "Software\\Microsoft\\DirectPlay\\Applications\\Quarnel Demo", "LANG",
                             Value::String("FR")),
            Status::Ok);
  // The last case left no LANG under the game key, so an Ok here could only come from the demo
  // key.
  EXPECT_EQ(m_store.Query(Root::Machine, kGameKey, "LANG", 3).status, Status::NotFound);
  // A folder that was never created reads as an empty registry and is not an error.
  const RegistryStore empty(m_temp / "nothing-here");
  EXPECT_EQ(empty.Query(Root::Machine, kGameKey, "LANG", 3).status, Status::NotFound);
}

TEST_F(RegistryStoreTest, KeyOperationsPersist) {
  // The keys on the way, from Software down to Modules, are created along with the last one.
  ASSERT_EQ(m_store.CreateKey(Root::Machine, "Software\\QRN\\Modules\\harbrix"), Status::Ok);
  ASSERT_EQ(m_store.CreateKey(Root::Machine, "Software\\QRN\\Modules\\other"), Status::Ok);
  EXPECT_EQ(m_store.OpenKey(Root::Machine, "SOFTWARE\\qrn\\MODULES"), Status::Ok);
  EXPECT_EQ(m_store.OpenKey(Root::Machine, "Software\\QRN\\Nothing"), Status::NotFound);
  // Setting a value does not create its key, and the refused change must leave no temporary file
  // behind either.
  EXPECT_EQ(m_store.SetValue(Root::Machine, "Software\\QRN\\Nothing", "x", Value::Dword(1)), Status::NotFound);
  EXPECT_FALSE(stdfs::exists(m_temp / "registry/.machine.reg.tmp-0"));
  std::vector<std::string> names;
  ASSERT_EQ(m_store.ListSubkeys(Root::Machine, "Software\\QRN\\Modules", &names), Status::Ok);
  EXPECT_EQ(names, (std::vector<std::string>{"harbrix", "other"}));
  // DeleteKey refuses a key that still has subkeys. DeleteTree, further down, is the call that
  // removes everything below.
  EXPECT_EQ(m_store.DeleteKey(Root::Machine, "Software\\QRN"), Status::HasSubkeys);
  EXPECT_EQ(m_store.DeleteKey(Root::Machine, "Software\\QRN\\Modules\\other"), Status::Ok);
  ASSERT_EQ(m_store.ListSubkeys(Root::Machine, "Software\\QRN\\Modules", &names), Status::Ok);
  // The vector still held two names from the listing before, so the result replaces its contents
  // and is not appended.
  EXPECT_EQ(names, std::vector<std::string>{"harbrix"});
  EXPECT_EQ(m_store.DeleteTree(Root::Machine, "Software\\QRN"), Status::Ok);
  // A new store checks that the deletion reached the file. The parent Software was created only on
  // the way to QRN, yet it stays.
  EXPECT_EQ(RegistryStore(m_temp / "registry").OpenKey(Root::Machine, "Software\\QRN"), Status::NotFound);
  EXPECT_EQ(m_store.OpenKey(Root::Machine, "Software"), Status::Ok);
  EXPECT_EQ(m_store.DeleteTree(Root::Machine, "Software\\QRN"), Status::NotFound);
}

TEST_F(RegistryStoreTest, AFileOfAnotherFormatIsReportedAndNeverOverwritten) {
  stdfs::create_directories(m_temp / "registry");
  // The lines below the header would be readable in version 1. The unknown version alone makes the
  // whole file unusable, unlike a single bad line in a file of the known version.
  const std::string other = "quarnel-registry 2\nkey Software\nstring x y\n";
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the store first opens it.
  std::ofstream(m_temp / "registry/machine.reg", std::ios::binary) << other;
  EXPECT_EQ(m_store.Query(Root::Machine, "Software", "x", kAnySize).status, Status::Corrupt);
  EXPECT_EQ(m_store.CreateKey(Root::Machine, "Software\\New"), Status::Corrupt);
  EXPECT_EQ(ReadFile(Root::Machine), other);
  EXPECT_EQ(m_store.CreateKey(Root::User, "Software\\New"), Status::Ok) << "the other root is unaffected";
}

// A line the store cannot read (a hand edit, a value cut short) costs that line only: the rest of
// the root reads and changes as before, the log says so once, queries leave the file as it is, and
// the next change writes the line back under its key.
TEST_F(RegistryStoreTest, AMalformedLineIsSkippedWithOneLogLineAndKeptByTheNextWrite) {
  stdfs::create_directories(m_temp / "registry");
  // The line without a value is the fourth, after the header, the key and LANG. That is the number
  // the log line must name.
  const std::string file =
      std::string("quarnel-registry 1\nkey ") + kGameKey + "\nstring LANG FR\nstring Path\ndword Verbose 00000001\n";
  std::ofstream(m_temp / "registry/machine.reg", std::ios::binary) << file;
  {
    test_support::LogCapture log;
    for (int query = 0; query < 3; ++query) {
      EXPECT_EQ(m_store.Query(Root::Machine, kGameKey, "LANG", kAnySize).value, Value::String("FR"));
      EXPECT_EQ(m_store.Query(Root::Machine, kGameKey, "Verbose", kAnySize).value.AsDword(), 1u);
      EXPECT_EQ(m_store.Query(Root::Machine, kGameKey, "Path", kAnySize).status, Status::NotFound);
    }
    // Nine queries read the same unchanged file, but the bad line is reported once and not once
    // per query.
    ASSERT_EQ(log.lines.size(), 1u) << log.Text();
    EXPECT_NE(log.lines[0].find("line 4"), std::string::npos) << log.lines[0];
  }
  EXPECT_EQ(ReadFile(Root::Machine), file) << "reading leaves the file as it is";
  ASSERT_EQ(m_store.SetValue(Root::Machine, kGameKey, "LANG", Value::String("EN")), Status::Ok);
  // The kept line moves behind the key's readable values, so Path now follows Verbose. It stays
  // under the same key, where the next read meets it again.
  EXPECT_EQ(ReadFile(Root::Machine), std::string("quarnel-registry 1\nkey ") + kGameKey +
                                         "\nstring LANG EN\ndword Verbose 00000001\nstring Path\n");
  EXPECT_EQ(m_store.Query(Root::Machine, kGameKey, "LANG", kAnySize).value, Value::String("EN"));
}

TEST_F(RegistryStoreTest, AKeyPastTheBoundsIsSkippedWithOneLogLineAndKeptByTheNextWrite) {
  stdfs::create_directories(m_temp / "registry");
  // Well over the 255 characters a key name may have. The line itself is well formed, so it is the
  // tree that refuses the key, not the parser that fails to read the line.
  const std::string longName(300, 'x');
  std::ofstream(m_temp / "registry/machine.reg", std::ios::binary)
      << "quarnel-registry 1\nkey Software\\" << longName << "\nstring kept 1\nkey Software\\QRN\nstring kept 2\n";
  {
    test_support::LogCapture log;
    EXPECT_EQ(m_store.Query(Root::Machine, "Software\\QRN", "kept", kAnySize).status, Status::Ok);
    EXPECT_EQ(m_store.OpenKey(Root::Machine, "Software\\QRN"), Status::Ok);
    ASSERT_EQ(log.lines.size(), 1u) << log.Text();
    EXPECT_NE(log.lines[0].find("skipped"), std::string::npos) << log.lines[0];
  }
  EXPECT_EQ(m_store.CreateKey(Root::Machine, "Software\\New"), Status::Ok);
  // The readable keys come first in sorted order. The refused key follows them together with its
  // own value line, so "kept 1" does not slip under QRN, which has a value of the same name.
  EXPECT_EQ(ReadFile(Root::Machine),
            "quarnel-registry 1\nkey Software\\New\nkey Software\\QRN\nstring kept 2\nkey Software\\" + longName +
                "\nstring kept 1\n");
}

TEST_F(RegistryStoreTest, UnusableFolderGivesIoError) {
  // A regular file stands where the store needs a folder, so the folder cannot be created and the
  // change must fail with a status.
  std::ofstream(m_temp / "a-file") << "x";
  RegistryStore store(m_temp / "a-file");
  EXPECT_EQ(store.CreateKey(Root::Machine, "Software"), Status::IoError);
}

TEST(RegistryStoreFolderTest, DefaultFolderFollowsTheEnvironment) {
  // Holds copies of the values, because the pointer from getenv may no longer be good once setenv
  // has changed the variable.
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"QUARNEL_REGISTRY", "XDG_CONFIG_HOME", "HOME"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
  }
  ::setenv("HOME", "/home/sailor", 1);
  ::unsetenv("QUARNEL_REGISTRY");
  ::unsetenv("XDG_CONFIG_HOME");
  // With neither of the other variables set, the folder is built from HOME by adding .config and
  // quarnel.
  EXPECT_EQ(RegistryStore::DefaultFolder(), stdfs::path("/home/sailor/.config/quarnel"));
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(RegistryStore::DefaultFolder(), stdfs::path("/cfg/quarnel"));
  ::setenv("QUARNEL_REGISTRY", "/tmp/reg", 1);
  // XDG_CONFIG_HOME is still set here, so this also shows which variable wins. The path is taken
  // as it is, without quarnel added.
  EXPECT_EQ(RegistryStore::DefaultFolder(), stdfs::path("/tmp/reg"));
  EXPECT_EQ(RegistryStore().Folder(), stdfs::path("/tmp/reg"));
  // The environment belongs to the whole process, so later tests would see the changes. A variable
  // that was absent is removed again and not set to an empty text. The checks above use EXPECT, so
  // a mismatch does not return before this loop.
  for (const Saved& s : saved) {
    if (s.value)
      ::setenv(s.name, s.value->c_str(), 1);
    else
      ::unsetenv(s.name);
  }
}

}  // namespace
