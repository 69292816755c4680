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
using A = TQZLEdAction;

// The snap kinds a pointer position tries, first found wins.
constexpr TQZLSnap kSnapOrder[] = {TQZLSnap::snEnd,    TQZLSnap::snCross, TQZLSnap::snMiddle,
                                   TQZLSnap::snCenter, TQZLSnap::snPoint, TQZLSnap::snRefSymbol};

// The tools whose presses place points snap them; tools that pick items, anchors or the
// selection take the pointer as it is.
bool SnapsPress(A aAction) {
  switch (aAction) {
    case A::eaNone: case A::eaSelection: case A::eaMove: case A::eaEdText: case A::eaMoveText:
    case A::eaTrim: case A::eaJoin: case A::eaExtend: case A::eaEquidist: case A::eaLink:
    case A::eaPolyLink: case A::eaDimRad1: case A::eaDimRad2: case A::eaDimDia1: case A::eaDimDia2:
    case A::eaDimAng:
      return false;
    default:
      return true;
  }
}

bool IsLinkTool(A aAction) { return aAction == A::eaLink || aAction == A::eaPolyLink; }

// Drags that put one point where the pointer is: they snap, but never onto the dragged items.
bool SnapsDrag(M aType) {
  return aType == M::mtPoint || aType == M::mtPolyPoint || aType == M::mtBezier || aType == M::mtBezierCtrl ||
         aType == M::mtArc;
}

void DrawMarker(QPainter& aPainter, double aX, double aY, TQZRefType aShape) {
  const QRectF box(aX - 4, aY - 4, 8, 8);
  switch (aShape) {
    case TQZRefType::rtyCircle: aPainter.drawEllipse(box); break;
    case TQZRefType::rtyCross:
      aPainter.drawLine(box.topLeft(), box.bottomRight());
      aPainter.drawLine(box.topRight(), box.bottomLeft());
      break;
    default: aPainter.drawRect(box); break;
  }
}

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
    const A action = TAct::CurAction;
    if (IsLinkTool(action)) {
      PressLink(bx, by, shift);
      return;
    }
    // A press on the text being edited moves it.
    if (action == A::eaEdText && fDoc.SearchSelectedText(bx, by, Gap(), shift)) return;
    int64_t px = bx, py = by;
    if (SnapsPress(action)) Snap(px, py, false);
    fDoc.PickEditor(px, py, Gap(), shift, true);
  });
}

bool TPNDEditorCanvas::Snap(int64_t& bx, int64_t& by, bool aExcludeSelected) {
  for (TQZLSnap snap : kSnapOrder) {
    if (!fDoc.SearchPoint(bx, by, Gap(), snap, fRef, aExcludeSelected)) continue;
    bx = fRef.bX;
    by = fRef.bY;
    return true;
  }
  fRef.link = false;
  return false;
}

void TPNDEditorCanvas::PressLink(int64_t bx, int64_t by, TShiftState aShift) {
  const bool bend = TAct::CurAction == A::eaPolyLink && TAct::State == TQZLEdState::edPickNext;
  // A fresh record: the anchor found fills its first position.
  TQZLink target;
  if (fDoc.SearchLink(bx, by, target)) {
    // A target ends the bend points of a polyline connector.
    if (bend) TAct::SetState(TQZLEdState::edEnd);
    fDoc.PickEditor(target.ID, target.PosFrom, Gap(), aShift, true);
  } else if (bend) {
    Snap(bx, by, false);
    fDoc.PickEditor(bx, by, Gap(), aShift, true);
  }
  // Beside every target an end press picks nothing.
}

void TPNDEditorCanvas::Hover(int64_t bx, int64_t by) {
  const bool shown = fRef.link || fTarget.draw;
  fRef.link = false;
  fTarget = TQZLink{};
  const A action = TAct::CurAction;
  try {
    if (IsLinkTool(action)) {
      TQZLink found;
      if (fDoc.SearchLink(bx, by, found)) fTarget = found;
    } else if (SnapsPress(action)) {
      Snap(bx, by, false);
    }
  } catch (...) {
    // A marker that cannot be found is not shown; the pointer moves on.
    fRef.link = false;
  }
  if (shown || fRef.link || fTarget.draw) update();
}

void TPNDEditorCanvas::mouseMoveEvent(QMouseEvent* aEvent) {
  const QPointF p = aEvent->position();
  const int64_t bx = ToBaseX(p.x()), by = ToBaseY(p.y());
  fMouseX = bx;
  fMouseY = by;
  if (!fDown) {
    Hover(bx, by);
    return;
  }
  Guarded([&] {
    if (TAct::CurAction == TQZLEdAction::eaMove) {
      if (TakesStep(TAct::MoveType))
        fDoc.MoveEditor(SatSub(fLastX, bx), SatSub(fLastY, by), 0, 0, true, false);
      else {
        int64_t px = bx, py = by;
        if (SnapsDrag(TAct::MoveType)) Snap(px, py, true);
        fDoc.MoveEditor(px, py, 0, 0, true, false);
      }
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
    fDoc.RecalcBeforeOutput();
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
  // The snap point or connection target under the pointer.
  painter.setPen(QPen(MarkerColor(), 1));
  painter.setBrush(Qt::NoBrush);
  const bool snapping = SnapsPress(TAct::CurAction) || (TAct::CurAction == A::eaMove && SnapsDrag(TAct::MoveType));
  if (fRef.link && snapping) DrawMarker(painter, ToPixelX(fRef.bX), ToPixelY(fRef.bY), fRef.fType);
  if (fTarget.draw && IsLinkTool(TAct::CurAction))
    DrawMarker(painter, ToPixelX(fTarget.bX), ToPixelY(fTarget.bY), TQZRefType::rtyRect);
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
