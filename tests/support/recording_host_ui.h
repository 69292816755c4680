// A host seam for tests: records every request in order and answers from scripted queues, so that
// nothing modal ever opens. An empty queue gives the answer of a user who cancels (Ok for a box
// with Ok alone); ShellOpen answers openResult.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "component/host_ui.h"

namespace pnd::test {

// Each request is logged twice: by name in calls, which keeps the order across all kinds, and with
// its arguments in the list for its kind. A test fills the answer queues before running the code
// and reads the logs afterwards. Nothing here clears the logs or checks that the queues were used
// up.
class TRecordingHostUI : public IHostUI {
 public:
  struct TMessage {
    THostMessageKind kind;
    std::string title;
    std::string text;
    THostButtons buttons;
  };
  struct TInput {
    std::string title, prompt, initial;
  };
  // Serves both file dialogs: save tells them apart, and path holds the starting folder for
  // opening or the suggested path for saving.
  struct TFileRequest {
    bool save;
    std::string title, path;
    std::vector<THostFileFilter> filters;
  };
  struct TListRequest {
    std::string title, listName;
    std::vector<std::string> values;
    int selected;
  };
  struct TColorRequest {
    std::string title;
    TAlphaColor initial;
  };

  // The operations in the order they were asked for: "ShellOpen", "MessageBox", "InputBox",
  // "OpenFileDialog", "SaveFileDialog", "ColorDialog", "ChooseFromList", "AskTypedAnswer",
  // "PrintDialog".
  std::vector<std::string> calls;
  std::vector<std::string> opened;
  std::vector<TMessage> messages;
  std::vector<TInput> inputs;
  std::vector<TFileRequest> fileRequests;
  std::vector<TColorRequest> colorRequests;
  std::vector<TListRequest> listRequests;
  std::vector<THostTypedQuestion> typedQuestions;
  // Goes up together with printOffers, one entry for each request, whether accepted or not.
  int printDialogs = 0;
  std::vector<THostPrintOffer> printOffers;
  // What the user chooses in an accepted print dialog, written into its printer.
  std::function<void(QPrinter&)> printChoices;

  // Stays as set for each later ShellOpen; unlike the queued answers it is not used up.
  bool openResult = true;
  // Answers are taken from the front, one for each request. In the queues of optionals an empty
  // entry scripts a cancel, which allows a cancel between two real answers.
  std::deque<THostAnswer> messageAnswers;
  std::deque<std::optional<std::string>> inputAnswers;
  // Shared by the open and save dialogs, so the answers must be queued in the order in which the
  // two kinds will be asked.
  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<TAlphaColor>> colorAnswers;
  std::deque<bool> printAnswers;
  std::deque<std::optional<std::string>> listAnswers;
  std::deque<std::optional<THostTypedAnswer>> typedAnswers;

  bool ShellOpen(const std::string& target) override {
    calls.push_back("ShellOpen");
    opened.push_back(target);
    return openResult;
  }

  THostAnswer MessageBox(THostMessageKind kind, const std::string& title, const std::string& text,
                         THostButtons buttons) override {
    calls.push_back("MessageBox");
    messages.push_back({kind, title, text, buttons});
    // A scripted answer is returned as it is, without checking that the box offers such a button.
    if (!messageAnswers.empty()) return Pop(messageAnswers);
    switch (buttons) {
      case THostButtons::Ok: return THostAnswer::Ok;
      // A box with Yes and No has no Cancel, so declining is No.
      case THostButtons::YesNo: return THostAnswer::No;
      default: return THostAnswer::Cancel;
    }
  }

  std::optional<std::string> InputBox(const std::string& title, const std::string& prompt,
                                      const std::string& initial) override {
    calls.push_back("InputBox");
    inputs.push_back({title, prompt, initial});
    return inputAnswers.empty() ? std::nullopt : Pop(inputAnswers);
  }

  std::optional<std::string> OpenFileDialog(const std::string& title, const std::string& folder,
                                            const std::vector<THostFileFilter>& filters) override {
    calls.push_back("OpenFileDialog");
    fileRequests.push_back({false, title, folder, filters});
    return fileAnswers.empty() ? std::nullopt : Pop(fileAnswers);
  }

  std::optional<std::string> SaveFileDialog(const std::string& title,
                                            const std::string& suggestedPath,
                                            const std::vector<THostFileFilter>& filters) override {
    calls.push_back("SaveFileDialog");
    // Recorded in the same list as the open requests, so an index into fileRequests counts both
    // kinds.
    fileRequests.push_back({true, title, suggestedPath, filters});
    return fileAnswers.empty() ? std::nullopt : Pop(fileAnswers);
  }

  std::optional<TAlphaColor> ColorDialog(const std::string& title, TAlphaColor initial) override {
    calls.push_back("ColorDialog");
    colorRequests.push_back({title, initial});
    return colorAnswers.empty() ? std::nullopt : Pop(colorAnswers);
  }

  std::optional<std::string> ChooseFromList(const std::string& title, const std::string& listName,
                                            const std::vector<std::string>& values, int selected) override {
    calls.push_back("ChooseFromList");
    listRequests.push_back({title, listName, values, selected});
    return listAnswers.empty() ? std::nullopt : Pop(listAnswers);
  }

  // Keeps a copy of the whole question, so that a test can check it after the caller's own object
  // has gone.
  std::optional<THostTypedAnswer> AskTypedAnswer(const THostTypedQuestion& question) override {
    calls.push_back("AskTypedAnswer");
    typedQuestions.push_back(question);
    return typedAnswers.empty() ? std::nullopt : Pop(typedAnswers);
  }

  // Records the offer but not the printer, which belongs to the caller. Without a scripted answer
  // the dialog counts as refused.
  bool PrintDialog(QPrinter& printer, const THostPrintOffer& offer) override {
    calls.push_back("PrintDialog");
    ++printDialogs;
    printOffers.push_back(offer);
    const bool accepted = printAnswers.empty() ? false : Pop(printAnswers);
    // The choices are written before returning, so the caller finds them in its printer as soon as
    // it sees the acceptance. A refused dialog leaves the printer untouched.
    if (accepted && printChoices) printChoices(printer);
    return accepted;
  }

 private:
  // The queue must not be empty, as front() on an empty deque is undefined; the callers above
  // check that first. The value is moved out before pop_front destroys its slot.
  template <typename T>
  static T Pop(std::deque<T>& queue) {
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
  }
};

}  // namespace pnd::test
