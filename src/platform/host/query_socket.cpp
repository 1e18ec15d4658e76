/*
 * Constructing a listener from a path throws ENOSYS. The directory functions fail with their
 * reason in `error`, and AskResident gives nullopt at once, whatever its timeout.
 */
#include "platform/host/query_socket.h"

#include <cerrno>
#include <system_error>

// Not built yet: nobody answers.
namespace dialmap {

std::optional<std::string> PrivateSocketDirectory(std::string& error) {
  error = "not built yet";
  return std::nullopt;
}
bool IsPrivateDirectory(const std::string&, std::string& error) {
  error = "not built yet";
  return false;
}
PendingQuery::~PendingQuery() = default;
PendingQuery::PendingQuery(PendingQuery&& other) noexcept : fd_(other.fd_), query_(other.query_) {
  // The moved-from query is left with -1, so the descriptor number is held by the new object
  // alone.
  other.fd_ = -1;
}
void PendingQuery::Answer(Registers, std::string_view) {}
QueryListener::QueryListener(std::string path) : path_(std::move(path)) {
  throw std::system_error(ENOSYS, std::generic_category(), "query socket");
}
QueryListener::~QueryListener() = default;
std::optional<PendingQuery> QueryListener::Accept() { return std::nullopt; }
void QueryListener::Close() {}
std::optional<QueryReply> AskResident(const std::string&, Registers, std::chrono::milliseconds) {
  return std::nullopt;
}

}  // namespace dialmap
