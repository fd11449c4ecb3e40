// The replacing file opener on POSIX: modes, owners, symbolic links, devices, FIFOs and the links
// under /proc/self/fd.

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "export/output_file.h"
#include "tests/export/output_file_checks.h"
#include "tests/support/files.h"
#include "tests/support/refused_call.h"

namespace zumie {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::kNew;
using testing::kOld;
using ::testing::Not;
using testing::ReadBytes;
using testing::Replace;
using testing::SortedEntries;
using testing::WriteBytes;

// What is at the path itself, a link not followed.
struct stat Lstat(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  return bytes;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
  ~ScopedUmask() { umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

class KeptModeTest : public ::testing::TestWithParam<mode_t> {};

TEST_P(KeptModeTest, AReplacedFileKeepsItsMode) {
  testing::ScopedTempDir folder;
  const fs::path target = folder.Path() / "setting.csv";
  WriteBytes(target, kOld);
  ASSERT_EQ(chmod(target.c_str(), GetParam()), 0);

  Replace(target, kNew);

  EXPECT_EQ(ReadBytes(target), kNew);
  EXPECT_EQ(Lstat(target).st_mode & 07777, GetParam());
  EXPECT_EQ(SortedEntries(folder.Path()), std::vector<std::string>{"setting.csv"});
}

// With the set-user-ID, set-group-ID and sticky bits, which the owner may set on a file of theirs.
INSTANTIATE_TEST_SUITE_P(Modes, KeptModeTest,
                         ::testing::Values(0600, 0640, 0755, 04755, 02750, 01644, 07700));

// Open in a child where the kernel refuses fchmod, as some mounts do: it fails with the cause
// and leaves no temporary file.
TEST(OutputFileTest, ARefusedModeLeavesNoTemporaryFile) {
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "replacing a file" : "a new file");
    testing::ScopedTempDir folder;
    const fs::path target = folder.Path() / "setting.csv";
    if (exists) WriteBytes(target, kOld);

    const testing::RefusedRun run =
        testing::RunWithCallRefused({SYS_fchmod, EPERM}, [&]() -> std::string {
          try {
            ReplacingFileOpener().Open(target);
          } catch (const std::system_error& error) {
            return error.what();
          }
          return "opened";
        });

    ASSERT_TRUE(run.ran);
    EXPECT_THAT(run.said, HasSubstr("Operation not permitted"));
    EXPECT_THAT(run.said, HasSubstr(folder.Path().string()));
    EXPECT_EQ(SortedEntries(folder.Path()),
              exists ? std::vector<std::string>{"setting.csv"} : std::vector<std::string>{});
  }
}

// A failure names the file the user asked for, never the hidden temporary file beside it.
TEST(OutputFileTest, AFailureNamesTheUsersFileNotTheTemporaryOne) {
  struct Case {
    const char* what;
    std::optional<testing::RefusedCall> refused;
    bool missingFolder;
  };
  const Case cases[] = {
      {"a folder that does not exist", std::nullopt, true},
      {"the mode refused", testing::RefusedCall{SYS_fchmod, EPERM}, false},
      {"the sync refused", testing::RefusedCall{SYS_fsync, EIO}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScopedTempDir folder;
    const fs::path target = (c.missingFolder ? folder.Path() / "missing" : folder.Path()) / "x.csv";
    const auto replace = [&]() -> std::string {
      try {
        Replace(target, kNew);
      } catch (const std::system_error& error) {
        return error.what();
      }
      return "replaced";
    };
    const std::string said =
        c.refused ? testing::RunWithCallRefused(*c.refused, replace).said : replace();
    EXPECT_THAT(said, HasSubstr(target.string() + ":"));
    EXPECT_THAT(said, Not(HasSubstr(".x.csv.")));
  }
}

// Replaces the target with kNew in a child where the kernel refuses the call: what it said.
testing::RefusedRun ReplaceWithCallRefused(const testing::RefusedCall& call,
                                           const fs::path& target) {
  return testing::RunWithCallRefused(call, [&]() -> std::string {
    try {
      Replace(target, kNew);
    } catch (const std::system_error& error) {
      return error.what();
    }
    return "replaced";
  });
}

// The new file's bytes are synced before its name replaces the old file's: when they cannot be,
// the old file stays as it was and the new one goes.
TEST(OutputFileTest, TheFileIsSyncedBeforeItReplacesTheOldOne) {
  testing::ScopedTempDir folder;
  const fs::path target = folder.Path() / "setting.csv";
  WriteBytes(target, kOld);

  const testing::RefusedRun run = ReplaceWithCallRefused({SYS_fsync, EIO}, target);

  ASSERT_TRUE(run.ran);
  EXPECT_THAT(run.said, HasSubstr("Input/output error"));
  EXPECT_EQ(ReadBytes(target), kOld);
  EXPECT_EQ(SortedEntries(folder.Path()), std::vector<std::string>{"setting.csv"});
}

// The folder is synced after the rename, so that the new name survives a power cut: a folder
// that cannot be opened for it is reported, with the file already in place.
TEST(OutputFileTest, TheFolderIsSyncedAfterTheRename) {
  testing::ScopedTempDir folder;
  const fs::path target = folder.Path() / "setting.csv";
  WriteBytes(target, kOld);

  const testing::RefusedRun run = ReplaceWithCallRefused({SYS_openat, EIO, 2, O_DIRECTORY}, target);

  ASSERT_TRUE(run.ran);
  EXPECT_THAT(run.said, HasSubstr("the new file is in place, but its folder could not be synced: " +
                                  folder.Path().string()));
  EXPECT_EQ(ReadBytes(target), kNew);
  EXPECT_EQ(SortedEntries(folder.Path()), std::vector<std::string>{"setting.csv"});
}

TEST(OutputFileTest, ANewFileGetsTheUsualModeLessTheUmask) {
  struct Case {
    mode_t mask;
    mode_t mode;
  };
  for (const Case& c : {Case{022, 0644}, Case{077, 0600}}) {
    SCOPED_TRACE(c.mask);
    testing::ScopedTempDir folder;
    const fs::path target = folder.Path() / "out.csv";
    {
      ScopedUmask mask(c.mask);
      Replace(target, kNew);
    }
    EXPECT_EQ(ReadBytes(target), kNew);
    EXPECT_EQ(Lstat(target).st_mode & 07777, c.mode);
  }
}

constexpr uid_t kOtherUser = 12345;
constexpr gid_t kOtherGroup = 23456;

TEST(OutputFileTest, AReplacedFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  testing::ScopedTempDir folder;
  const fs::path target = folder.Path() / "setting.csv";
  WriteBytes(target, kOld);
  ASSERT_EQ(chown(target.c_str(), kOtherUser, kOtherGroup), 0);

  Replace(target, kNew);

  const struct stat st = Lstat(target);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  EXPECT_EQ(ReadBytes(target), kNew);
}

// A user who may not give the file away still keeps the group they share with its owner.
TEST(OutputFileTest, AUserInTheFilesGroupKeepsTheGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  testing::ScopedTempDir folder;
  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
  const fs::path target = folder.Path() / "setting.csv";
  WriteBytes(target, kOld);
  ASSERT_EQ(chown(target.c_str(), kOtherUser + 1, kOtherGroup), 0);
  ASSERT_EQ(chmod(target.c_str(), 0664), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const gid_t groups[] = {kOtherGroup};
    if (setgroups(1, groups) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(2);
    try {
      Replace(target, kNew);
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  const struct stat st = Lstat(target);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(ReadBytes(target), kNew);
}

TEST(OutputFileLinkTest, WritesThroughAChainOfRelativeLinksIntoAnotherFolder) {
  testing::ScopedTempDir folder;
  const fs::path links = folder.Path() / "links";
  const fs::path files = folder.Path() / "files";
  fs::create_directory(links);
  fs::create_directory(files);
  // Each link's text is read from its own folder.
  fs::create_symlink("../files/middle.csv", links / "out.csv");
  fs::create_symlink("real.csv", files / "middle.csv");
  WriteBytes(files / "real.csv", kOld);
  ASSERT_EQ(chmod((files / "real.csv").c_str(), 0600), 0);

  ReplacingFileOpener opener;
  const auto file = opener.Open(links / "out.csv");
  file->Write(kNew);
  // The temporary file lies beside the file it replaces, not beside the link.
  EXPECT_EQ(SortedEntries(links), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(testing::Entries(files).size(), 3u);
  file->Commit();

  EXPECT_EQ(fs::read_symlink(links / "out.csv"), "../files/middle.csv");
  EXPECT_EQ(fs::read_symlink(files / "middle.csv"), "real.csv");
  EXPECT_EQ(ReadBytes(files / "real.csv"), kNew);
  EXPECT_TRUE(S_ISREG(Lstat(files / "real.csv").st_mode));
  EXPECT_EQ(Lstat(files / "real.csv").st_mode & 07777, 0600u);
  EXPECT_EQ(SortedEntries(links), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(SortedEntries(files), (std::vector<std::string>{"middle.csv", "real.csv"}));
}

TEST(OutputFileLinkTest, ADanglingLinkCreatesItsTarget) {
  testing::ScopedTempDir folder;
  fs::create_directory(folder.Path() / "files");
  const fs::path link = folder.Path() / "out.csv";
  fs::create_symlink("files/new.csv", link);

  Replace(link, kNew);

  EXPECT_EQ(fs::read_symlink(link), "files/new.csv");
  EXPECT_EQ(ReadBytes(folder.Path() / "files" / "new.csv"), kNew);
  EXPECT_EQ(SortedEntries(folder.Path() / "files"), std::vector<std::string>{"new.csv"});
}

// A device node with the numbers of /dev/null or /dev/full, made in a test folder so that a
// faulty replacement cannot harm the system's own.
fs::path MakeMemoryDevice(const fs::path& folder, const char* name, unsigned minor) {
  const fs::path node = folder / name;
  EXPECT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)), 0) << node;
  return node;
}

TEST(OutputFileDeviceTest, ANullDeviceIsWrittenAndStaysADevice) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a device node";
  testing::ScopedTempDir folder;
  const fs::path null = MakeMemoryDevice(folder.Path(), "null", 3);

  Replace(null, kNew);

  const struct stat st = Lstat(null);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, makedev(1, 3));
  EXPECT_EQ(SortedEntries(folder.Path()), std::vector<std::string>{"null"});
}

TEST(OutputFileDeviceTest, AFullDeviceReportsNoSpace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a device node";
  testing::ScopedTempDir folder;
  const fs::path full = MakeMemoryDevice(folder.Path(), "full", 7);

  try {
    Replace(full, kNew);
    ADD_FAILURE() << "writing to a full device succeeded";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::no_space_on_device);
    EXPECT_THAT(error.what(), HasSubstr("No space left on device"));
    EXPECT_THAT(error.what(), HasSubstr(full.string()));
  }
  EXPECT_TRUE(S_ISCHR(Lstat(full).st_mode));
  EXPECT_EQ(SortedEntries(folder.Path()), std::vector<std::string>{"full"});
}

TEST(OutputFileDeviceTest, AFifoGetsTheBytes) {
  testing::ScopedTempDir folder;
  const fs::path fifo = folder.Path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A reader that is already there lets the writer open at once; the bytes fit in the pipe.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);

