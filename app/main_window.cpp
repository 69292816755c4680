#include "app/main_window.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStringList>

#include "app/iso_projection.h"
#include "barcodes/linear_barcode.h"
#include "app/link_label.h"
#include "component/factory.h"
#include "component/host_ui.h"
#include "component/pondari_vcl.h"
#include "document/back_surface.h"
#include "document/measure.h"
#include "document/update_guard.h"
#include "foundation/text_encoding.h"
#include "render/barcode_component.h"
#include "render/line_components.h"
#include "render/text_components.h"

// The logo lives in a resource compiled into this static library; nothing refers to that object
// by name, so the window registers it itself (outside any namespace, as the macro requires).
static void InitTaldorResources() { Q_INIT_RESOURCE(taldor); }

namespace pnd {

namespace {

constexpr int kClientWidth = 698;
constexpr int kClientHeight = 376;
constexpr int kFontPixels = 12;
constexpr int kLinkFontPixels = 19;
constexpr const char* kLabelFileName = "product_label.svg";
constexpr const char* kLabelFont = "Verdana";
const QColor kLinkColor(0, 0, 0);
const QColor kLinkHoverColor(0xFF, 0x80, 0x00);

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

void SetBold(QWidget* w) {
  QFont f = w->font();
  f.setBold(true);
  w->setFont(f);
}

// Where Segoe UI is missing, the substitute is wider than the captions were laid out for, and a
// fixed-size button would cut its caption off at both ends. The font is condensed (its height
// kept) just enough for the whole caption to fit.
void FitCaptionWidth(QPushButton* button) {
  QFont font = button->font();
  for (int stretch = 99; stretch >= 50 && button->sizeHint().width() > button->width(); --stretch) {
    font.setStretch(stretch);
    button->setFont(font);
  }
}

QSpinBox* MakeSpin(QWidget* parent, const char* name, int x, int y, int lo, int hi, int value) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setGeometry(x, y, 74, 24);
  spin->setRange(lo, hi);
  spin->setValue(value);
  return spin;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int x, int y, int width, const char* text) {
  auto* edit = new QLineEdit(Q(text), parent);
  edit->setObjectName(name);
  edit->setGeometry(x, y, width, 23);
  edit->setCursorPosition(0);
  return edit;
}

QLabel* MakeCaption(QWidget* parent, const char* name, int x, int y, const char* text) {
  auto* label = new QLabel(Q(text), parent);
  label->setObjectName(name);
  SetBold(label);
  label->move(x, y);
  label->adjustSize();
  return label;
}

// The settings the window's component starts with, as a form would stream them in. The button
// replaces the sheet before it builds anything; the line-end size stays and sizes the arrow
// heads of the box sketch.
void StreamLabelSettings(TPondariVCL& doc) {
  doc.BeginLoading();
  TPNDMeasure& m = doc.Measure();
  m.SetContinousPaper(false);
  m.SetPaperName("A4");
  m.SetPaperSizeMM(210, 297);
  m.SetLabelSizeMM(60, 35);
  m.SetRows(7);
  m.SetColumns(3);
  m.SetMarginLeft(5);
  m.SetMarginTop(10);
  m.SetGapRows(4);
  m.SetGapColumns(4);
  m.SetLabelName("My label");
  m.SetPlanNumber(1);
  m.SetLabelType(TPondariType::ltRect);
  m.SetDrawScale(1);
  doc.Settings().SetTermSize(1.5f);
  doc.Settings().SetLinkGap(5.0f);
  doc.SetOptions({TPondariOption::loUniqueID, TPondariOption::loUndoRedo});
  doc.Loaded();
}

// The characters of a product code (UTF-8) that the label's Code 39 symbol cannot encode, each
// once, in the order they first appear. Each is judged as the symbol receives it, as its
// Windows-1252 byte, by the encoder's own rule; a character without such a byte becomes "?",
// which Code 39 cannot encode either, but it is named as it was typed.
std::vector<std::string> Code39Refuses(std::string_view code) {
  std::vector<std::string> refused;
  size_t pos = 0;
  char32_t cp = 0;
  while (pos < code.size()) {
    const size_t start = pos;
    if (!NextCodePoint(code, pos, cp)) break;
    const std::string typed(code.substr(start, pos - start));
    if (TBarcode::IsValidCode(Utf8ToWin1252(typed), TQZLBarType::btCODE39, false, false)) continue;
    if (std::find(refused.begin(), refused.end(), typed) == refused.end()) refused.push_back(typed);
  }
  return refused;
}

std::string Code39RefusalText(const std::vector<std::string>& refused) {
  std::string names;
  for (const std::string& c : refused) names += (names.empty() ? "\"" : ", \"") + c + "\"";
  return "The product code can not be written as a Code 39 barcode: " + names +
         (refused.size() == 1 ? " is not a Code 39 character" : " are not Code 39 characters") +
         ". Code 39 encodes the digits, the letters A to Z, space and - . $ / + %. No label was written.";
}

}  // namespace

