// The preview control: layout, scrolling and the painting pass into the back image.
#include "component/dialogs/preview_control.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>

#include "document/back_surface.h"
#include "document/measure.h"
#include "foundation/rounding.h"
#include "render/draw_context.h"

namespace pnd {

namespace {

using ld = long double;

QColor WindowColor(TColor c) { return QColor::fromRgba(ColorToAlpha(c)); }

// The wheel angle of one notch.
constexpr int kNotch = 120;
// Pixels one notch moves per wheel scroll line.
constexpr int kWheelLinePixels = 10;

}  // namespace

TPNDBasePreview::TPNDBasePreview(QWidget* aParent) : QAbstractScrollArea(aParent) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    fDPIX = std::max(1, static_cast<int>(Round(screen->logicalDotsPerInchX())));
    fDPIY = std::max(1, static_cast<int>(Round(screen->logicalDotsPerInchY())));
  }
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  // The control wants the arrow keys.
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  horizontalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setRange(0, 0);
  SetBorderStyle(TBorderStyle::bsSingle);
  fBorderStyle = TBorderStyle::bsSingle;
}

TPNDBasePreview::~TPNDBasePreview() {
  if (fBaseLab != nullptr) {
    fBaseLab->Detach(this);
    fBaseLab->RemoveView(this);
  }
}

void TPNDBasePreview::SetPondari(TPondariVCL* aValue) {
  if (aValue == fBaseLab) return;
  if (fBaseLab != nullptr) {
    fBaseLab->Detach(this);
    fBaseLab->RemoveView(this);
  }
  fBaseLab = aValue;
  fLinked = aValue != nullptr;
  if (fBaseLab != nullptr) {
    fBaseLab->Attach(this);
    fBaseLab->AddView(this);
  }
  Relayout();
}

void TPNDBasePreview::ComponentDestroyed(TPondariVCL& aComponent) {
  if (&aComponent != fBaseLab) return;
  fBaseLab->Detach(this);
  fBaseLab = nullptr;
  fLinked = false;
  Relayout();
}

void TPNDBasePreview::SetViewType(TQZLViewType aValue) {
  if (aValue == fViewType) return;
  fViewType = aValue;
  fReady = false;
  Layout();
  fReady = true;
  UpdateScrollBars();
}

void TPNDBasePreview::SetContentWidth(int aValue) {
  if (aValue == fContentWidth) return;
  fContentWidth = aValue;
  UpdateScrollBars();
}

void TPNDBasePreview::SetContentHeight(int aValue) {
  if (aValue == fContentHeight) return;
  fContentHeight = aValue;
  UpdateScrollBars();
}

