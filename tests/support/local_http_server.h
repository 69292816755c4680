// A small HTTP server for tests on 127.0.0.1: a thread that accepts one connection at a time on a
// port the kernel picks, answers every request from the handler it was given (status, type,
// body, an optional delay, or a dropped connection) and records what was asked.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pnd::test {

struct TServedRequest {
  std::string Method;
  std::string Target;  // path and query as sent
  std::map<std::string, std::string> Headers;  // names in lower case
};

struct TServedAnswer {
  int Status = 200;
  std::string ContentType = "text/plain";
  std::string Body;
  int DelayMs = 0;    // before the answer is sent
  bool Drop = false;  // close the connection without answering
};

class TLocalHttpServer {
 public:
  using THandler = std::function<TServedAnswer(const TServedRequest&)>;
  // Starts listening at once; the handler answers 404 until one is set.
  TLocalHttpServer();
  ~TLocalHttpServer();
  TLocalHttpServer(const TLocalHttpServer&) = delete;
  TLocalHttpServer& operator=(const TLocalHttpServer&) = delete;

  int Port() const { return fPort; }
  // "http://127.0.0.1:<port>"
  std::string Base() const;
  void SetHandler(THandler aHandler);
  std::vector<TServedRequest> Requests() const;
  void ClearRequests();

 private:
  void Run();
  void Serve(int aConnection);
  int fListen = -1;
  int fPort = 0;
  std::atomic<bool> fStop{false};
  mutable std::mutex fLock;
  THandler fHandler;
  std::vector<TServedRequest> fRequests;
  std::thread fThread;
};

}  // namespace pnd::test
