/*
 * Tests the exchange in which a new copy asks a resident host over a Unix socket, the checks that
 * keep other users out of it, and the choice of its directory. Asking blocks until the answer
 * comes, so AskLater asks on another thread while the test thread plays the host through TakeOne
 * and AnswerOne. Where one side has to misbehave, ServeRaw and ConnectTo play it with raw bytes.
 * The socket tests start from a SocketDir, closed to others because an open directory is refused.
 */
#include "platform/host/ipc/query_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <future>

#include "platform/host/ipc/query_wire.h"
#include "platform/host/ipc/waiting_queries.h"
#include "support/as_nobody.h"
#include "support/scoped_env.h"
#include "support/scratch_dir.h"

namespace dialmap {
namespace {

using namespace std::chrono_literals;
using testing::AsNobody;
using testing::kNobody;
using testing::ScopedEnv;
using testing::ScratchDir;

// Query and answer differ, so a reply that merely echoed the query would fail the comparison.
constexpr Registers kQuery{0xD1A1, 0xD1A1};
constexpr Registers kAnswer{0x1A1D, 0x1A1D};

// A scratch directory private enough to hold the socket.
struct SocketDir {
  SocketDir() { chmod(dir.path().c_str(), 0700); }
  std::string Sock(const char* name = "1.sock") const { return dir / name; }
  ScratchDir dir;
};

bool Readable(int fd, int ms = 2000) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, ms) == 1;
}

// The host's side of one connection: its query once it has come; nothing
// when there was none, or the copy was given up.
std::optional<PendingQuery> TakeOne(QueryListener& listener, int wait_ms = 2000) {
  // Accept does not block, so the wait for a connection has to happen here.
  if (!Readable(listener.fd(), wait_ms)) return std::nullopt;
  UniqueFd peer = listener.Accept();
  if (!peer.valid()) return std::nullopt;
  WaitingQueries waiting;
  waiting.Add(std::move(peer), DeadlineClock::now());
  // A copy leaves this count when its query is complete as well as when it is given up, so the
  // loop ends either way and Take tells which it was. If the whole query had come by the time of
  // Add, the loop is skipped.
  while (waiting.waiting() > 0) {
    pollfd fds[WaitingQueries::kSlots];
    waiting.SetPollFds(fds);
    poll(fds, WaitingQueries::kSlots, waiting.TimeoutMs(DeadlineClock::now()));
    waiting.Read(fds, DeadlineClock::now());
  }
  return waiting.Take();
}

// The host's side of one query, answered with `text`.
void AnswerOne(QueryListener& listener, std::string_view text) {
  std::optional<PendingQuery> pending = TakeOne(listener);
  // Leaves only this helper, not the test; the asker then gets no answer and its future holds
  // nothing.
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->query(), kQuery);
  pending->Answer(kAnswer, text);
}

std::future<std::optional<QueryReply>> AskLater(const std::string& path,
                                                std::chrono::milliseconds timeout = 2000ms) {
  // The path is captured by value, so the task does not depend on the caller's string. The
  // future's destructor waits for the task, so a test cannot end while its asker still runs.
  return std::async(std::launch::async, [=] { return AskResident(path, kQuery, timeout); });
}

TEST(QuerySocketTest, TheResidentCopyAnswersWithItsRegistersAndConsoleText) {
  SocketDir dir;
  QueryListener listener(dir.Sock());
  // No text, an ordinary one and the longest allowed, exactly kMaxConsoleText bytes. One listener
  // serves all three in turn.
  const std::string kTexts[] = {"", "\r\nDIALMAP already installed!  Press [CTRL][SHIFT] to activate!",
                                std::string(kMaxConsoleText, 'x')};
  for (const std::string& text : kTexts) {
    auto reply = AskLater(listener.path());
    AnswerOne(listener, text);
    const std::optional<QueryReply> got = reply.get();
    ASSERT_TRUE(got.has_value()) << text.size();
    EXPECT_EQ(got->answer, kAnswer);
    EXPECT_EQ(got->console_text, text);
  }
}

