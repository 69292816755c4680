// What CUPS says of a print queue: asked before a job is sent to it (whether it takes jobs, whether
// it is paused) and after (whether it took the job), so that a job the queue did not take fails
// with CUPS's reason instead of passing for printed.
#pragma once

#include <string>

namespace pnd {

struct TCupsQueueState {
  bool accepting = true;  // printer-is-accepting-jobs
  bool paused = false;    // printer-state "stopped": jobs wait in the queue
  std::string reason;     // printer-state-message, else printer-state-reasons ("none" left out)
};

// Asks the CUPS daemon (the one CUPS_SERVER or the client configuration names) about queue aQueue
// (an instance after "/" is the queue's). Raises EInvalidOpException naming the queue when the
// daemon does not answer or has no such queue, with CUPS's reason.
TCupsQueueState AskCupsQueue(const std::string& aQueue);

// Why the CUPS daemon offers no printers, when it does not answer ("the CUPS daemon at ... does
// not answer: ..."); empty when it answers.
std::string CupsDaemonProblem();

// After a job was handed to CUPS on this thread: empty when CUPS took it, else CUPS's reason. Ask
// the queue (AskCupsQueue) on the thread just before the job, so that no older answer is read.
std::string CupsJobRefusal();

}  // namespace pnd
