/*
 * Serves HTTP over a loopback socket from one background thread. The constructor opens the socket
 * and starts Run, which hands each accepted connection to Serve and closes it when Serve returns;
 * Serve parses requests, records them, asks the handler and sends the answer. The handler and the
 * request list are shared with the test's threads under fLock, while fStop tells the loops to end.
 * As connections are served in turn, a second client waits until the first closes or falls silent.
 */
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>

namespace pnd::test {

namespace {

const char* Reason(int aStatus) {
  switch (aStatus) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has gone
// away into an error return, where SIGPIPE would by default end the test program; the remaining
// bytes are then dropped.
void SendAll(int aSocket, const std::string& aBytes) {
  size_t sent = 0;
  while (sent < aBytes.size()) {
    const ssize_t n = ::send(aSocket, aBytes.data() + sent, aBytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

TLocalHttpServer::TLocalHttpServer() {
  fListen = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fListen < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(fListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fListen, 16) != 0)
    throw std::runtime_error("bind");
  // Port 0 was only a request for a free one; getsockname fills in the port actually bound. fPort
  // is set before the thread starts and not changed later, so it is read without the lock.
  socklen_t length = sizeof address;
  ::getsockname(fListen, reinterpret_cast<sockaddr*>(&address), &length);
  fPort = ntohs(address.sin_port);
  fThread = std::thread([this] { Run(); });
}

TLocalHttpServer::~TLocalHttpServer() {
  // The join must come before the close, as Run still polls fListen. It can take up to two seconds
  // while Serve waits for a silent client, and longer if a handler is running.
  fStop = true;
  fThread.join();
  ::close(fListen);
}

std::string TLocalHttpServer::Base() const { return "http://127.0.0.1:" + std::to_string(fPort); }

void TLocalHttpServer::SetHandler(THandler aHandler) {
  std::lock_guard<std::mutex> lock(fLock);
  fHandler = std::move(aHandler);
}

std::vector<TServedRequest> TLocalHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(fLock);
  return fRequests;
}

void TLocalHttpServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(fLock);
  fRequests.clear();
}

void TLocalHttpServer::Run() {
  while (!fStop) {
    pollfd p{fListen, POLLIN, 0};
    // The short timeout lets the loop notice fStop within about 50 ms when nobody connects.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int connection = ::accept(fListen, nullptr, nullptr);
    if (connection < 0) continue;
    Serve(connection);
    ::close(connection);
  }
}

void TLocalHttpServer::Serve(int aConnection) {
  // Requests on one connection, one after another, until the client closes it.
  std::string buffer;
  while (!fStop) {
    // Looks in the buffer before reading, because one recv may have brought in the start of the
    // next request too.
    size_t end = buffer.find("\r\n\r\n");
    while (end == std::string::npos) {
      pollfd p{aConnection, POLLIN, 0};
      // Two seconds without data, like a closed connection, ends the serving and frees the thread
      // for the next client.
      if (::poll(&p, 1, 2000) <= 0) return;
      char chunk[4096];
      const ssize_t n = ::recv(aConnection, chunk, sizeof chunk, 0);
      if (n <= 0) return;
      buffer.append(chunk, static_cast<size_t>(n));
      end = buffer.find("\r\n\r\n");
    }
    TServedRequest request;
    const std::string head = buffer.substr(0, end);
    buffer.erase(0, end + 4);
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t s1 = first.find(' '), s2 = first.rfind(' ');
    request.Method = first.substr(0, s1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4,
    // "/a".
    request.Target = first.substr(s1 + 1, s2 - s1 - 1);
    // head stops before the blank line, so the last header has no line end after it; lineEnd then
    // becomes npos and the loop ends after that line.
    while (lineEnd != std::string::npos) {
      const size_t start = lineEnd + 2;
      lineEnd = head.find("\r\n", start);
      const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      size_t v = colon + 1;
      while (v < line.size() && line[v] == ' ') ++v;
      // A repeated header keeps only its last value.
      request.Headers[name] = line.substr(v);
    }
    THandler handler;
    {
      std::lock_guard<std::mutex> lock(fLock);
      fRequests.push_back(request);
      // The handler is copied under the lock but called outside it, so it may itself call
      // SetHandler or Requests without deadlock. The request is recorded first, so a client that
      // has its answer finds it in Requests().
      handler = fHandler;
    }
    TServedAnswer answer;
    if (handler) {
      answer = handler(request);
    } else {
      answer.Status = 404;
    }
    // Sleeps in 10 ms steps so that a stop cuts the delay short. Other connections wait meanwhile.
    if (answer.DelayMs > 0) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer.DelayMs);
      while (!fStop && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (answer.Drop) return;
    // The connection stays open for further requests, so Content-Length is what tells the client
    // where the body ends.
    SendAll(aConnection, "HTTP/1.1 " + std::to_string(answer.Status) + " " + Reason(answer.Status) +
                             "\r\nContent-Type: " + answer.ContentType +
                             "\r\nContent-Length: " + std::to_string(answer.Body.size()) + "\r\n\r\n" + answer.Body);
  }
}

}  // namespace pnd::test
