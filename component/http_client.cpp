/*
 * Get runs in a fixed order: the process-wide hook, then the configured limits, then one blocking
 * libcurl transfer on the client's own easy handle, with WriteBody collecting the body. A transfer
 * that fails raises EHttpError, while an HTTP error status is an ordinary answer that the caller
 * has to check in Status. The hook is shared by all clients behind one mutex. The handle has no
 * lock, and libcurl does not allow one handle to be used by two threads at once.
 */
#include "component/http_client.h"

#include <curl/curl.h>

#include <mutex>

#include "foundation/map_services.h"

namespace pnd {

namespace {

// Local statics are built on first use, so a hook can be set during static initialisation
// elsewhere.
std::mutex& HookLock() {
  static std::mutex m;
  return m;
}
THttpRequestHook& Hook() {
  static THttpRequestHook hook;
  return hook;
}

// The static initialiser runs once even when threads race for it, and its result is kept: after a
// failed start every later client fails too, without another try.
void GlobalInit() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  if (!done) throw EHttpError("The network library could not start");
}

struct TBody {
  std::string* Text;
  size_t Limit;
  bool TooLarge = false;
};

// Returning fewer bytes than n makes curl end the transfer with a write error. With a limit of 10
// and 8 bytes held, a piece of 2 is taken and a piece of 3 refused.
size_t WriteBody(char* aData, size_t aSize, size_t aCount, void* aUser) {
  auto* body = static_cast<TBody*>(aUser);
  const size_t n = aSize * aCount;
  if (body->Text->size() + n > body->Limit) {
    body->TooLarge = true;
    return 0;  // aborts the transfer
  }
  body->Text->append(aData, n);
  return n;
}

// Frees the list on every way out of Get, exceptions included; curl accepts a null list.
struct TSlist {
  curl_slist* List = nullptr;
  ~TSlist() { curl_slist_free_all(List); }
};

}  // namespace

void SetHttpRequestHook(THttpRequestHook aHook) {
  std::lock_guard<std::mutex> lock(HookLock());
  Hook() = std::move(aHook);
}

THttpClient::THttpClient() {
  GlobalInit();
  fHandle = curl_easy_init();
  if (fHandle == nullptr) throw EHttpError("The network library could not start");
}

THttpClient::~THttpClient() { curl_easy_cleanup(static_cast<CURL*>(fHandle)); }

THttpResponse THttpClient::Get(const std::string& aURL, const std::vector<std::string>& aHeaders) {
  {
    THttpRequestHook hook;
    {
      // The hook is copied under the lock but called outside it, so a hook may call
      // SetHttpRequestHook itself without a deadlock.
      std::lock_guard<std::mutex> lock(HookLock());
      hook = Hook();
    }
    if (hook) {
      try {
        hook({aURL, aHeaders});
      } catch (const std::exception& e) {
        throw EHttpError(e.what());
      }
    }
  }
  const TMapServices services = MapServices();
  CURL* h = static_cast<CURL*>(fHandle);
  // The reset drops all options of the previous request but keeps open connections, so everything
  // a request needs is set again below.
  curl_easy_reset(h);
  THttpResponse response;
  // A configured limit of zero or less becomes 0, which admits only an empty body; it does not
  // mean unlimited.
  TBody body{&response.Body, static_cast<size_t>(services.MaxBodyBytes > 0 ? services.MaxBodyBytes : 0)};
  TSlist headers;
  for (const std::string& header : aHeaders) {
    // On failure the append returns null and leaves the old list intact, so List is replaced only
    // after the check and the old nodes are still freed.
    curl_slist* next = curl_slist_append(headers.List, header.c_str());
    if (next == nullptr) throw EHttpError("Out of memory");
    headers.List = next;
  }
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, aURL.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.List);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(services.ConnectTimeoutMs));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(services.RequestTimeoutMs));
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  const CURLcode rc = curl_easy_perform(h);
  // Tested before rc, because the abort also shows up there as a write error that would hide the
  // real reason.
  if (body.TooLarge)
    throw EHttpError("The answer is larger than " + std::to_string(body.Limit) + " bytes");
  if (rc != CURLE_OK) throw EHttpError(error[0] != 0 ? std::string(error) : std::string(curl_easy_strerror(rc)));
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.Status);
  // The text belongs to the handle and is copied at once; it stays null when the server sent no
  // Content-Type.
  char* type = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) response.ContentType = type;
  return response;
}

std::string UrlEncode(std::string_view aText) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(aText.size() * 3);
  for (const char ch : aText) {
    // Plain char may be signed, and a negative value would index outside kHex. A space (32) gives
    // 32 >> 4 = 2 and 32 & 15 = 0, hence %20.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace pnd
