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
#include "foundation/enum_set.h"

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

  // Lets the user choose and set up the printer; the choices are written into printer. False when
  // the user cancels, in which case printer is left as it was.
  virtual bool PrintDialog(QPrinter& printer) = 0;
};

}  // namespace pnd