QFont TaldorFont(int pixelSize) {
  QFont font(QFontDatabase::hasFamily(QStringLiteral("Segoe UI")) ? QStringLiteral("Segoe UI")
                                                                   : QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixelSize);
  return font;
}

TFMain::TFMain(IHostUI& host, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowCloseButtonHint),
      host_(host) {
  setObjectName(QStringLiteral("FMain"));
  setWindowTitle(QStringLiteral("DRAVIK VCL 3.1 Generate dynamic svg files"));
  setFont(TaldorFont(kFontPixels));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);
  setFixedSize(kClientWidth, kClientHeight);

  CreateControls();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - kClientWidth) / 2, area.y() + (area.height() - kClientHeight) / 2);
  }

  QZLabel1 = TPNDBaseLabel::Create<TPondariVCL>();
  QZLabel1->SetHostUI(&host_);
  StreamLabelSettings(*QZLabel1);

  SetAppPath(QCoreApplication::applicationDirPath().toStdString());
}

void TFMain::SetAppPath(const std::string& path) {
  appPath_ = path;
  if (appPath_.empty() || appPath_.back() != '/') appPath_ += '/';
}

TFMain::~TFMain() = default;

void TFMain::CreateControls() {
  InitTaldorResources();
  ImgLogo = new QLabel(this);
  ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
  ImgLogo->setGeometry(8, 8, 400, 127);
  const QPixmap logo(QStringLiteral(":/taldor/logo.png"));
  if (!logo.isNull()) {
    ImgLogo->setPixmap(logo);
    ImgLogo->resize(logo.size());
  }

  linkDravik = new TLinkLabel(Q(kWebAddress), this);
  linkDravik->setObjectName(QStringLiteral("linkDravik"));
  linkDravik->setGeometry(8, 337, 400, 25);
  linkDravik->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  linkDravik->setCursor(Qt::PointingHandCursor);
  linkDravik->setFont(TaldorFont(kLinkFontPixels));
  SetLinkColor(kLinkColor);
  connect(linkDravik, &TLinkLabel::clicked, this, &TFMain::linkDravikClick);
  connect(linkDravik, &TLinkLabel::mouseEntered, this, &TFMain::linkDravikMouseEnter);
  connect(linkDravik, &TLinkLabel::mouseLeft, this, &TFMain::linkDravikMouseLeave);

  Label1 = MakeCaption(this, "Label1", 414, 8, "Name");
  Label2 = MakeCaption(this, "Label2", 414, 64, "Address");
  Label3 = MakeCaption(this, "Label3", 414, 160, "Product");
  Label4 = MakeCaption(this, "Label4", 414, 210, "Product code");
  Label5 = MakeCaption(this, "Label5", 414, 267, "Box wide");
  Label6 = MakeCaption(this, "Label6", 494, 267, "Box long");
  Label7 = MakeCaption(this, "Label7", 574, 267, "Box height");

  edName = MakeEdit(this, "edName", 414, 29, 275, "EcoBox Solutions");

  memAddress = new QPlainTextEdit(this);
  memAddress->setObjectName(QStringLiteral("memAddress"));
  memAddress->setGeometry(414, 85, 275, 60);
  memAddress->setPlainText(
      QStringLiteral("123 Oak Street\nGreen Industrial Park\n28001 Madrid, Spain"));
  // Tab leaves the memo instead of typing a tab character, so the tab order reaches every field.
  memAddress->setTabChangesFocus(true);

  edProduct = MakeEdit(this, "edProduct", 414, 181, 275, "Foldable Urban Gardening Kit");
  edProdCode = MakeEdit(this, "edProdCode", 414, 231, 115, "CA7893P");

  seWidth = MakeSpin(this, "seWidth", 414, 288, 10, 100, 40);
  seLong = MakeSpin(this, "seLong", 494, 288, 10, 100, 30);
  seHeight = MakeSpin(this, "seHeight", 574, 288, 5, 100, 25);

  butGenerate = new QPushButton(QStringLiteral("GENERATE , SAVE AND OPEN SVG FILE"), this);
  butGenerate->setObjectName(QStringLiteral("butGenerate"));
  butGenerate->setGeometry(414, 328, 234, 34);
  SetBold(butGenerate);
  FitCaptionWidth(butGenerate);
  connect(butGenerate, &QPushButton::clicked, this, &TFMain::butGenerateClick);

  QWidget* order[] = {edName, edProduct, edProdCode, seWidth, seLong, seHeight, butGenerate,
                      memAddress};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  edName->setFocus();
}

std::string TFMain::MemoText() const {
  const QStringList lines = memAddress->toPlainText().split(QLatin1Char('\n'));
  std::string text;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    text += line.toStdString();
  }
  return text;
}

std::string TFMain::ProductCodeAnsi() const { return Utf8ToWin1252(edProdCode->text().toStdString()); }

