/*
 * Tests the queue in which a host keeps connected copies until their queries are complete. Each
 * Copy holds both ends of a socket pair and hands the host's end to Add; Round then does one pass
 * of SetPollFds, poll and Read, and Take gives out a finished query. The time is an argument, so
 * deadlines are reached without sleeping.
 */
#include "platform/host/ipc/waiting_queries.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <string>
#include <utility>
#include <vector>

namespace dialmap {
namespace {

constexpr Registers kQuery{0xD1A1, 0xD1A1};

// A copy on one end of a socket pair; the host's end goes to the queue.
struct Copy {
  Copy() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
    ours = UniqueFd(fds[0]);
    host = UniqueFd(fds[1]);
  }
  void Say(const std::string& bytes) const {
    EXPECT_EQ(send(ours.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  // The host closed its end: the copy reads the end.
  bool GivenUp() const {
    char byte;
    // Zero is the end of the stream. While the host's end is open and silent, recv gives -1
    // instead.
    return recv(ours.get(), &byte, 1, MSG_DONTWAIT) == 0;
  }
  UniqueFd ours;
  UniqueFd host;
};

const DeadlineClock::time_point kStart = DeadlineClock::now();

// One round of the host's poll, without waiting.
void Round(WaitingQueries& waiting, DeadlineClock::time_point now = kStart) {
  // Starts uninitialised and goes to poll whole, so SetPollFds has to fill the unused slots too.
  pollfd fds[WaitingQueries::kSlots];
  waiting.SetPollFds(fds);
  poll(fds, WaitingQueries::kSlots, 0);
  waiting.Read(fds, now);
}

TEST(WaitingQueriesTest, AQueryIsTakenAsItComesAndASilentCopyHoldsUpNoOther) {
  WaitingQueries waiting;
  Copy silent, cut, whole;
  // Sent before Add, which reads what is already there; no Round is needed for the first Take.
  whole.Say(EncodeQuery(kQuery));
  cut.Say(EncodeQuery(kQuery).substr(0, 3));
  waiting.Add(std::move(silent.host), kStart);
  waiting.Add(std::move(cut.host), kStart);
  waiting.Add(std::move(whole.host), kStart);
  std::optional<PendingQuery> first = waiting.Take();
  ASSERT_TRUE(first.has_value()) << "what had come was read at once";
  EXPECT_EQ(first->query(), kQuery);
  EXPECT_FALSE(waiting.Take().has_value());
  EXPECT_EQ(waiting.waiting(), 2u);

  cut.Say(EncodeQuery(kQuery).substr(3));
  Round(waiting);
  ASSERT_TRUE(waiting.Take().has_value());
  EXPECT_EQ(waiting.waiting(), 1u);
  EXPECT_FALSE(silent.GivenUp());
  // The silent copy was added at kStart and is asked about at kStart, so its whole patience is
  // left.
  EXPECT_EQ(waiting.TimeoutMs(kStart), WaitingQueries::kPatience.count());
}

TEST(WaitingQueriesTest, ACopyIsGivenUpAtItsDeadlineOrWhenItSaysNonsenseOrGoes) {
  // The deadline itself already counts as too late: the silent copy goes at exactly kStart +
  // kPatience.
  const struct {
    const char* what;
    std::string says;
    bool goes;
    DeadlineClock::time_point now;
  } kCases[] = {
      {"silent to its deadline", "", false, kStart + WaitingQueries::kPatience},
      {"another version", "DMQ\x02\x01\x02\x03\x04", false, kStart},
      {"nonsense", "nonsense", false, kStart},
      {"bytes after the query", EncodeQuery(kQuery) + "x", false, kStart},
      {"gone before it asked", "DMQ", true, kStart},
  };
  for (const auto& c : kCases) {
    WaitingQueries waiting;
    Copy copy;
    waiting.Add(std::move(copy.host), kStart);
    // Said after Add, so that the bytes are read by Round at the time the case gives.
    if (!c.says.empty()) copy.Say(c.says);
    if (c.goes) copy.ours.Reset();
    Round(waiting, c.now);
    EXPECT_EQ(waiting.waiting(), 0u) << c.what;
    EXPECT_FALSE(waiting.Take().has_value()) << c.what;
    EXPECT_EQ(waiting.TimeoutMs(c.now), -1) << c.what;
    // A copy that has gone has no socket left to read the end from.
    if (!c.goes) {
      EXPECT_TRUE(copy.GivenUp()) << c.what;
    }
  }
}

TEST(WaitingQueriesTest, WhenEverySlotIsTakenTheOldestIsGivenUp) {
  WaitingQueries waiting;
  // One more than there are slots, so that the last Add pushes out the first copy and no other.
  std::vector<Copy> copies(WaitingQueries::kSlots + 1);
  for (Copy& copy : copies) waiting.Add(std::move(copy.host), kStart);
  EXPECT_EQ(waiting.waiting(), WaitingQueries::kSlots);
  EXPECT_TRUE(copies[0].GivenUp());
  EXPECT_FALSE(copies[1].GivenUp());
  copies.back().Say(EncodeQuery(kQuery));
  Round(waiting);
  EXPECT_TRUE(waiting.Take().has_value()) << "the newest has a slot to be read in";

  waiting.Clear();
  EXPECT_EQ(waiting.waiting(), 0u);
  EXPECT_TRUE(copies[1].GivenUp());
}

}  // namespace
}  // namespace dialmap
