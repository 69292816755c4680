#include "component/editor_canvas.h"

#include <cmath>
#include <exception>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "component/host_ui.h"
#include "component/pondari_vcl.h"
#include "document/change_kinds.h"
#include "document/item_base.h"
#include "document/measure.h"
#include "editing/edit_action.h"
#include "foundation/rounding.h"
#include "foundation/units.h"
#include "render/draw_context.h"

namespace pnd {

namespace {

using T = TQZLSelType;
using M = TQZLMoveType;

// The drag a grip starts; mtNone for grips that are not handles (a press there is a click).
M DragOf(T aType) {
  switch (aType) {
    case T::stSizeRectNW: return M::mtNW;
    case T::stSizeRectN: return M::mtN;
    case T::stSizeRectNE: return M::mtNE;
    case T::stSizeRectW: return M::mtW;
    case T::stSizeRectE: return M::mtE;
    case T::stSizeRectSW: return M::mtSW;
    case T::stSizeRectS: return M::mtS;
    case T::stSizeRectSE: return M::mtSE;
    case T::stSizePoint: return M::mtPoint;
    case T::stPolyPoint: return M::mtPolyPoint;
    case T::stBezier: return M::mtBezier;
    case T::stBezierCtrl: return M::mtBezierCtrl;
    case T::stRadio: return M::mtRadio;
    case T::stRadioX: return M::mtRadioX;
    case T::stRadioY: return M::mtRadioY;
    case T::stArc: return M::mtArc;
    case T::stArcLink: return M::mtLinkCurve;
    case T::stDispWidth: return M::mtDispWidth;
    default: return M::mtNone;
  }
}

// Whole-item moves and resizes take the pointer step backwards; handle drags the position.
bool TakesStep(M aType) {
  return aType == M::mtObjects || aType == M::mtText || (Ord(aType) >= Ord(M::mtNW) && Ord(aType) <= Ord(M::mtSE));
}

TShiftState ShiftOf(Qt::KeyboardModifiers aMods) {
  TShiftState s;
  if (aMods & Qt::ShiftModifier) s.Include(TShiftKey::ssShift);
  if (aMods & Qt::ControlModifier) s.Include(TShiftKey::ssCtrl);
  if (aMods & Qt::AltModifier) s.Include(TShiftKey::ssAlt);
  return s;
}

int Dpi(const QWidget& w) { return w.logicalDpiX() > 0 ? w.logicalDpiX() : 96; }

}  // namespace

TPNDEditorCanvas::TPNDEditorCanvas(TPondariVCL& aDoc, QWidget* aParent) : QWidget(aParent), fDoc(aDoc) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  fDoc.Attach(this);
  fDoc.OnInfoMsg = [this](TObject*, const std::string& aAction, const std::string& aState) {
    fAction = aAction;
    fState = aState;
    update();
  };
  const TPNDMeasure& m = fDoc.Measure();
  resize(static_cast<int>(std::ceil(ToPixelX(m.GetSize(TQZLMeasureType::mtLabelWidth, false)))) + 1,
         static_cast<int>(std::ceil(ToPixelY(m.GetSize(TQZLMeasureType::mtLabelHeight, false)))) + 24);
}

TPNDEditorCanvas::~TPNDEditorCanvas() {
  fDoc.OnInfoMsg = nullptr;
  fDoc.Detach(this);
}

int64_t TPNDEditorCanvas::ToBaseX(double aPx) const { return Round(aPx * 25400.0L / Dpi(*this)); }
int64_t TPNDEditorCanvas::ToBaseY(double aPx) const { return Round(aPx * 25400.0L / Dpi(*this)); }
double TPNDEditorCanvas::ToPixelX(int64_t aBase) const {
  return static_cast<double>(static_cast<long double>(aBase) * Dpi(*this) / 25400.0L);
}
double TPNDEditorCanvas::ToPixelY(int64_t aBase) const { return ToPixelX(aBase); }
double TPNDEditorCanvas::GripPixelX(float aUnitValue) const { return ToPixelX(UnitToBase(fDoc.Units(), aUnitValue)); }
double TPNDEditorCanvas::GripPixelY(float aUnitValue) const { return ToPixelY(UnitToBase(fDoc.Units(), aUnitValue)); }
int32_t TPNDEditorCanvas::Gap() const { return ClampToInt32(ToBaseX(4)); }

void TPNDEditorCanvas::DocChanged(uint8_t, const TQZChangeValue&) { update(); }

template <class F>
void TPNDEditorCanvas::Guarded(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    if (IHostUI* host = fDoc.HostUI()) {
      try {
        host->MessageBox(THostMessageKind::Error, "Pondari", e.what(), THostButtons::Ok);
      } catch (...) {
      }
    }
  } catch (...) {
  }
  update();
}

int TPNDEditorCanvas::GripAt(double aPx, double aPy) const {
  for (int i = fDoc.SelPointCount(); i >= 1; --i) {
    const TQZSelectionValue g = fDoc.GetSelPoint(i);
    if (DragOf(g.SelType) == M::mtNone) continue;
    if (std::abs(GripPixelX(g.X1) - aPx) <= kGripHalf + 1 && std::abs(GripPixelY(g.Y1) - aPy) <= kGripHalf + 1)
      return i;
  }
  return 0;
}