TEST(QuerySocketTest, TheListenersSocketIsPrivateAndGoesWithIt) {
  SocketDir dir;
  const std::string path = dir.Sock();
  {
    QueryListener listener(path);
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(fcntl(listener.fd(), F_GETFD) & FD_CLOEXEC);
    // Without this flag the Accept below, with no one connected, would hang the test.
    EXPECT_TRUE(fcntl(listener.fd(), F_GETFL) & O_NONBLOCK);
    EXPECT_FALSE(listener.Accept().valid()) << "nobody asked";
    // The refused second listener must also leave the first one's socket file in place.
    EXPECT_THROW(QueryListener second(path), std::system_error) << "a live socket was replaced";
    listener.Close();
    EXPECT_EQ(listener.fd(), -1);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // The destructor has now run after an explicit Close; the path must still be free.
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A socket bound and closed without its clean-up, as a killed host leaves.
void MakeDeadSocket(const std::string& path) {
  // bind creates the file and close does not remove it. As nobody listens, a connection to it is
  // refused. The path must fit into sun_path with its ending zero.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST(QuerySocketTest, ADeadSocketIsNoResidentCopyAndMayBeReplaced) {
  SocketDir dir;
  MakeDeadSocket(dir.Sock());
  EXPECT_FALSE(AskResident(dir.Sock(), kQuery).has_value());
  QueryListener listener(dir.Sock());
  auto reply = AskLater(listener.path());
  AnswerOne(listener, "");
  EXPECT_TRUE(reply.get().has_value());
}

// The pid of a process that has ended and been reaped.
pid_t DeadPid() {
  const pid_t pid = fork();
  // _exit skips the exit handlers and buffered output that the child inherited from the test
  // program.
  if (pid == 0) _exit(0);
  // Until it is reaped, an ended child keeps its pid and would still pass for a process that
  // exists.
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(QuerySocketTest, ANewHostRemovesOnlySocketsProvedDead) {
  SocketDir dir;
  const auto name = [](pid_t pid) { return std::to_string(pid) + ".sock"; };
  // Only this path has a pid for a name, an ended process, a real socket and no listener. Each of
  // the others breaks one of these conditions, so each shows that its condition is checked.
  const std::string dead = dir.Sock(name(DeadPid()).c_str());
  const std::string alive = dir.Sock(name(getpid()).c_str());
  const std::string listening = dir.Sock(name(DeadPid()).c_str());
  const std::string file = dir.Sock(name(DeadPid()).c_str());
  const std::string named_otherwise = dir.Sock("dead.sock");
  MakeDeadSocket(dead);
  MakeDeadSocket(alive);  // its process lives: perhaps about to listen
  QueryListener listener(listening);
  ScratchDir::WriteFile(file, "");
  MakeDeadSocket(named_otherwise);

  RemoveDeadSockets(dir.dir.path());
  EXPECT_FALSE(std::filesystem::exists(dead));
  for (const std::string& kept : {alive, listening, file, named_otherwise}) {
    EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
  }
}

TEST(QuerySocketTest, AnyOtherTroubleMeansNoResidentCopy) {
  SocketDir dir;
  QueryListener listener(dir.Sock());  // it would answer, if it were asked
  const std::string link = dir.dir / "link";
  ASSERT_EQ(symlink(dir.dir.path().c_str(), link.c_str()), 0);
  // Two of these paths, through the opened directory and through the link, lead to the live
  // listener. An answer would come if the directory were not checked first.
  const struct {
    const char* what;
    std::function<void()> before;
    std::string path;
  } kCases[] = {
      {"no socket there", [] {}, dir.Sock("2.sock")},
      {"no directory in the path", [] {}, "1.sock"},
      {"a directory others can enter", [&] { chmod(dir.dir.path().c_str(), 0711); }, dir.Sock()},
      {"a directory reached by a link", [] {}, link + "/1.sock"},
      {"not a socket", [&] { ScratchDir::WriteFile(dir.Sock("file"), "x"); }, dir.Sock("file")},
  };
  for (const auto& c : kCases) {
    // Undoes the 0711 of an earlier case, which would otherwise be the reason for every later
    // refusal.
    chmod(dir.dir.path().c_str(), 0700);
    c.before();
    EXPECT_FALSE(AskResident(c.path, kQuery, 100ms).has_value()) << c.what;
  }
  chmod(dir.dir.path().c_str(), 0700);
  // A connection stays queued until it is accepted, even if the asker has left, so a look without
  // waiting is enough after the loop.
  EXPECT_FALSE(Readable(listener.fd(), 0)) << "a refused path was still asked";
}

// A plain blocking connection, or -1.
int ConnectTo(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  // Succeeds as soon as the listener's queue takes the connection, before any Accept. One thread
  // can therefore connect, send and then play the host. The caller closes the descriptor.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  close(fd);
  return -1;
}

// A host that takes the connection and then says `reply` (or nothing).
void ServeRaw(int listen_fd, const std::string& reply) {
  ASSERT_TRUE(Readable(listen_fd));
  const int peer = accept(listen_fd, nullptr, nullptr);
  char query[8];
  // MSG_WAITALL gathers all eight bytes even if they come in pieces. It can wait because on Linux
  // an accepted socket does not inherit the listener's O_NONBLOCK.
  ASSERT_EQ(recv(peer, query, sizeof query, MSG_WAITALL), 8);
  ASSERT_EQ(std::string(query, 8), EncodeQuery(kQuery));
  // If the asker has already gone, send fails; without the flag SIGPIPE would end the test
  // program.
  if (!reply.empty()) send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
  // Closing at once would show the asker an end of stream, and the silent case would no longer
  // test its deadline.
  pollfd closed{peer, POLLRDHUP, 0};
  poll(&closed, 1, 2000);  // until the asker gives up
  close(peer);
}

TEST(QuerySocketTest, ASilentOrGarbledHostIsNoResidentCopy) {
  // Begins as a valid answer, so that the length at offsets 8 to 11 is the one thing wrong with
  // it.
  std::string too_long = EncodeAnswer(kAnswer, "");
  too_long[8] = 1;  // a text of 0x01000001 bytes
  too_long[11] = 1;
  // The other version swaps the first four bytes and keeps the rest of a valid answer. The one cut
  // short keeps 13 bytes: the length at offsets 8 to 11 is whole, but the three-byte text it
  // promises is not.
  const struct {
    const char* what;
    std::string reply;
  } kCases[] = {{"silent", ""},
                {"another version", "DMA\x02" + EncodeAnswer(kAnswer, "").substr(4)},
                {"not ours", "HTTP/1.0 200 OK\r\n\r\n"},
                {"a text too long", too_long},
                {"bytes after the answer", EncodeAnswer(kAnswer, "ok") + "x"},
                {"cut short", EncodeAnswer(kAnswer, "cut").substr(0, 13)}};
  for (const auto& c : kCases) {
    SocketDir dir;
    QueryListener listener(dir.Sock());
    // ServeRaw keeps the connection open, so an asker still waiting for bytes is stopped by this
    // timeout; a short one keeps the test quick.
    auto reply = AskLater(listener.path(), 200ms);
    ServeRaw(listener.fd(), c.reply);
    EXPECT_FALSE(reply.get().has_value()) << c.what;
  }
}

// A copy that says nothing: waiting_queries_test.cpp, which need not wait
// for the deadline.
TEST(QuerySocketTest, TheHostDropsACopyThatSaysNonsense) {
  SocketDir dir;
  QueryListener listener(dir.Sock());
  // Both are eight bytes long, the length of a real query, so they have to be refused for what
  // they say.
  const std::string kSays[] = {"DMQ\x02\x01\x02\x03\x04", "nonsense"};
  for (const std::string& says : kSays) {
    const int fd = ConnectTo(listener.path());
    ASSERT_GE(fd, 0);
    send(fd, says.data(), says.size(), MSG_NOSIGNAL);
    EXPECT_FALSE(TakeOne(listener).has_value()) << says;
    char byte;
    // Zero means an orderly close. On Linux a close with bytes still unread resets the connection
    // instead, and recv would give -1.
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0) << says << ": not closed";
    close(fd);
  }
}

TEST(QuerySocketTest, PeersOfAnotherUserAreRefusedBothWays) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  SocketDir dir;
  QueryListener listener(dir.Sock());
  // Search permission on the directory and write permission on the socket let the other user
  // connect. The refusal must then come from Accept looking at who the peer is.
  chmod(dir.dir.path().c_str(), 0711);
  chmod(listener.path().c_str(), 0666);
  // A foreign copy asks us: dropped unanswered.
  auto asked = std::async(std::launch::async, [&] {
    return AsNobody([&] {
      const int fd = ConnectTo(listener.path());
      // 2 means the copy never got through, which would prove nothing about Accept; 1 means that
      // it was answered.
      if (fd < 0) return 2;
      const std::string query = EncodeQuery(kQuery);
      send(fd, query.data(), query.size(), MSG_NOSIGNAL);
      char byte;
      return recv(fd, &byte, 1, 0) <= 0 ? 0 : 1;  // closed, or reset: no answer
    });
  });
  ASSERT_TRUE(Readable(listener.fd()));
  EXPECT_FALSE(listener.Accept().valid());
  EXPECT_EQ(asked.get(), 0);

  // A foreign host behind a socket file that looks like ours: not asked.
  const std::string foreign = dir.Sock("foreign.sock");
  // The child creates its socket here after it has given up root, so others need write permission
  // for a while.
  chmod(dir.dir.path().c_str(), 0777);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t host = fork();
  if (host == 0) {
    // The group goes first: once the user is no longer root, setgid would fail.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
    QueryListener theirs(foreign);
    // Sent when the listener exists, so the parent does not change the owner of a file that is not
    // there yet.
    [[maybe_unused]] ssize_t n = write(ready[1], "y", 1);
    // Answers properly, so an asker that failed to check its peer would get a valid reply and fail
    // the test. Five seconds without a connection end the child even if it is not killed.
    while (Readable(theirs.fd(), 5000)) {
      if (auto pending = TakeOne(theirs)) pending->Answer(kAnswer, "");
    }
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  chmod(dir.dir.path().c_str(), 0700);
  // Directory and file now both belong to root, and what is left to give the host away is the user
  // its process runs as.
  ASSERT_EQ(lchown(foreign.c_str(), 0, 0), 0);
  EXPECT_FALSE(AskResident(foreign, kQuery, 500ms).has_value());
  kill(host, SIGKILL);
  waitpid(host, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

TEST(QuerySocketTest, ThePrivateDirectoryIsMadeUnderTheRuntimeDirectory) {
  ScratchDir runtime;
  // The slash at the end must not show up doubled in the directory returned.
  ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path() + "/");
  std::string error;
  // The first round creates the directory, the second finds it there and must accept it.
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(PrivateSocketDirectory(error), runtime / "dialmap/") << error;
    struct stat st {};
    ASSERT_EQ(lstat((runtime / "dialmap").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // A directory that is already there with a wrong mode is reported, not quietly repaired.
  chmod((runtime / "dialmap").c_str(), 0755);
  EXPECT_EQ(PrivateSocketDirectory(error), std::nullopt);
  EXPECT_EQ(error, runtime / "dialmap is open to other users (mode 0755)");
}

TEST(QuerySocketTest, WithoutARuntimeDirectoryTmpServes) {
  ScratchDir runtime;
  ScopedEnv xdg("XDG_RUNTIME_DIR", runtime / "missing");
  const std::string expected = "/tmp/dialmap-" + std::to_string(geteuid());
  // A host in real use may own this directory, so it is removed only if the test brought it about,
  // and rmdir takes it only when empty.
  const bool existed = std::filesystem::exists(expected);
  std::string error;
  EXPECT_EQ(PrivateSocketDirectory(error), expected + "/") << error;
  if (!existed) rmdir(expected.c_str());
}

TEST(QuerySocketTest, OnlyOurOwnClosedDirectoryIsPrivate) {
  ScratchDir dir;
  const std::string d = dir.path();
  const auto make = [&](const char* name, mode_t mode) {
    mkdir((dir / name).c_str(), mode);
    // The umask may take bits away from mkdir's mode: 0750 under a umask of 077 would become 0700
    // and pass as private.
    chmod((dir / name).c_str(), mode);
    return dir / name;
  };
  const std::string ok = make("ok", 0700);
  ASSERT_EQ(symlink(ok.c_str(), (dir / "link").c_str()), 0);
  ScratchDir::WriteFile(dir / "file", "");
  // A slash after a link makes the system follow it, so "link/" would look like the private
  // directory "ok" unless the slash is dropped before the check. The messages name the path
  // without it.
  const struct {
    std::string path;
    std::string error;  // empty: private
  } kCases[] = {
      {ok, ""},
      {ok + "/", ""},
      {make("group", 0750), d + "/group is open to other users (mode 0750)"},
      {make("search", 0701), d + "/search is open to other users (mode 0701)"},
      {dir / "link", d + "/link is a symbolic link"},
      {dir / "link/", d + "/link is a symbolic link"},
      {dir / "file", d + "/file is not a directory"},
      {dir / "missing", d + "/missing: No such file or directory"},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_EQ(IsPrivateDirectory(c.path, error), c.error.empty()) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  // Giving a directory to another user takes root, so this case is left out for anyone else.
  if (geteuid() == 0) {
    const std::string theirs = make("theirs", 0700);
    ASSERT_EQ(chown(theirs.c_str(), kNobody, kNobody), 0);
    std::string error;
    EXPECT_FALSE(IsPrivateDirectory(theirs, error));
    EXPECT_EQ(error, theirs + " belongs to another user (uid 65534)");
  }
}

}  // namespace
}  // namespace dialmap
