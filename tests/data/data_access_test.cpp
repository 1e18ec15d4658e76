#include "data/data_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "data/data_layout.h"
#include "data/data_tables.h"
#include "support/scripted_file_calls.h"
#include "support/test_data_dir.h"

namespace dialmap {
namespace {

using testing::ScriptedFileCalls;
using testing::TestDataDir;

// The three writes of the program, each with the bytes it stores.
struct WritePath {
  const char* name;
  Status (*write)(const DataPaths&);
  size_t offset;
  std::string bytes;
};
const WritePath kWritePaths[] = {
    {"editor byte", [](const DataPaths& d) { return WritePrefixEntry(d, 2, 555, 203); }, 1154,
     "\xCB"},
    {"colours", [](const DataPaths& d) { return SaveColors(d, 15, 0, 3); }, 6400,
     std::string("\x0F\x00\x03", 3)},
    {"rows", [](const DataPaths& d) { return SaveScreenRows(d, 43); }, 6403, "\x2B"},
};

// The two kinds of tables that read the files themselves: an operation's
// and a run's held ones.
struct FileKind {
  const char* name;
  std::unique_ptr<const DataTables> (*open)(const DataPaths&);
};
const FileKind kFileKinds[] = {
    {"operation",
     [](const DataPaths& d) -> std::unique_ptr<const DataTables> {
       return std::make_unique<FileTables>(d);
     }},
    {"held",
     [](const DataPaths& d) -> std::unique_ptr<const DataTables> {
       return std::make_unique<HeldTables>(d);
     }},
};

// Every byte but the one at `offset` is as before.
void ExpectOnlyByteChanged(const std::string& before, const std::string& after, size_t offset,
                           char value) {
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    if (i == offset) {
      EXPECT_EQ(after[i], value) << i;
    } else {
      ASSERT_EQ(after[i], before[i]) << "byte " << i << " changed";
    }
  }
}

TEST(DataLayoutTest, OffsetsOfTheFiles) {
  EXPECT_EQ(PrefixEntryOffset(1, 201), 0);
  EXPECT_EQ(PrefixEntryOffset(8, 999), 7 * 800 + 798);
  EXPECT_EQ(PrefixEntryOffset(2, 555), 1154);
  EXPECT_EQ(CityRecordOffset(1), 0);
  EXPECT_EQ(CityRecordOffset(203), 3232);
}

TEST(DataAccessTest, ReadsEntriesAtTheirOffsets) {
  TestDataDir dir;
  std::string bytes(kPrefixFileSize, '\0');
  for (int i = 0; i < kSettingsOffset; ++i) bytes[i] = static_cast<char>(i % 251);
  dir.SetPrefixBytes(bytes);
  for (const FileKind& kind : kFileKinds) {
    SCOPED_TRACE(kind.name);
    const auto tables = kind.open(dir.paths());
    EXPECT_EQ(tables->Entry(1, 201), 0);
    EXPECT_EQ(tables->Entry(2, 555), 1154 % 251);
    EXPECT_EQ(tables->Entry(8, 999), (7 * 800 + 798) % 251);
    // Outside the served prefixes nothing is read, the spare byte included.
    EXPECT_EQ(tables->Entry(1, 1000), 0);
    EXPECT_EQ(tables->Entry(0, 555), 0);
    EXPECT_EQ(tables->Entry(9, 555), 0);
  }
}

TEST(DataAccessTest, ReadsPastTheEndGiveZeros) {
  TestDataDir dir;
  dir.SetPrefixBytes(std::string(1000, '\x05'));
  dir.SetCityBytes("BURBANK         ");
  for (const FileKind& kind : kFileKinds) {
    SCOPED_TRACE(kind.name);
    const auto tables = kind.open(dir.paths());
    EXPECT_EQ(tables->Entry(1, 555), 5);
    EXPECT_EQ(tables->Entry(2, 555), 0);
    EXPECT_EQ(tables->Record(1).text(), "BURBANK         ");
    EXPECT_EQ(tables->Record(2).text(), std::string(16, '\0'));
    EXPECT_EQ(tables->Record(250).text(), std::string(16, '\0'));
  }
  const DisplaySettings s = LoadSettings(dir.paths());
  EXPECT_EQ(s.highlight, 0);
  EXPECT_EQ(s.rows, 25);
}

TEST(DataAccessTest, FindingACityTakesTheFirstMatch) {
  TestDataDir dir;
  dir.SetCity(16, "Van Nuys");
  dir.SetCity(40, "BURBANK");
  dir.SetCity(90, "burbank");
  dir.SetCity(91, "  GLENDALE");
  for (const FileKind& kind : kFileKinds) {
    SCOPED_TRACE(kind.name);
    const CityTable cities = kind.open(dir.paths())->Cities();
    EXPECT_EQ(cities.Find("BURBANK"), 40);
    EXPECT_EQ(cities.Find("van nuys"), 16);
    EXPECT_EQ(cities.Find("  VAN NUYS  "), 16);
    EXPECT_EQ(cities.Find("GLENDALE"), std::nullopt);  // leading blanks kept
    EXPECT_EQ(cities.Find("PASADENA"), std::nullopt);
    EXPECT_EQ(cities.Find(""), 1);  // the first all-blank record
  }
  EXPECT_EQ(CityRecord("Van Nuys        ").Name(), "VAN NUYS");
}

TEST(DataAccessTest, WritesTouchOnlyTheirBytes) {
  TestDataDir dir;
  std::string before = dir.PrefixBytes();
  for (char& c : before) c = '\x07';
  dir.SetPrefixBytes(before);

  ASSERT_TRUE(WritePrefixEntry(dir.paths(), 2, 555, 203).ok());
  ExpectOnlyByteChanged(before, dir.PrefixBytes(), 1154, '\xCB');
  EXPECT_EQ(FileTables(dir.paths()).Entry(2, 555), 203);  // seen by the next read

  before = dir.PrefixBytes();
  ASSERT_TRUE(SaveScreenRows(dir.paths(), 43).ok());
  ExpectOnlyByteChanged(before, dir.PrefixBytes(), 6403, 43);

  before = dir.PrefixBytes();
  ASSERT_TRUE(SaveColors(dir.paths(), 15, 0, 3).ok());
  const std::string after = dir.PrefixBytes();
  EXPECT_EQ(after.substr(6400), std::string("\x0F\x00\x03\x2B", 4));
  EXPECT_EQ(after.substr(0, 6400), before.substr(0, 6400));
  const DisplaySettings s = LoadSettings(dir.paths());
  EXPECT_EQ(s.highlight, 15);
  EXPECT_EQ(s.foreground, 0);
  EXPECT_EQ(s.background, 3);
  EXPECT_EQ(s.rows, 43);
}

TEST(DataAccessTest, SettingsOutOfRangeAreMadeSafeWithoutChangingTheFile) {
  struct Case {
    uint8_t bytes[4];
    DisplaySettings expected;
  };
  const Case cases[] = {
      {{14, 7, 1, 43}, {14, 7, 1, 43}},
      {{14, 7, 1, 50}, {14, 7, 1, 50}},
      {{14, 7, 1, 24}, {14, 7, 1, 25}},
      {{255, 16, 31, 0}, {15, 0, 15, 25}},
      {{0x1E, 0x27, 0x71, 255}, {14, 7, 1, 25}},
  };
  for (const Case& c : cases) {
    TestDataDir dir;
    dir.SetSettings(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]);
    const std::string before = dir.PrefixBytes();
    const DisplaySettings s = LoadSettings(dir.paths());
    EXPECT_EQ(s.highlight, c.expected.highlight);
    EXPECT_EQ(s.foreground, c.expected.foreground);
    EXPECT_EQ(s.background, c.expected.background);
    EXPECT_EQ(s.rows, c.expected.rows);
    EXPECT_EQ(dir.PrefixBytes(), before);
  }
}