  EXPECT_NO_THROW(Replace(fifo, kNew));

  EXPECT_EQ(ReadAll(reader), kNew);
  close(reader);
  EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));
  EXPECT_EQ(SortedEntries(folder.Path()), std::vector<std::string>{"fifo"});
}

// /dev/stdout leads through /proc/self/fd/1, whose link text names no file when it is a pipe.
TEST(OutputFileDeviceTest, APipeReachedThroughProcSelfFdGetsTheBytes) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);

  EXPECT_NO_THROW(Replace("/proc/self/fd/" + std::to_string(ends[1]), kNew));

  close(ends[1]);
  EXPECT_EQ(ReadAll(ends[0]), kNew);
  close(ends[0]);
}

// A path that names one of the process's descriptors, as /dev/stdout does, is written through
// that descriptor where it stands: a log that standard output appends to keeps its lines.
TEST(OutputFileDeviceTest, ADescriptorIsWrittenInPlaceAtItsPosition) {
  testing::ScopedTempDir folder;
  const fs::path log = folder.Path() / "log.txt";
  WriteBytes(log, "BEFORE\n");
  const int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string number = std::to_string(fd);
  fs::create_symlink("/dev/fd/" + number, folder.Path() / "link");
  std::string expected = "BEFORE\n";
  for (const std::string& path :
       {"/proc/self/fd/" + number, "/dev/fd/" + number, (folder.Path() / "link").string()}) {
    SCOPED_TRACE(path);
    Replace(path, kNew);
    expected += kNew;
    EXPECT_EQ(ReadBytes(log), expected);
  }
  ASSERT_EQ(write(fd, "AFTER\n", 6), 6);
  close(fd);
  EXPECT_EQ(ReadBytes(log), expected + "AFTER\n");
  EXPECT_EQ(SortedEntries(folder.Path()), (std::vector<std::string>{"link", "log.txt"}));
}

