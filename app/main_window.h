// Taldor's main window: the company name, address, product name and code and the three sizes of
// a box, and the one button that turns them into a product label written beside the program and
// opened by the desktop.
//
// The window is a fixed dialog-like form laid out in pixels; every control carries its form name
// as its Qt object name, so that tests and scripts find it. Everything the window asks of the
// desktop or the user goes through the host seam it is given.
#pragma once

#include <memory>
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
class TPondariVCL;

class TFMain : public QWidget {
  Q_OBJECT

 public:
  // host is not owned and must outlive the window.
  explicit TFMain(IHostUI& host, QWidget* parent = nullptr);
  ~TFMain() override;

  // The folder the label is written to, ending with "/": the executable's folder unless a host
  // chose another one with SetAppPath (a path without the final "/" gets one).
  const std::string& AppPath() const { return appPath_; }
  void SetAppPath(const std::string& path);
  // The address memo's lines joined with CR LF (no line end after the last line).
  std::string MemoText() const;
  // The product code as the Code 39 symbol takes it: Windows-1252 bytes, every character without
  // a Windows-1252 byte turned into '?'.
  std::string ProductCodeAnsi() const;
  // The window's document component, which holds the label of the last click.
  TPondariVCL& Document() const { return *QZLabel1; }

  // The address the link label shows and opens.
  static constexpr const char* kWebAddress = "https://example.org/taldor";

 public slots:
  void butGenerateClick();
  void linkDravikClick();
  void linkDravikMouseEnter();
  void linkDravikMouseLeave();

 private:
  // Builds the label in QZLabel1, saves it as product_label.svg in AppPath and asks the shell to
  // open it. Throws on failure, before the shell is asked. A product code with characters that
  // Code 39 cannot encode is refused first: one message naming them, and nothing is touched.
  void GenerateLabel();
  // The label's items from the window's fields, inside QZLabel1's update bracket.
  void BuildLabel();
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
  std::unique_ptr<TPondariVCL> QZLabel1;
};

// The window font: Segoe UI where the system has it, otherwise DejaVu Sans, at the given pixel
// height.
QFont TaldorFont(int pixelSize);

}  // namespace pnd