void TPNDBasePreview::SetBorderStyle(TBorderStyle aValue) {
  fBorderStyle = aValue;
  setFrameStyle(aValue == TBorderStyle::bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

void TPNDBasePreview::SetScrollBars(TScrollStyle aValue) {
  if (aValue == fScrollBars) return;
  fScrollBars = aValue;
  UpdateScrollBars();
}

void TPNDBasePreview::SetDPI(int aDpiX, int aDpiY) {
  fDPIX = std::max(1, aDpiX);
  fDPIY = std::max(1, aDpiY);
  Relayout();
}

void TPNDBasePreview::DocChanged(uint8_t aKind, const TQZChangeValue&) {
  if (aKind != 3 && aKind != 6 && aKind != 7) return;
  // A change reported on another thread (a worker) is handled on the control's thread.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this, aKind] { DocChanged(aKind, TQZChangeValue{}); }, Qt::QueuedConnection);
    return;
  }
  if (aKind == 3)
    Resized();
  else
    Relayout();
}

void TPNDBasePreview::Relayout() {
  fReady = false;
  Layout();
  fReady = true;
  UpdateScrollBars();
}

void TPNDBasePreview::Layout() {
  const int W = viewport()->width(), H = viewport()->height();
  if (W <= 0 || H <= 0) return;
  fReady = false;
  if (fLinked && (fViewType == TQZLViewType::vtFitPage || fViewType == TQZLViewType::vtFitWidth)) {
    const TPNDMeasure& m = fBaseLab->Measure();
    const ld PW = static_cast<ld>(m.GetSize(TQZLMeasureType::mtPaperWidth, false)) * fDPIX / 25400.0L;
    const ld PH = static_cast<ld>(m.GetSize(TQZLMeasureType::mtPaperHeight, false)) * fDPIY / 25400.0L;
    const int AW = W - 2 * fMargin;
    if (!(PW > 0 && PH > 0)) {
      // No paper to lay out: the control shows its background only.
      cw = ch = 0;
      fContentWidth = W;
      fContentHeight = H;
      fMarginLeft = fMarginTop = 0;
      fZScale = 1.0f;
    } else if (fViewType == TQZLViewType::vtFitPage) {
      ch = ClampToInt32(Round(AW / PW * PH));
      if (H - 2 * fMargin < ch) {
        ch = H - 2 * fMargin;
        cw = ClampToInt32(Round(PW * ch / PH));
      } else {
        cw = AW;
      }
      fContentWidth = W;
      fContentHeight = H;
      fMarginLeft = (W - cw) / 2;
      fMarginTop = (H - ch) / 2;
      fZScale = static_cast<float>(cw / PW);
    } else {
      ch = ClampToInt32(Round(AW / PW * PH));
      cw = AW;
      fContentWidth = W;
      fContentHeight = std::max(0, ch) + 2 * fMargin;
      fMarginLeft = (W - cw) / 2;
      fMarginTop = fContentHeight < H ? (H - ch) / 2 : fMargin;
      fZScale = static_cast<float>(cw / PW);
    }
  }
  fReady = true;
}

bool TPNDBasePreview::HorzNeeded() const {
  return (fScrollBars == TScrollStyle::ssHorizontal || fScrollBars == TScrollStyle::ssBoth) &&
         viewport()->width() < fContentWidth;
}

bool TPNDBasePreview::VertNeeded() const {
  return (fScrollBars == TScrollStyle::ssVertical || fScrollBars == TScrollStyle::ssBoth) &&
         viewport()->height() < fContentHeight;
}

void TPNDBasePreview::UpdateScrollBars() {
  // Showing or hiding a bar resizes the client area, which lays out and comes back here; the
  // outer call finishes with the bars of the last layout.
  if (fSettingBars) return;
  fSettingBars = true;
  for (int pass = 0; pass < 3; ++pass) {
    const QSize before = viewport()->size();
    auto set = [this](QScrollBar* bar, bool needed, int content, int client, int& pos) {
      // The policy shows or hides the bar at once (a range change alone shows it later).
      const Qt::ScrollBarPolicy policy = needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
      if (bar == horizontalScrollBar())
        setHorizontalScrollBarPolicy(policy);
      else
        setVerticalScrollBarPolicy(policy);
      if (needed) {
        bar->setRange(0, content - client);
        bar->setPageStep(client);
        bar->setSingleStep(1);
        pos = std::clamp(pos, 0, content - client);
        bar->setValue(pos);
      } else {
        pos = 0;
        bar->setRange(0, 0);
        bar->setValue(0);
      }
    };
    set(horizontalScrollBar(), HorzNeeded(), fContentWidth, viewport()->width(), fHorzScrollPos);
    set(verticalScrollBar(), VertNeeded(), fContentHeight, viewport()->height(), fVertScrollPos);
    if (viewport()->size() == before) break;
    // The bars changed the client area: lay the page out for the new one.
    Layout();
  }
  fSettingBars = false;
  Draw();
}

void TPNDBasePreview::Resized() {
  if (viewport()->width() <= 0 || viewport()->height() <= 0) return;
  fReady = false;
  Layout();
  fReady = true;
  UpdateScrollBars();
}

void TPNDBasePreview::resizeEvent(QResizeEvent* aEvent) {
  QAbstractScrollArea::resizeEvent(aEvent);
  if (fSettingBars) return;
  Resized();
}

void TPNDBasePreview::scrollContentsBy(int, int) {
  fHorzScrollPos = horizontalScrollBar()->value();
  fVertScrollPos = verticalScrollBar()->value();
  if (!fSettingBars) Draw();
}

void TPNDBasePreview::ApplyScroll(bool aHorz, int aPos) {
  QScrollBar* bar = aHorz ? horizontalScrollBar() : verticalScrollBar();
  if (bar->value() != aPos) bar->setValue(aPos);
}

void TPNDBasePreview::wheelEvent(QWheelEvent* aEvent) {
  aEvent->accept();
  int delta = aEvent->angleDelta().y();
  if (delta == 0) delta = aEvent->angleDelta().x();
  fWheelRest += delta;
  const int notches = fWheelRest / kNotch;
  fWheelRest -= notches * kNotch;
  if (notches == 0) return;
  const Qt::KeyboardModifiers mods = aEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  bool horz = false;
  if (mods == Qt::ShiftModifier) {
    if (!HorzNeeded()) return;
    horz = true;
  } else if (mods & Qt::ControlModifier) {
    return;
  } else if (!VertNeeded()) {
    return;
  }
  const int step = kWheelLinePixels * std::max(1, QApplication::wheelScrollLines());
  const int current = horz ? fHorzScrollPos : fVertScrollPos;
  const int limit =
      horz ? fContentWidth - viewport()->width() : fContentHeight - viewport()->height();
  // Turning the wheel away from the user (a positive angle) moves towards the start.
  const long long pos = static_cast<long long>(current) - static_cast<long long>(notches) * step;
  ApplyScroll(horz, static_cast<int>(std::clamp<long long>(pos, 0, std::max(0, limit))));
}

void TPNDBasePreview::Draw() {
  if (!fReady) return;
  fReady = false;
  const QSize size = viewport()->size();
  const bool busy = fLinked && fBaseLab->JobRunning();
  if (fBackSurf.size() != size && !size.isEmpty()) {
    // A client area beyond Qt's image limit (the allocation limit of its image readers) leaves a
    // null image: the paint event then shows the background colour.
    const long double bytes = 4.0L * size.width() * size.height();
    fBackSurf = bytes <= QImageReader::allocationLimit() * 1048576.0L
                    ? QImage(size, QImage::Format_ARGB32_Premultiplied)
                    : QImage();
    if (!fBackSurf.isNull() && busy) fBackSurf.fill(WindowColor(fBackColor));
  }
  if (!fBackSurf.isNull() && !busy) {
    QPainter p(&fBackSurf);
    if (fLinked && fContentWidth > 0 && fContentHeight > 0)
      PaintPage(p);
    else
      p.fillRect(fBackSurf.rect(), WindowColor(fColor));
  }
  fReady = true;
  viewport()->update();
}

void TPNDBasePreview::PaintPage(QPainter& p) {
  p.fillRect(fBackSurf.rect(), WindowColor(fBackColor));
  if (cw <= 0 || ch <= 0) return;
  const int left = fMarginLeft - fHorzScrollPos, top = fMarginTop - fVertScrollPos;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(QRect(left, top, cw, ch), QColor::fromRgba(fBaseLab->BackSurf().Color()));
  TPondariVCL& doc = *fBaseLab;
  TPNDDraw drw;
  FillDrawContext(drw, p, TQZLDrawState::dsPreview, doc, fZScale);
  // From here on the painters draw in screen pixels of the unzoomed paper.
  p.translate(left, top);
  p.scale(fZScale, fZScale);
  const int64_t drawScale = std::max<int64_t>(doc.Measure().DrawScale(), 1);
  drw.Dpix = fDPIX;
  drw.Dpiy = fDPIY;
  drw.FX = doc.GetDrawValue(1.0f, fDPIX) * fZScale;
  drw.FY = doc.GetDrawValue(1.0f, fDPIY) * fZScale;
  drw.BDpix = fDPIX / (25400.0 * static_cast<double>(drawScale));
  drw.BDpiy = fDPIY / (25400.0 * static_cast<double>(drawScale));
  drw.SC = fZScale;
  drw.MMyToPto = static_cast<float>(fDPIY / 25.4L);
  SetDashUnits(drw);
  ++fDrawCount;
  try {
    doc.RecalcBeforeOutput();
    doc.DrawPageCells(drw, true);
  } catch (const std::exception&) {
    // The control raises nothing: what was painted before the failure stays.
  }
}

void TPNDBasePreview::paintEvent(QPaintEvent* aEvent) {
  QPainter p(viewport());
  if (fReady && !fBackSurf.isNull()) {
    p.drawImage(0, 0, fBackSurf);
    // Beyond a back image that still has an earlier size (a job kept it).
    const QRect rest = QRegion(aEvent->rect()).subtracted(QRegion(fBackSurf.rect())).boundingRect();
    if (!rest.isEmpty()) p.fillRect(rest, WindowColor(fBackColor));
  } else {
    p.fillRect(aEvent->rect(), WindowColor(fLinked ? fBackColor : fColor));
  }
}

}  // namespace pnd
