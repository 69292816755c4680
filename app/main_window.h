// Taldor's main window: the company name, address, product name and code and the three sizes of
// a box, and the one button that turns them into a product label written beside the program and
// opened by the desktop.
//
// The window is a fixed dialog-like form laid out in pixels; every control carries its form name
// as its Qt object name, so that tests and scripts find it. Everything the window asks of the
// desktop or the user goes through the host seam it is given.
#pragma once

#include <string>

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace pnd {

class IHostUI;
class TLinkLabel;

class TFMain : public QWidget {
  Q_OBJECT

 public:
  // host is not owned and must outlive the window.
  explicit TFMain(IHostUI& host, QWidget* parent = nullptr);
  ~TFMain() override;

  // The folder of the executable, ending with "/".
  const std::string& AppPath() const { return appPath_; }
  // The address memo's lines joined with CR LF (no line end after the last line).
  std::string MemoText() const;
  // The product code as an 8-bit symbology holds it: every character outside Windows-1252 has
  // become '?'. The result is UTF-8 like every engine string.
  std::string ProductCodeAnsi() const;

  // The address the link label shows and opens.
  static constexpr const char* kWebAddress = "https://example.org/taldor";

 public slots:
  void butGenerateClick();
  void linkDravikClick();
  void linkDravikMouseEnter();
  void linkDravikMouseLeave();

 private:
  // Builds the label, saves it as product_label.svg in AppPath and asks the shell to open it.
  // Until the document component exists this refuses with EInvalidOpException.
  void GenerateLabel();
  // Shows a failure of the click handler to the user; never throws.
  void ReportFailure(const std::string& message) noexcept;

  void CreateControls();
  void SetLinkColor(const QColor& color);

  IHostUI& host_;
  std::string appPath_;

  QLabel* ImgLogo = nullptr;
  TLinkLabel* linkDravik = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* edName = nullptr;
  QPlainTextEdit* memAddress = nullptr;
  QLineEdit* edProduct = nullptr;
  QLineEdit* edProdCode = nullptr;
  QSpinBox* seWidth = nullptr;
  QSpinBox* seLong = nullptr;
  QSpinBox* seHeight = nullptr;
  QPushButton* butGenerate = nullptr;
};

// The window font: Segoe UI where the system has it, otherwise DejaVu Sans, at the given pixel
// height.
QFont TaldorFont(int pixelSize);

}  // namespace pnd
