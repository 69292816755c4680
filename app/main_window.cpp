#include "app/main_window.h"

#include <exception>
#include <string_view>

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

#include "app/link_label.h"
#include "component/host_ui.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"

// The logo lives in a resource compiled into this static library; nothing refers to that object
// by name, so the window registers it itself (outside any namespace, as the macro requires).
static void InitTaldorResources() { Q_INIT_RESOURCE(taldor); }

namespace pnd {

namespace {

constexpr int kClientWidth = 698;
constexpr int kClientHeight = 376;
constexpr int kFontPixels = 12;
constexpr int kLinkFontPixels = 19;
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

  appPath_ = QCoreApplication::applicationDirPath().toStdString() + "/";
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

std::string TFMain::ProductCodeAnsi() const {
  return Win1252ToUtf8(Utf8ToWin1252(edProdCode->text().toStdString()));
}

void TFMain::GenerateLabel() {
  throw EInvalidOpException("The label builder is not available yet");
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
