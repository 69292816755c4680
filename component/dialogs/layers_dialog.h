// The layer table of a document: one row per layer with its name, font, pen, colours, active mark
// and visibility flags, buttons to add, delete and reorder layers, ordering of items by layer, and
// a pop-up menu for the layer's background picture or map. Every change goes to the document at
// once; there is no OK or Cancel.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <QDialog>

#include "foundation/colors.h"

class QCheckBox;
class QComboBox;
class QMenu;
class QAction;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace pnd {

class IHostUI;
class TPondariVCL;
class TPNDLayer;
class TPNDSpinEditFloat;

class TfLayers : public QDialog {
  Q_OBJECT

 public:
  // Grid columns.
  enum TColumn { colName, colFont, colHeight, colPen, colBack, colColor, colActive, colView, colPrint, colSelect,
                 colExport, kColumns };

  explicit TfLayers(QWidget* aParent = nullptr);

  // Shows the background entries of the menu by the component's options, sets the texts and
  // fills the table (the last layer selected). Messages and dialogs go through the component's
  // host, which it must have.
  void Ini(TPondariVCL* aLabel);

  // The row (1-based, as the layer's index) last selected; -1 before any.
  int SelectedRow() const { return aRowSel; }
  // Selects a cell of a layer row (1-based) as a click on it does.
  void SelectCell(int aRow, int aColumn);
  // A double click on a cell of a layer row.
  void DoubleClickCell(int aRow, int aColumn);

  void AddLayer();
  void DeleteLayer();
  void MoveUp();
  void MoveDown();
  void ApplyValues();
  void BackImage();
  void BackMap();
  void BackMargins();
  void TogglePrintBack();
  void ToggleExportBack();

  // The table's text of a layer row's cell.
  QString CellText(int aRow, int aColumn) const;

  // Asks for a colour starting from the given one (the colour picker, modal); nothing on cancel.
  // Tests may replace it.
  std::function<std::optional<TAlphaColor>(TAlphaColor)> PickColor;
  // Asks for the four background margins of a layer (the margins window, modal): top, left,
  // bottom, right; nothing on cancel. Tests may replace it.
  std::function<std::optional<std::array<float, 4>>(int aLayer)> AskMargins;

  QTableWidget* sgLayers = nullptr;
  QComboBox* cbData = nullptr;
  TPNDSpinEditFloat* spinFloat = nullptr;
  QPushButton* butAdd = nullptr;
  QPushButton* butDelete = nullptr;
  QToolButton* SBUp = nullptr;
  QToolButton* SBDown = nullptr;
  QCheckBox* ckLayerZPos = nullptr;
  QMenu* PopLayer = nullptr;
  QAction* menuApplyValues = nullptr;
  QAction* menuBackImage = nullptr;
  QAction* menuBackMap = nullptr;
  QAction* menuBackMargins = nullptr;
  QAction* menuPrintBackImage = nullptr;
  QAction* menuExportBackImage = nullptr;

 public slots:
  // The window has no Cancel: closing it gives the OK result.
  void reject() override { accept(); }

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  IHostUI& Host() const;
  TPNDLayer* SelectedLayer() const;
  void FillRows();
  void FillRow(int aRow);
  void UpdateButtons();
  void PlaceEditor(QWidget* aEditor, int aRow, int aColumn);
  void HideEditors();
  void CellSelected(int aRow, int aColumn);
  void NameEdited(int aRow, int aColumn);
  void FontChosen(const QString& aFont);
  void SpinChanged();
  void ShowMenu(const QPoint& aPos);
  void ToggleBackOption(int aFlag);

  TPondariVCL* fLabel = nullptr;
  bool fIntro = false;
  int aRowSel = -1;
  int aColSel = -1;
};

}  // namespace pnd