void TPNDEditorCanvas::mousePressEvent(QMouseEvent* aEvent) {
  const QPointF p = aEvent->position();
  const int64_t bx = ToBaseX(p.x()), by = ToBaseY(p.y());
  const TShiftState shift = ShiftOf(aEvent->modifiers());
  Guarded([&] {
    if (aEvent->button() == Qt::RightButton) {
      fDoc.RightButton(bx, by, Gap(), shift);
      return;
    }
    if (aEvent->button() != Qt::LeftButton) return;
    fDown = true;
    fLastX = fMouseX = bx;
    fLastY = fMouseY = by;
    const int grip = TAct::CurAction == TQZLEdAction::eaSelection ? GripAt(p.x(), p.y()) : 0;
    if (grip > 0 && fDoc.Editable()) {
      const TQZSelectionValue g = fDoc.GetSelPoint(grip);
      TAct::SetMove(DragOf(g.SelType), g.Pos);
      return;
    }
    fDoc.PickEditor(bx, by, Gap(), shift, true);
  });
}

void TPNDEditorCanvas::mouseMoveEvent(QMouseEvent* aEvent) {
  const QPointF p = aEvent->position();
  const int64_t bx = ToBaseX(p.x()), by = ToBaseY(p.y());
  fMouseX = bx;
  fMouseY = by;
  if (!fDown) return;
  Guarded([&] {
    if (TAct::CurAction == TQZLEdAction::eaMove) {
      if (TakesStep(TAct::MoveType))
        fDoc.MoveEditor(SatSub(fLastX, bx), SatSub(fLastY, by), 0, 0, true, false);
      else
        fDoc.MoveEditor(bx, by, 0, 0, true, false);
    }
    fLastX = bx;
    fLastY = by;
  });
}

void TPNDEditorCanvas::mouseReleaseEvent(QMouseEvent* aEvent) {
  if (aEvent->button() != Qt::LeftButton) return;
  const QPointF p = aEvent->position();
  fDown = false;
  Guarded([&] { fDoc.UpEditor(ToBaseX(p.x()), ToBaseY(p.y())); });
}

void TPNDEditorCanvas::keyPressEvent(QKeyEvent* aEvent) {
  const int64_t step = fDoc.BaseMoveInc();
  int64_t bx = 0, by = 0;
  switch (aEvent->key()) {
    case Qt::Key_Left: bx = step; break;
    case Qt::Key_Right: bx = -step; break;
    case Qt::Key_Up: by = step; break;
    case Qt::Key_Down: by = -step; break;
    default: QWidget::keyPressEvent(aEvent); return;
  }
  Guarded([&] { fDoc.MoveEditor(bx, by, 0, 0, true, true); });
}

void TPNDEditorCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0xE0, 0xE0, 0xE0));
  const TPNDMeasure& m = fDoc.Measure();
  const QRectF label(0, 0, ToPixelX(m.GetSize(TQZLMeasureType::mtLabelWidth, false)),
                     ToPixelY(m.GetSize(TQZLMeasureType::mtLabelHeight, false)));
  painter.fillRect(label, Qt::white);
  try {
    TPNDDraw drw;
    FillDrawContext(drw, painter, TQZLDrawState::dsLabel, fDoc, 1.0f);
    for (int i = 0; i < fDoc.ItemsCount(); ++i) {
      TPNDBaseItem& item = fDoc.ItemAt(i);
      if (item.HasOption(TQZLayerOp::lopVisible)) item.DrawElement(drw);
    }
  } catch (...) {
    // A painter that fails leaves the rest of the editor usable.
  }
  painter.resetTransform();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Reference lines.
  painter.setPen(QPen(QColor(0x00, 0xA0, 0xFF), 1, Qt::DashLine));
  for (int i = 1; i <= fDoc.NumRefLines(); ++i) {
    const TQZLRefLine& l = fDoc.GetRefLine(i);
    painter.drawLine(QPointF(ToPixelX(l.bX1), ToPixelY(l.bY1)), QPointF(ToPixelX(l.bX2), ToPixelY(l.bY2)));
  }
  // The rubber band.
  if (TAct::CurAction == TQZLEdAction::eaSelection && TAct::State == TQZLEdState::edSelectDrag &&
      TAct::NumPoints() > 0) {
    painter.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(ToPixelX(TAct::PointX(0)), ToPixelY(TAct::PointY(0))),
                            QPointF(ToPixelX(fMouseX), ToPixelY(fMouseY)))
                         .normalized());
  }
  // Grips: filled squares for handles, hollow ones for the rest; bounds entries are not drawn.
  painter.setPen(QPen(QColor(0x00, 0x00, 0xC0), 1));
  for (int i = 1; i <= fDoc.SelPointCount(); ++i) {
    const TQZSelectionValue g = fDoc.GetSelPoint(i);
    if (g.SelType == T::stRect || g.SelType == T::stRefLine) continue;
    const QRect r(static_cast<int>(std::floor(GripPixelX(g.X1))) - kGripHalf,
                  static_cast<int>(std::floor(GripPixelY(g.Y1))) - kGripHalf, 2 * kGripHalf + 1, 2 * kGripHalf + 1);
    painter.fillRect(r, DragOf(g.SelType) == M::mtNone ? QColor(Qt::white) : QColor(0x00, 0x00, 0xC0));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
  // The captions.
  painter.setPen(Qt::black);
  painter.drawText(QRectF(4, label.bottom() + 2, width() - 8, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(fAction + (fState.empty() ? "" : " - " + fState)));
}

}  // namespace pnd
