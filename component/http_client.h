// The network seam of the map background: HTTP GET over libcurl, Qt-free. One client keeps one
// handle for all its requests (connections are reused). Certificates are always checked, only
// http and https are spoken, answers larger than the configured limit fail, and the time-outs of
// the map services' configuration apply. A process-wide hook sees every request before it goes
// out, so that tests can record requests and refuse any host but their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/exceptions.h"

namespace pnd {

// A request that got no answer: no connection, a time-out, an oversized answer, a refused
// address. The message is curl's, or the refusal's.
class EHttpError : public EPondari {
 public:
  using EPondari::EPondari;
};

struct THttpResponse {
  long Status = 0;
  std::string ContentType;  // as sent
  std::string Body;
};

struct THttpRequest {
  std::string URL;
  std::vector<std::string> Headers;  // "Name: value"
};

// Called before every request; an exception it raises fails the request with its message.
using THttpRequestHook = std::function<void(const THttpRequest&)>;
void SetHttpRequestHook(THttpRequestHook aHook);

class THttpClient {
 public:
  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // GET aURL with the extra headers; raises EHttpError when no answer arrives.
  THttpResponse Get(const std::string& aURL, const std::vector<std::string>& aHeaders = {});

 private:
  void* fHandle = nullptr;
};

// A query value percent-encoded (RFC 3986 unreserved characters stay).
std::string UrlEncode(std::string_view aText);

}  // namespace pnd