TEST(DataAccessTest, FailedWritesAreReportedAndChangeNothing) {
  TestDataDir dir;
  const std::string before = dir.PrefixBytes();

  // A short (damaged) file is not grown.
  dir.SetPrefixBytes(before.substr(0, 1000));
  Status short_file = WritePrefixEntry(dir.paths(), 2, 555, 3);
  EXPECT_FALSE(short_file.ok());
  EXPECT_NE(short_file.message().find("dialmap.dat"), std::string::npos);
  EXPECT_EQ(dir.PrefixBytes().size(), 1000u);
  EXPECT_FALSE(SaveColors(dir.paths(), 1, 2, 3).ok());
  dir.SetPrefixBytes(before);

  if (geteuid() != 0) {  // root writes read-only files anyway
    chmod(dir.paths().prefix_file.c_str(), 0444);
    EXPECT_FALSE(WritePrefixEntry(dir.paths(), 1, 201, 3).ok());
    EXPECT_FALSE(SaveScreenRows(dir.paths(), 50).ok());
    EXPECT_EQ(dir.PrefixBytes(), before);
    chmod(dir.paths().prefix_file.c_str(), 0644);
  }

  // A file that vanished is not created again; reads see zeros.
  std::remove(dir.paths().prefix_file.c_str());
  Status vanished = WritePrefixEntry(dir.paths(), 1, 201, 3);
  EXPECT_FALSE(vanished.ok());
  EXPECT_NE(vanished.message().find("no longer there"), std::string::npos);
  for (const FileKind& kind : kFileKinds) {
    EXPECT_EQ(kind.open(dir.paths())->Entry(1, 201), 0) << kind.name;
  }
  EXPECT_FALSE(SaveColors(dir.paths(), 1, 2, 3).ok());
  EXPECT_EQ(LoadSettings(dir.paths()).rows, 25);
  struct stat st {};
  EXPECT_NE(stat(dir.paths().prefix_file.c_str(), &st), 0);

  // Values that no prefix entry can hold are refused.
  dir.SetPrefixBytes(before);
  EXPECT_FALSE(WritePrefixEntry(dir.paths(), 1, 201, 204).ok());
  EXPECT_FALSE(WritePrefixEntry(dir.paths(), 1, 1000, 3).ok());
  EXPECT_EQ(dir.PrefixBytes(), before);
}

