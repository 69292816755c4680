// The dimension-style window: adds, renames, selects and deletes the styles of a drawing and edits
// every property of the active style, with a sample piece drawn in that style after each change.
// Every change goes to the document at once; there is no cancel.
#pragma once

#include <QDialog>
#include <QImage>

#include "foundation/colors.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace pnd {

class IHostUI;
class TPondariVCL;
class TPNDDimStyle;
class TPNDSpinEditFloat;

class TfDimStls : public QDialog {
  Q_OBJECT

 public:
  explicit TfDimStls(QWidget* aParent = nullptr);
  ~TfDimStls() override;

  // Fills the lists from the document (styles' changed marks cleared first) and shows the active
  // style. Messages and the colour dialog go through the component's host.
  void Ini(TPondariVCL* aLabel);

  // The sample as last drawn (kDimSampleWidth by kDimSampleHeight).
  const QImage& Sample() const { return fBmp; }

  // The add and delete buttons, as a click on them.
  void AddStyle();
  void DeleteStyle();

  QComboBox* cbDimStyles = nullptr;
  QToolButton* seAddStyle = nullptr;
  QToolButton* seDelStyle = nullptr;
  QComboBox* cbFontName = nullptr;
  TPNDSpinEditFloat* seFontHeight = nullptr;
  QFrame* ShColFontColor = nullptr;
  QToolButton* SBColBold = nullptr;
  QToolButton* SBColItalic = nullptr;
  QToolButton* SBColUnderline = nullptr;
  QLineEdit* edPrefix = nullptr;
  QLineEdit* edFormat = nullptr;
  QLineEdit* edSuffix = nullptr;
  QComboBox* cbLineType = nullptr;
  QComboBox* cbPosText = nullptr;
  QComboBox* cbHeadType = nullptr;
  TPNDSpinEditFloat* seHeadSize = nullptr;
  TPNDSpinEditFloat* seArrowOpen = nullptr;
  QFrame* shDimColor = nullptr;
  QFrame* shExtColor = nullptr;
  TPNDSpinEditFloat* seExtSize = nullptr;
  TPNDSpinEditFloat* seExtGap = nullptr;
  QFrame* shFillColor = nullptr;
  QFrame* shHeadColor = nullptr;
  TPNDSpinEditFloat* seDimBreak = nullptr;
  TPNDSpinEditFloat* seDimPenWidth = nullptr;
  TPNDSpinEditFloat* seExtPenWidth = nullptr;
  QWidget* paintLab = nullptr;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  TPNDDimStyle& Style() const;
  IHostUI& Host() const;
  // Every control takes the active style's value; then the sample is drawn.
  void ShowStyle();
  void DrawSample();
  // Runs a change of the active style unless the dialog is filling its controls, then redraws.
  template <typename Action>
  void Change(Action&& aAction);
  void SpinChanged(TPNDSpinEditFloat* aEdit);
  // The style's value for a spin edit, and the edit showing it.
  float Kept(const TPNDSpinEditFloat* aEdit) const;
  void ShowKept(TPNDSpinEditFloat* aEdit);
  void SwatchPressed(QFrame* aSwatch);
  void Rename(const QString& aText);

  TPondariVCL* fLabel = nullptr;
  int idx = 0;
  bool fIntro = false;
  bool fDrawing = true;
  QImage fBmp;
};

}  // namespace pnd