void TFMain::GenerateLabel() {
  // A code the symbol cannot encode would give a label without a barcode: refuse it before the
  // document is touched, so that nothing is written or opened and the earlier label stays.
  const std::vector<std::string> refused = Code39Refuses(edProdCode->text().toStdString());
  if (!refused.empty()) {
    host_.MessageBox(THostMessageKind::Warning, windowTitle().toStdString(), Code39RefusalText(refused),
                     THostButtons::Ok);
    return;
  }
  const std::string file = appPath_ + kLabelFileName;
  BuildLabel();
  // The file is written whole through a temporary file, so a failed save leaves the label of an
  // earlier click as it was; the shell is only asked once the file is there.
  QZLabel1->SaveSVG(file, TQZLExportSVG::svCurrentUnit, 1.0f, false);
  host_.ShellOpen(file);
}

void TFMain::BuildLabel() {
  TPondariVCL& doc = *QZLabel1;
  // Closes the bracket also when a step throws, so that the next click starts from a document
  // that is not left half in an update.
  TPNDUpdateGuard bracket(doc, true);
  doc.Clear({TQZLClear::cleAll}, true);
  doc.SetEditorMode(TQZLEditorMode::emLabelling);
  doc.SetUnits(TQZLUnits::unMM);
  doc.Measure().SetContinousPaper(true);
  doc.Measure().SetPaperSizeMM(120, 90);

  TPNDRectangle* frame = TPNDFactory::AddRectangle(doc, 5, 5, 110, 80);
  frame->SetColor(0xFF000000);
  frame->SetPenWidth(0.5f);
  frame->SetRadio(0);
  frame->SetFilled(false);

  TPNDText* name = TPNDFactory::AddText(doc, 10, 5);
  name->SetColor(0xFF000000);
  name->SetFontHeight(8);
  name->SetBold(true);
  name->SetFontName(kLabelFont);
  name->SetText(edName->text().toStdString());

  TPNDParagraph* address = TPNDFactory::AddParagraph(doc, 10, 15, 100, 25);
  address->SetColor(0xFF808080);
  address->SetFontHeight(5);
  address->SetBold(true);
  address->SetFontName(kLabelFont);
  address->SetText(MemoText());
  address->SetHorzAlign(TQZLHorzAlign::haCenter);
  address->SetVertAlign(TQZLVertAlign::vaCenter);

  TPNDFactory::AddBarcode(doc, 10, 50, ProductCodeAnsi(), TQZLBarType::btCODE39);

  TPNDText* product = TPNDFactory::AddText(doc, 10, 85);
  product->SetColor(0xFFA52A2A);
  product->SetFontHeight(4);
  product->SetBold(true);
  product->SetFontName(kLabelFont);
  product->SetText(edProduct->text().toStdString());
  product->SetHorzAlign(TQZLHorzAlign::haLeft);
  product->SetVertAlign(TQZLVertAlign::vaBottom);

  for (const TSketchItem& stroke : BoxSketch(seWidth->value(), seLong->value(), seHeight->value())) {
    const auto x1 = static_cast<float>(stroke.from.x), y1 = static_cast<float>(stroke.from.y);
    const auto x2 = static_cast<float>(stroke.to.x), y2 = static_cast<float>(stroke.to.y);
    if (stroke.kind == TSketchStroke::Line) {
      TPNDFactory::AddLine(doc, x1, y1, x2, y2)->SetColor(stroke.color);
      continue;
    }
    TPNDArrowLine* arrow = TPNDFactory::AddArrowLine(doc, x1, y1, x2, y2);
    arrow->SetColor(stroke.color);
    arrow->SetFontHeight(static_cast<float>(kSketchArrowFontHeightMM));
    arrow->SetText(stroke.text);
    arrow->SetFromType(TQZLTermType::ttArrow);
    arrow->SetToType(TQZLTermType::ttArrow);
  }

  // The texts and the paragraph are measured here, before the file is written.
  bracket.Commit();
}

// A Qt slot must not let an exception through: whatever the builder throws ends the click here,
// is shown to the user, and leaves the window ready for the next click. The shell is only asked
// to open the file at the very end of a successful build, so a failure opens nothing.
void TFMain::butGenerateClick() {
  try {
    GenerateLabel();
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  } catch (...) {
    ReportFailure("The label could not be generated.");
  }
}

void TFMain::ReportFailure(const std::string& message) noexcept {
  try {
    host_.MessageBox(THostMessageKind::Error, windowTitle().toStdString(), message,
                     THostButtons::Ok);
  } catch (...) {
    // Nothing is left that could tell the user; the window stays usable.
  }
}

void TFMain::linkDravikClick() {
  try {
    host_.ShellOpen(linkDravik->text().toStdString());
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  } catch (...) {
  }
}

void TFMain::linkDravikMouseEnter() { SetLinkColor(kLinkHoverColor); }

void TFMain::linkDravikMouseLeave() { SetLinkColor(kLinkColor); }

void TFMain::SetLinkColor(const QColor& color) {
  QPalette pal = linkDravik->palette();
  pal.setColor(QPalette::WindowText, color);
  linkDravik->setPalette(pal);
}

}  // namespace pnd