// A write stores all its bytes, or fails with the file as it was: a short
// write is finished, a failed one (or one whose fdatasync fails) is undone
// by writing the old bytes back unless none went in, and nothing is
// written that could not be undone.
TEST(DataAccessTest, EveryWriteIsWholeOrUndone) {
  using Write = ScriptedFileCalls::Write;
  struct Fault {
    const char* name;
    size_t most_per_write = SIZE_MAX;
    std::deque<Write> writes = {};
    std::deque<int> syncs = {};
    int read_error = 0;
    std::string message = {};  // empty: the write succeeds
  };
  const Fault faults[] = {
      {.name = "short writes", .most_per_write = 1},
      {.name = "interrupted", .writes = {{.error = EINTR}}},
      {.name = "EIO", .writes = {{.error = EIO}}, .message = "Cannot write dialmap.dat: Input/output error"},
      {.name = "ENOSPC",
       .writes = {{.error = ENOSPC}},
       .message = "Cannot write dialmap.dat: No space left on device"},
      // Nothing went in, so there is nothing to undo (which would fail too).
      {.name = "ENOSPC, and the disk stays full",
       .writes = {{.error = ENOSPC}, {.error = ENOSPC}},
       .message = "Cannot write dialmap.dat: No space left on device"},
      {.name = "fdatasync fails",
       .syncs = {EIO},
       .message = "Cannot write dialmap.dat: Input/output error"},
      {.name = "the old bytes cannot be read",
       .read_error = EIO,
       .message = "Cannot write dialmap.dat: Input/output error"},
  };
  for (const WritePath& path : kWritePaths) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(path.name) + ", " + fault.name);
      TestDataDir dir;
      ScriptedFileCalls calls;
      calls.most_per_write = fault.most_per_write;
      calls.writes = fault.writes;
      calls.syncs = fault.syncs;
      calls.read_error = fault.read_error;
      DataPaths paths = dir.paths();
      paths.calls = &calls;
      const std::string before = dir.PrefixBytes();
      const Status status = path.write(paths);
      if (fault.message.empty()) {
        EXPECT_TRUE(status.ok()) << status.message();
        std::string expected = before;
        expected.replace(path.offset, path.bytes.size(), path.bytes);
        EXPECT_EQ(dir.PrefixBytes(), expected);
      } else {
        EXPECT_EQ(status.message(), fault.message);
        EXPECT_EQ(dir.PrefixBytes(), before);
      }
      if (fault.read_error != 0) {
        EXPECT_EQ(calls.write_calls, 0);
      }
    }
  }
}

