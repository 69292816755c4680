// A small editor host: a widget that shows a document's label at full size, turns pointer and
// arrow-key events into the document's press, move, release and right-button operations, starts
// handle drags from the grip under the pointer, and draws the items, grips, smart reference lines,
// the rubber band and the editor's status captions. It observes the document as an editor.
#pragma once

#include <cstdint>
#include <string>

#include <QColor>
#include <QWidget>

#include "document/base_label.h"
#include "document/change_kinds.h"

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;

namespace pnd {

class TPondariVCL;

class TPNDEditorCanvas : public QWidget, public IQZObserver {
 public:
  explicit TPNDEditorCanvas(TPondariVCL& aDoc, QWidget* aParent = nullptr);
  ~TPNDEditorCanvas() override;

  // Pixels of this widget to base points and back (full size, origin at the top-left corner).
  int64_t ToBaseX(double aPx) const;
  int64_t ToBaseY(double aPx) const;
  double ToPixelX(int64_t aBase) const;
  double ToPixelY(int64_t aBase) const;
  // A grip's centre in pixels (grips are kept in the document's unit).
  double GripPixelX(float aUnitValue) const;
  double GripPixelY(float aUnitValue) const;
  // The hit tolerance: a few pixels in base points.
  int32_t Gap() const;
  // Half the side of a drawn grip square, in pixels.
  static constexpr int kGripHalf = 3;
  // The colour of the marker at a snap point or a connection target under the pointer.
  static QColor MarkerColor() { return QColor(0xFF, 0x80, 0x00); }

  // The captions the document reported last.
  const std::string& ActionCaption() const { return fAction; }
  const std::string& StateCaption() const { return fState; }

  // IQZObserver: every change repaints.
  uint8_t ObserverKind() const override { return kObserverEditor; }
  void DocChanged(uint8_t aKind, const TQZChangeValue& aValue) override;

 protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void mousePressEvent(QMouseEvent* aEvent) override;
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void mouseReleaseEvent(QMouseEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;

 private:
  // Runs a document operation; an error goes to the host as a message, never out of the event.
  template <class F>
  void Guarded(F f);
  // The grip under the pointer that starts a handle drag; 0 for none.
  int GripAt(double aPx, double aPy) const;
  // Moves (bx, by) onto the first snap point found near it (ends, crossings, middles, centres,
  // link points, symbol insertion points, in this order); false, unchanged, when there is none.
  bool Snap(int64_t& bx, int64_t& by, bool aExcludeSelected);
  // A press of the connector tools: the connection target under the pointer, or a bend point.
  void PressLink(int64_t bx, int64_t by, TShiftState aShift);
  // The markers under the pointer while no button is down.
  void Hover(int64_t bx, int64_t by);

  TPondariVCL& fDoc;
  std::string fAction, fState;
  int64_t fLastX = 0, fLastY = 0;  // the pointer's last position in base points while a button is down
  int64_t fMouseX = 0, fMouseY = 0;
  bool fDown = false;
  TQZLRef fRef;          // the snap point found last; link while one is shown
  TQZLink fTarget;       // the connection target under the pointer; draw while one is shown
};

}  // namespace pnd
