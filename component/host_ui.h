// The host's user-interface seam. Everything the component and the program ask of the desktop or
// of the user in a modal window goes through this one interface: the shell's "open", message
// boxes, input boxes, and the file, colour and print dialogs. The program hands in the Qt
// implementation (qt_host_ui.h); tests hand in a recording double with scripted answers, so that
// nothing modal ever blocks a test and every request can be checked.
//
// All texts are UTF-8. The interface is owned by the caller and outlives whoever uses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/colors.h"
#include "foundation/date_time.h"
#include "foundation/enum_set.h"
#include "foundation/enums.h"

class QPrinter;

namespace pnd {

// The icon and meaning of a message box.
enum class THostMessageKind : uint8_t { Information, Warning, Error, Confirmation };
PND_ENUM_COUNT(THostMessageKind, 4);

// The buttons a message box offers.
enum class THostButtons : uint8_t { Ok, OkCancel, YesNo, YesNoCancel };
PND_ENUM_COUNT(THostButtons, 4);

// The button the user chose. Closing the box without a choice answers Cancel where the box has a
// Cancel button, No for a Yes/No box and Ok for a box with Ok alone.
enum class THostAnswer : uint8_t { Ok, Cancel, Yes, No };
PND_ENUM_COUNT(THostAnswer, 4);

// One entry of a file dialog's type list: "SVG files" with {"*.svg"}.
struct THostFileFilter {
  std::string description;
  std::vector<std::string> patterns;
};

// A print-time question answered with a whole number, a number or a date and time: the
// question's text, its answer type and the stored answers the box starts from.
struct THostTypedQuestion {
  std::string caption;  // the window's title
  std::string question;
  TQZLAskType type = TQZLAskType::atInteger;
  int64_t integer = 0;
  double number = 0;
  TDateTime dateTime = 0;
};

// The answer to a typed question; only the member of the question's type is read.
struct THostTypedAnswer {
  int64_t integer = 0;
  double number = 0;
  TDateTime dateTime = 0;
};

// What a print dialog offers beside the printer: pages 1 .. pages of the run to choose from,
// 1 .. maxCopies copies, their collation, and printing into a PDF file. Nothing else: a choice the
// job would not honour is not offered.
struct THostPrintOffer {
  int32_t pages = 1;
  int32_t maxCopies = 999;
};

class IHostUI {
 public:
  virtual ~IHostUI() = default;

  // Asks the desktop to open a file path or a web address with the program the user chose for it,
  // in a normal window. True when the request was handed over; callers may ignore the answer.
  virtual bool ShellOpen(const std::string& target) = 0;

  // Shows a modal message box and returns the button chosen.
  virtual THostAnswer MessageBox(THostMessageKind kind, const std::string& title,
                                 const std::string& text, THostButtons buttons) = 0;

  // Asks for one line of text; nothing when the user cancels.
  virtual std::optional<std::string> InputBox(const std::string& title, const std::string& prompt,
                                              const std::string& initial) = 0;

  // Asks for an existing file to read; nothing when the user cancels. folder may be empty.
  virtual std::optional<std::string> OpenFileDialog(const std::string& title,
                                                    const std::string& folder,
                                                    const std::vector<THostFileFilter>& filters) = 0;

  // Asks for a file to write, proposing suggestedPath; nothing when the user cancels.
  virtual std::optional<std::string> SaveFileDialog(const std::string& title,
                                                    const std::string& suggestedPath,
                                                    const std::vector<THostFileFilter>& filters) = 0;

  // Asks for a colour, starting from initial; nothing when the user cancels.
  virtual std::optional<TAlphaColor> ColorDialog(const std::string& title, TAlphaColor initial) = 0;

  // Asks the user to pick one of values, titled title and headed by listName, with the entry at
  // index selected chosen first (-1 for none); nothing when the user closes the window.
  virtual std::optional<std::string> ChooseFromList(const std::string& title, const std::string& listName,
                                                    const std::vector<std::string>& values, int selected) = 0;

  // Asks for the answer to a whole-number, number or date-time question; nothing on cancel.
  virtual std::optional<THostTypedAnswer> AskTypedAnswer(const THostTypedQuestion& question) = 0;

  // Lets the user choose the printer (or a PDF file), the copies, their collation and the pages
  // that offer allows; the choices are written into printer (printerName, outputFormat and
  // outputFileName, copyCount, collateCopies, printRange with fromPage and toPage). False when the
  // user cancels, in which case printer is left as it was.
  virtual bool PrintDialog(QPrinter& printer, const THostPrintOffer& offer) = 0;
};

}  // namespace pnd