// The torn write of the colours: one byte went in, then the disk was full.
// The byte is taken back, so the settings stay the old three.
TEST(DataAccessTest, APartlyWrittenSettingIsTakenBack) {
  TestDataDir dir;
  ScriptedFileCalls calls;
  calls.writes = {{.most = 1}, {.error = ENOSPC}};
  DataPaths paths = dir.paths();
  paths.calls = &calls;
  const std::string before = dir.PrefixBytes();
  EXPECT_EQ(SaveColors(paths, 15, 0, 3).message(),
            "Cannot write dialmap.dat: No space left on device");
  EXPECT_EQ(dir.PrefixBytes(), before);
  const DisplaySettings s = LoadSettings(dir.paths());
  EXPECT_EQ(s.highlight, 14);
  EXPECT_EQ(s.foreground, 7);
  EXPECT_EQ(s.background, 1);
}

// When even the old bytes cannot be put back, the message says the file
// may be damaged.
TEST(DataAccessTest, AFailedUndoIsReported) {
  for (const WritePath& path : kWritePaths) {
    TestDataDir dir;
    ScriptedFileCalls calls;
    calls.syncs = {EIO};
    calls.writes = {{}, {.error = EIO}, {.error = EIO}, {.error = EIO}};
    DataPaths paths = dir.paths();
    paths.calls = &calls;
    EXPECT_EQ(path.write(paths).message(), "dialmap.dat may be damaged: Input/output error")
        << path.name;
  }
}

// A read that fails, at the open or at the read itself, is an error that
// names the file and the reason, never zeros (which would read as "not
// assigned"). The other file still reads, and a run's held file lets its
// lock go with the failed read.
TEST(DataAccessTest, AReadThatFailsIsAnErrorNamingTheFile) {
  struct Fault {
    const char* name;
    int open_error;
    int read_error;
    std::string reason;
  };
  const Fault faults[] = {
      {"open", EACCES, 0, "Permission denied"},
      {"read", 0, EIO, "Input/output error"},
  };
  struct Read {
    const char* name;
    std::string file;
    void (*read)(const DataTables&);
  };
  const Read reads[] = {
      {"entry", "dialmap.dat", [](const DataTables& t) { t.Entry(2, 555); }},
      {"block", "dialmap.dat", [](const DataTables& t) { t.Block(2); }},
      {"record", "dmcity.dat", [](const DataTables& t) { t.Record(40); }},
      {"cities", "dmcity.dat", [](const DataTables& t) { t.Cities(); }},
  };
  for (const Fault& fault : faults) {
    for (const Read& read : reads) {
      for (const FileKind& kind : kFileKinds) {
        SCOPED_TRACE(std::string(fault.name) + ", " + read.name + ", " + kind.name);
        TestDataDir dir;
        dir.SetEntry(2, 555, 40);
        dir.SetCity(40, "BURBANK");
        ScriptedFileCalls calls;
        calls.failing_file = read.file;
        calls.open_error = fault.open_error;
        calls.read_error = fault.read_error;
        DataPaths paths = dir.paths();
        paths.calls = &calls;
        const auto tables = kind.open(paths);
        try {
          read.read(*tables);
          ADD_FAILURE() << "the read did not fail";
        } catch (const FileUnreadable& failure) {
          EXPECT_EQ(failure.what(), "Cannot read " + read.file + ": " + fault.reason);
        }
        if (read.file == "dialmap.dat") {
          EXPECT_EQ(tables->Record(40).Name(), "BURBANK");
        } else {
          EXPECT_EQ(tables->Entry(2, 555), 40);
        }
        if (std::string(kind.name) == "held") {
          testing::LockHeldElsewhere lock(read.file == "dialmap.dat" ? paths.prefix_file : paths.city_file,
                                          F_WRLCK);
          EXPECT_TRUE(lock.held());
        }
      }
    }
    ScriptedFileCalls calls;
    calls.open_error = fault.open_error;
    calls.read_error = fault.read_error;
    TestDataDir dir;
    DataPaths paths = dir.paths();
    paths.calls = &calls;
    EXPECT_THROW(LoadSettings(paths), FileUnreadable) << fault.name;
  }
}