// A descriptor that is not open, or open only for reading, is refused with its cause.
TEST(OutputFileDeviceTest, ADescriptorThatCannotBeWrittenIsRefused) {
  testing::ScopedTempDir folder;
  const fs::path file = folder.Path() / "read.csv";
  WriteBytes(file, kOld);
  const int reading = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reading, 0);
  const int unused = dup(reading);
  ASSERT_GE(unused, 0);
  close(unused);

  EXPECT_THROW(Replace("/proc/self/fd/" + std::to_string(unused), kNew), std::system_error);
  try {
    Replace("/dev/fd/" + std::to_string(reading), kNew);
    ADD_FAILURE() << "a descriptor open for reading took the bytes";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::bad_file_descriptor) << error.what();
  }
  close(reading);
  EXPECT_EQ(ReadBytes(file), kOld);
}

TEST(OutputFileLinkTest, OpenRefusesALinkThatLeadsNowhere) {
  struct Case {
    const char* name;
    const char* link;
    std::errc error;
  };
  // out.csv links to these; loop.csv links back to out.csv.
  for (const Case& c :
       {Case{"into a missing folder", "missing/new.csv", std::errc::no_such_file_or_directory},
        Case{"in a loop", "loop.csv", std::errc::too_many_symbolic_link_levels}}) {
    SCOPED_TRACE(c.name);
    testing::ScopedTempDir folder;
    const fs::path target = folder.Path() / "out.csv";
    fs::create_symlink(c.link, target);
    fs::create_symlink("out.csv", folder.Path() / "loop.csv");
    testing::ExpectOpenRefused(folder.Path(), target, c.error);
  }
}

}  // namespace
}  // namespace zumie
