// The questions to CUPS around a print job, through libcups. libcups keeps its last answer per
// thread: the print engine hands the job to CUPS on the job's own thread, so the answer read
// there after the job is the job's.
#include "component/cups_queue.h"

#include <cups/cups.h>

#include <memory>

#include "foundation/exceptions.h"

namespace pnd {

namespace {

struct TIppFree {
  void operator()(ipp_t* aIpp) const { ippDelete(aIpp); }
};
using TIpp = std::unique_ptr<ipp_t, TIppFree>;

std::string Quoted(const std::string& aText) { return "\"" + aText + "\""; }

// The daemon's address as libcups uses it (a socket path or host).
std::string Server() {
  const char* server = cupsServer();
  return server != nullptr ? server : "";
}

std::string LastErrorText() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : ippErrorString(cupsLastError());
}

// Whether the last request failed for want of a daemon rather than by its answer.
bool DaemonUnreachable() {
  return cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

std::string UnreachableText() { return "the CUPS daemon at " + Server() + " does not answer (" + LastErrorText() + ")"; }

}  // namespace

TCupsQueueState AskCupsQueue(const std::string& aQueue) {
  const std::string queue = aQueue.substr(0, aQueue.find('/'));
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kAsked[] = {"printer-is-accepting-jobs", "printer-state", "printer-state-message",
                                       "printer-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, kAsked);
  // (cupsDoRequest frees the request.)
  const TIpp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    if (!response && DaemonUnreachable())
      throw EInvalidOpException("Queue " + Quoted(queue) + " cannot take the job: " + UnreachableText());
    throw EInvalidOpException("Queue " + Quoted(queue) + " cannot take the job: CUPS answers " +
                              Quoted(LastErrorText()));
  }
  TCupsQueueState state;
  if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
    state.accepting = ippGetBoolean(a, 0) != 0;
  if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM))
    state.paused = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
  if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT))
    if (const char* text = ippGetString(a, 0, nullptr)) state.reason = text;
  if (state.reason.empty())
    if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD))
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const char* r = ippGetString(a, i, nullptr); r != nullptr && std::string(r) != "none")
          state.reason += (state.reason.empty() ? "" : ", ") + std::string(r);
  return state;
}

std::string CupsDaemonProblem() {
  const TIpp response(cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
  if (!response && DaemonUnreachable()) return UnreachableText();
  return {};
}

std::string CupsJobRefusal() {
  if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return {};
  return LastErrorText();
}

}  // namespace pnd