// A file system that cannot lock (ENOLCK) still gives its bytes: every
// read goes on without the lock, through an operation's files and a run's
// held ones alike. A write, which needs its exclusive lock, is refused.
TEST(DataAccessTest, FilesThatCannotBeLockedAreReadWithoutTheLock) {
  TestDataDir dir;
  dir.SetEntry(2, 555, 40);
  dir.SetCity(40, "Burbank");
  dir.SetSettings(15, 0, 3, 43);
  ScriptedFileCalls calls;
  calls.lock_error = ENOLCK;
  DataPaths paths = dir.paths();
  paths.calls = &calls;
  for (const FileKind& kind : kFileKinds) {
    SCOPED_TRACE(kind.name);
    const auto tables = kind.open(paths);
    EXPECT_EQ(tables->Entry(2, 555), 40);
    EXPECT_EQ(tables->Block(2)[555 - kFirstPrefix], 40);
    EXPECT_EQ(tables->Record(40).Name(), "BURBANK");
    EXPECT_EQ(tables->Cities().Find("BURBANK"), 40);
  }
  EXPECT_EQ(LoadSettings(paths).rows, 43);
  EXPECT_EQ(WritePrefixEntry(paths, 2, 555, 3).message(),
            "Cannot write dialmap.dat: No locks available");
  EXPECT_EQ(dir.PrefixBytes()[PrefixEntryOffset(2, 555)], 40);
}

// Another program's lock is tried for about two seconds (pauses added up,
// not slept here); then the operation is given up with the file's name,
// and nothing is written. A shared lock elsewhere lets reads through.
TEST(DataAccessTest, ALockHeldElsewhereIsWaitedForAboutTwoSeconds) {
  using testing::LockHeldElsewhere;
  TestDataDir dir;
  ScriptedFileCalls calls;
  DataPaths paths = dir.paths();
  paths.calls = &calls;
  const std::string before = dir.PrefixBytes();
  const auto expect_locked = [&](const std::function<void()>& operation, const char* what) {
    calls.slept = {};
    try {
      operation();
      ADD_FAILURE() << what << " did not give up";
    } catch (const FileLocked& locked) {
      EXPECT_STREQ(locked.what(), "dialmap.dat is locked by another program") << what;
    }
    EXPECT_EQ(calls.slept, std::chrono::seconds(2)) << what;
  };
  {
    LockHeldElsewhere lock(paths.prefix_file, F_WRLCK);
    ASSERT_TRUE(lock.held());
    for (const FileKind& kind : kFileKinds) {
      expect_locked([&] { kind.open(paths)->Entry(1, 555); }, kind.name);
      EXPECT_EQ(kind.open(paths)->Record(1).text(), std::string(16, ' '))  // the other file is free
          << kind.name;
    }
    expect_locked([&] { LoadSettings(paths); }, "settings");
    for (const WritePath& path : kWritePaths) expect_locked([&] { path.write(paths); }, path.name);
  }
  {
    LockHeldElsewhere lock(paths.prefix_file, F_RDLCK);
    ASSERT_TRUE(lock.held());
    EXPECT_EQ(LoadSettings(paths).rows, 25);
    expect_locked([&] { SaveScreenRows(paths, 43); }, "write past a reader");
  }
  EXPECT_EQ(dir.PrefixBytes(), before);

  // A lock let go during the wait: the operation goes on.
  LockHeldElsewhere lock(paths.prefix_file, F_WRLCK);
  calls.slept = {};
  calls.on_sleep = [&] {
    if (calls.slept == 3 * kLockRetry) lock.Release();
  };
  EXPECT_TRUE(SaveScreenRows(paths, 43).ok());
  EXPECT_EQ(calls.slept, 3 * kLockRetry);
  EXPECT_EQ(LoadSettings(paths).rows, 43);
}

}  // namespace
}  // namespace dialmap
