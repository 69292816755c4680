// The preview control: one page of the label sheet as it will be printed, the paper in its colour
// and every label cell of the current page with its printable items, data-bound items showing the
// current print-time data.
//
// All painting goes into a back image, redrawn only on a layout change, a scroll, a document
// change of kind 3, 6 or 7 or an explicit Draw; the paint event only copies it, so uncovering the
// window costs no drawing. While a print or export job of the component runs, the control paints
// no items and keeps its picture: the job's worker moves the print position and paints the same
// items.
#pragma once

#include <cstdint>

#include <QAbstractScrollArea>
#include <QImage>

#include "component/pondari_vcl.h"
#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/interfaces.h"

namespace pnd {

enum class TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class TBorderStyle : uint8_t { bsNone, bsSingle };

class TPNDBasePreview : public QAbstractScrollArea, public IQZObserver, public IPNDComponentView {
  Q_OBJECT

 public:
  explicit TPNDBasePreview(QWidget* aParent = nullptr);
  ~TPNDBasePreview() override;

  TPondariVCL* Pondari() const { return fBaseLab; }
  // Attaches the control to aValue (nullptr detaches) and lays the page out.
  void SetPondari(TPondariVCL* aValue);
  TQZLViewType ViewType() const { return fViewType; }
  void SetViewType(TQZLViewType aValue);
  int ContentWidth() const { return fContentWidth; }
  int ContentHeight() const { return fContentHeight; }
  void SetContentWidth(int aValue);
  void SetContentHeight(int aValue);
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle aValue);
  // The colour around the paper, a platform colour (BGR).
  TColor BackColor() const { return fBackColor; }
  void SetBackColor(TColor aValue) { fBackColor = aValue; }
  int Margin() const { return fMargin; }
  void SetMargin(int aValue) { fMargin = aValue; }
  // The colour of the control without a component (or without a page).
  TColor Color() const { return fColor; }
  void SetColor(TColor aValue) { fColor = aValue; }
  TScrollStyle ScrollBars() const { return fScrollBars; }
  void SetScrollBars(TScrollStyle aValue);

  // The page's place and size in the client area (viewport) and the zoom.
  int PageLeft() const { return fMarginLeft; }
  int PageTop() const { return fMarginTop; }
  int PageWidth() const { return cw; }
  int PageHeight() const { return ch; }
  float ZScale() const { return fZScale; }
  int HorzScrollPos() const { return fHorzScrollPos; }
  int VertScrollPos() const { return fVertScrollPos; }
  // The screen resolution the control lays out at (the primary screen's, read at construction).
  int DPIX() const { return fDPIX; }
  int DPIY() const { return fDPIY; }
  void SetDPI(int aDpiX, int aDpiY);
  // The back image as last drawn (null when the client area could not be held in an image).
  const QImage& BackImage() const { return fBackSurf; }
  // How many times the items were painted into the back image (tests and the benchmark).
  int64_t DrawCount() const { return fDrawCount; }

  // Repaints the back image and schedules a repaint of the control.
  void Draw();

  uint8_t ObserverKind() const override { return 2; }
  void DocChanged(uint8_t aKind, const TQZChangeValue& aValue) override;
  void ComponentDestroyed(TPondariVCL& aComponent) override;

 protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void resizeEvent(QResizeEvent* aEvent) override;
  void wheelEvent(QWheelEvent* aEvent) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void Layout();
  void UpdateScrollBars();
  void Resized();
  void Relayout();
  bool HorzNeeded() const;
  bool VertNeeded() const;
  void ApplyScroll(bool aHorz, int aPos);
  void PaintPage(QPainter& aPainter);

  bool fLinked = false;
  bool fReady = false;
  TPondariVCL* fBaseLab = nullptr;
  QImage fBackSurf;
  TColor fBackColor = 0x808080;
  TColor fColor = 0xF0F0F0;
  TScrollStyle fScrollBars = TScrollStyle::ssBoth;
  int fContentWidth = 0, fContentHeight = 0;
  int fHorzScrollPos = 0, fVertScrollPos = 0;
  TBorderStyle fBorderStyle = TBorderStyle::bsSingle;
  TQZLViewType fViewType = TQZLViewType::vtFitPage;
  float fZScale = 1.0f;
  int fDPIX = 96, fDPIY = 96;
  int fMargin = 10;
  int fMarginLeft = 0, fMarginTop = 0;
  int cw = 0, ch = 0;
  int fWheelRest = 0;  // wheel angle not yet a whole notch
  bool fSettingBars = false;
  int64_t fDrawCount = 0;
};

// The control with its properties published; the preview window's control.
class TPNDPreview : public TPNDBasePreview {
  Q_OBJECT

 public:
  explicit TPNDPreview(QWidget* aParent = nullptr) : TPNDBasePreview(aParent) {}
};

}  // namespace pnd
