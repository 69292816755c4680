// The layers window.
#include "component/dialogs/layers_dialog.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QAbstractItemView>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "component/dialogs/back_margins_dialog.h"
#include "component/dialogs/color_picker.h"
#include "component/dialogs/dialog_support.h"
#include "component/dialogs/sel_map_dialog.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/host_ui.h"
#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"
#include "render/pen_styles.h"

namespace pnd {

namespace {

using Op = TQZLayerOp;

// The layer flag of each check-box column.
constexpr std::array<Op, 4> kFlagColumns = {Op::lopVisible, Op::lopPrint, Op::lopSelectable, Op::lopExport};

// Widths at 96 dots per inch.
constexpr std::array<int, TfLayers::kColumns> kWidths = {120, 170, 50, 60, 60, 60, 60, 60, 60, 60, 60};

// Uses a point as separator whatever the locale, with two decimals: 2.5 becomes "2.50". The same
// text is later loaded into the spin editor, so cell and editor agree.
QString Decimal(float aValue) { return QString::number(static_cast<double>(aValue), 'f', 2); }

// The header: a small bold text centred on one line, cut with an ellipsis, on the button face.
class TLayerHeader : public QHeaderView {
 public:
  explicit TLayerHeader(QWidget* aParent) : QHeaderView(Qt::Horizontal, aParent) {}

 protected:
  // Paints the whole section without calling the base class, so nothing from the style, such as a
  // sort arrow, is drawn. The painter is shared between sections, hence save and restore around
  // the font and pen changes.
  void paintSection(QPainter* aPainter, const QRect& aRect, int aSection) const override {
    aPainter->save();
    aPainter->fillRect(aRect, palette().button());
    QFont f = font();
    f.setPointSize(7);
    f.setBold(true);
    aPainter->setFont(f);
    aPainter->setPen(palette().buttonText().color());
    const QVariant text = model()->headerData(aSection, Qt::Horizontal);
    DrawCellText(*aPainter, S(text.toString()), aRect);
    aPainter->restore();
  }
};

// The cells: texts, colour swatches over the grid's colour, and check boxes.
class TLayerDelegate : public QStyledItemDelegate {
 public:
  // The grid is both the parent and the stored pointer: it frees the delegate, so fGrid stays
  // valid for the delegate's lifetime.
  explicit TLayerDelegate(QTableWidget* aGrid) : QStyledItemDelegate(aGrid), fGrid(aGrid) {}

  // Each cell holds plain text, and the column decides how it is read: up to colPen it is drawn as
  // it stands, up to colColor it is a colour number, beyond that "1" or "0" for a check box. The
  // base class is not called, so a selected cell gets no highlight.
  void paint(QPainter* p, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    const QRect r = aOption.rect;
    const QString text = aIndex.data().toString();
    p->save();
    p->fillRect(r, fGrid->palette().base());
    QFont f = fGrid->font();
    f.setBold(false);
    p->setFont(f);
    p->setPen(fGrid->palette().text().color());
    const int column = aIndex.column();
    if (column <= TfLayers::colPen) {
      // Centres one text line vertically: in a row 24 pixels high with a 16-pixel font, the text
      // starts 4 pixels below the top.
      const int h = QFontMetrics(f).height();
      p->drawText(QRect(r.left() + 2, r.top() + (r.height() - h) / 2, r.width() - 2, h),
                  Qt::AlignLeft | Qt::AlignVCenter, text);
    } else if (column <= TfLayers::colColor) {
      // The colour with its alpha over the grid: a transparent one lets the grid show.
      QImage swatch(56, std::max(1, r.height() - 4), QImage::Format_ARGB32_Premultiplied);
      // The text is the colour's 32-bit value in decimal: 4278190080 is 0xFF000000, opaque black.
      // fromRgba keeps the alpha byte, which the plain QColor constructor would replace with full
      // opacity. Text that is no number gives 0, fully transparent.
      swatch.fill(QColor::fromRgba(static_cast<QRgb>(text.toUInt())));
      p->drawImage(r.left() + 2, r.top() + 2, swatch);
    } else {
      QStyleOptionButton box;
      const QStyle* style = fGrid->style();
      const int w = style->pixelMetric(QStyle::PM_IndicatorWidth), h = style->pixelMetric(QStyle::PM_IndicatorHeight);
      // The style's indicator keeps its natural size and is centred: 14 pixels wide in a 60-pixel
      // cell, it starts 23 pixels from the left.
      box.rect = QRect(r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2, w, h);
      box.state = QStyle::State_Enabled | (text == "1" ? QStyle::State_On : QStyle::State_Off);
      style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, fGrid);
    }
    p->restore();
  }

 private:
  QTableWidget* fGrid;
};

}  // namespace

// Builds the widgets and connections only; texts, column widths and rows need a document and come
// with Ini. The slots can therefore fire while fLabel is still null, which is why many of them
// test it.
TfLayers::TfLayers(QWidget* aParent) : QDialog(aParent) {
  setFixedSize(858, 353);
  auto* outer = new QVBoxLayout(this);
  sgLayers = new QTableWidget(this);
  sgLayers->setObjectName("sgLayers");
  sgLayers->setColumnCount(kColumns);
  sgLayers->setHorizontalHeader(new TLayerHeader(sgLayers));
  sgLayers->verticalHeader()->hide();
  // setItemDelegate takes no ownership; the delegate is freed because the grid is its parent.
  sgLayers->setItemDelegate(new TLayerDelegate(sgLayers));
  sgLayers->setSelectionMode(QAbstractItemView::SingleSelection);
  // The grid opens its own editor on any trigger, but just for cells flagged editable, and FillRow
  // gives that flag to the name column alone.
  sgLayers->setEditTriggers(QAbstractItemView::AllEditTriggers);
  sgLayers->setContextMenuPolicy(Qt::CustomContextMenu);
  outer->addWidget(sgLayers, 1);
  cbData = new QComboBox(sgLayers->viewport());
  cbData->setObjectName("cbData");
  cbData->hide();
  cbData->installEventFilter(this);
  spinFloat = new TPNDSpinEditFloat(sgLayers->viewport());
  spinFloat->setObjectName("spinFloat");
  spinFloat->SetDigits(2);
  spinFloat->hide();
  spinFloat->installEventFilter(this);
  // Rows are as high as the combo box wants to be, so the font chooser fits when it is laid over a
  // cell.
  sgLayers->verticalHeader()->setDefaultSectionSize(cbData->sizeHint().height());

  auto* buttons = new QHBoxLayout();
  butAdd = NamedButton(this, "butAdd");
  butDelete = NamedButton(this, "butDelete");
  SBUp = new QToolButton(this);
  SBUp->setObjectName("SBUp");
  SBUp->setArrowType(Qt::UpArrow);
  SBDown = new QToolButton(this);
  SBDown->setObjectName("SBDown");
  SBDown->setArrowType(Qt::DownArrow);
  ckLayerZPos = new QCheckBox(this);
  ckLayerZPos->setObjectName("ckLayerZPos");
  for (QWidget* w : std::initializer_list<QWidget*>{butAdd, butDelete, SBUp, SBDown, ckLayerZPos}) buttons->addWidget(w);
  buttons->addStretch(1);
  outer->addLayout(buttons);

  PopLayer = new QMenu(this);
  PopLayer->setObjectName("PopLayer");
  // Creates a menu entry without text; Ini fills in the catalogue text, and the object name
  // identifies the entry until then.
  auto entry = [this](const char* aName, void (TfLayers::*aSlot)()) {
    QAction* a = PopLayer->addAction(QString());
    a->setObjectName(aName);
    connect(a, &QAction::triggered, this, aSlot);
    return a;
  };
  menuApplyValues = entry("menuApplyValues", &TfLayers::ApplyValues);
  menuBackImage = entry("menuBackImage", &TfLayers::BackImage);
  menuBackMap = entry("menuBackMap", &TfLayers::BackMap);
  menuBackMargins = entry("menuBackMargins", &TfLayers::BackMargins);
  menuPrintBackImage = entry("menuPrintBackImage", &TfLayers::TogglePrintBack);
  menuPrintBackImage->setCheckable(true);
  menuExportBackImage = entry("menuExportBackImage", &TfLayers::ToggleExportBack);
  menuExportBackImage->setCheckable(true);

  // Qt counts rows from 0, this class from 1: row r of its methods is grid row r - 1 and LayerAt(r
  // - 1). The conversion is made here, at the signal.
  connect(sgLayers, &QTableWidget::currentCellChanged, this,
          [this](int r, int c, int, int) { CellSelected(r + 1, c); });
  // Double clicks are taken from the grid's surface: cells that take no focus answer them too.
  sgLayers->viewport()->installEventFilter(this);
  // cellChanged also fires when code sets a cell's text, so code that writes names must hold
  // fIntro or NameEdited would send them back to the layer.
  connect(sgLayers, &QTableWidget::cellChanged, this, [this](int r, int c) { NameEdited(r + 1, c); });
  connect(sgLayers, &QTableWidget::customContextMenuRequested, this, &TfLayers::ShowMenu);
  // textActivated fires on a user's choice only, so selecting the current font while the list is
  // being filled does not come back as an edit.
  connect(cbData, &QComboBox::textActivated, this, &TfLayers::FontChosen);
  // Unlike the font signal, textChanged fires for setText in code too; CellSelected holds fIntro
  // while it loads the editor.
  connect(spinFloat, &QLineEdit::textChanged, this, &TfLayers::SpinChanged);
  connect(butAdd, &QPushButton::clicked, this, &TfLayers::AddLayer);
  connect(butDelete, &QPushButton::clicked, this, &TfLayers::DeleteLayer);
  connect(SBUp, &QToolButton::clicked, this, &TfLayers::MoveUp);
  connect(SBDown, &QToolButton::clicked, this, &TfLayers::MoveDown);
  // Ini's setChecked also raises this signal; without the fIntro test, merely opening the window
  // could write the setting back to the document.
  connect(ckLayerZPos, &QCheckBox::toggled, this, [this](bool on) {
    if (!fIntro && fLabel != nullptr) fLabel->SetLayerZOrder(on);
  });

  // The two dialogs are reached through assignable members. An empty result means the user
  // cancelled, and the callers then leave the layer as it is.
  PickColor = [this](TAlphaColor aColor) -> std::optional<TAlphaColor> {
    TfSelColor picker(Host(), QApplication::activeWindow());
    picker.Ini(aColor);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    return picker.Color();
  };
  // aLayer is the row counted from 1. The array order is top, left, bottom, right, and BackMargins
  // unpacks it by these positions.
  AskMargins = [this](int aLayer) -> std::optional<std::array<float, 4>> {
    TfBackMargins margins(QApplication::activeWindow());
    margins.Ini(fLabel, aLayer);
    if (margins.exec() != QDialog::Accepted) return std::nullopt;
    return std::array<float, 4>{static_cast<float>(margins.seMarginTop->Value()),
                                static_cast<float>(margins.seMarginLeft->Value()),
                                static_cast<float>(margins.seMarginBottom->Value()),
                                static_cast<float>(margins.seMarginRight->Value())};
  };
}

// Throws instead of returning null, so callers can use the result directly. It needs Ini to have
// set fLabel.
IHostUI& TfLayers::Host() const {
  if (fLabel == nullptr || fLabel->HostUI() == nullptr)
    throw EInvalidOpException("The layers window needs the host's user interface");
  return *fLabel->HostUI();
}

// Null when no document is set or the row is outside 1..LayersCount, for instance before the first
// selection. The pointer is fetched anew by each slot, since adding, deleting or moving layers can
// change what a row refers to.
TPNDLayer* TfLayers::SelectedLayer() const {
  if (fLabel == nullptr || aRowSel < 1 || aRowSel > fLabel->LayersCount()) return nullptr;
  return &fLabel->LayerAt(aRowSel - 1);
}

// Must run before the window is shown. aLabel must not be null; it is kept but not owned, so it
// has to outlive the window's use.
void TfLayers::Ini(TPondariVCL* aLabel) {
  fLabel = aLabel;
  // Called for its check alone: a document without a host interface throws here, before any text
  // or row is set.
  Host();
  fIntro = true;
  const TPondariOptions options = aLabel->Options();
  const bool image = options.Contains(TPondariOption::loBackImageLayer);
  const bool map = options.Contains(TPondariOption::loBackImageMap);
  menuBackImage->setVisible(image);
  menuBackMap->setVisible(map);
  // The margins entry serves pictures and maps alike, so either option is enough to show it.
  menuBackMargins->setVisible(image || map);
  setWindowTitle(Q("    " + TPNDMsg::GetDialogsValue("Layers")));
  butAdd->setText(Q(TPNDMsg::GetDialogsValue("Add")));
  butDelete->setText(Q(TPNDMsg::GetDialogsValue("Delete")));
  ckLayerZPos->setText(Q(TPNDMsg::GetPropValue("ZOrderLayer")));
  menuApplyValues->setText(Q(TPNDMsg::GetDialogsValue("ApplyLayer")));
  menuBackImage->setText(Q(TPNDMsg::GetDialogsValue("BackImage")));
  menuBackMap->setText(Q(TPNDMsg::GetDialogsValue("BackMap")));
  menuBackMargins->setText(Q(TPNDMsg::GetDialogsValue("BackMargins")));
  menuPrintBackImage->setText(Q(TPNDMsg::GetDialogsValue("PrintBack")));
  menuExportBackImage->setText(Q(TPNDMsg::GetDialogsValue("ExportBack")));
  const std::array<std::string, kColumns> headers = {
      TPNDMsg::GetDialogsValue("Layer"),    TPNDMsg::GetPropValue("FontName"), TPNDMsg::GetPropValue("Height"),
      TPNDMsg::GetPropValue("PenWidth"),    TPNDMsg::GetPropValue("BackColor"), TPNDMsg::GetPropValue("Color"),
      TPNDMsg::GetPropValue("Active"),      TPNDMsg::GetPropValue("View"),     TPNDMsg::GetPropValue("Print"),
      TPNDMsg::GetPropValue("Select"),      TPNDMsg::GetDialogsValue("Export")};
  QStringList labels;
  for (const std::string& h : headers) labels << Q(h);
  sgLayers->setHorizontalHeaderLabels(labels);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchX() : 96;
  // Scales the 96-dpi widths to the screen: at 120 dpi, 120 becomes 150. Halves go to the even
  // number in the default rounding mode, so 170 gives 212.5 and then 212.
  for (int c = 0; c < kColumns; ++c) sgLayers->setColumnWidth(c, static_cast<int>(std::nearbyint(kWidths[c] * dpi / 96)));
  ckLayerZPos->setChecked(aLabel->LayerZOrder());
  // Has to be cleared before SelectCell, because CellSelected returns at once while fIntro is set
  // and no row would become the selected one.
  fIntro = false;
  FillRows();
  SelectCell(aLabel->LayersCount(), colName);
}

// Rebuilds the grid from the document. fIntro is held meanwhile, so neither the new texts nor a
// shifted current cell reach the slots. aRowSel is therefore not updated here, and callers follow
// up with SelectCell. The former fIntro value is restored, not simply cleared, so a caller that
// already holds it keeps it.
void TfLayers::FillRows() {
  const bool intro = fIntro;
  fIntro = true;
  HideEditors();
  sgLayers->setRowCount(fLabel->LayersCount());
  for (int r = 1; r <= fLabel->LayersCount(); ++r) FillRow(r);
  fIntro = intro;
}

void TfLayers::FillRow(int aRow) {
  const TPNDLayer& layer = fLabel->LayerAt(aRow - 1);
  const TQZLayerOpts o = layer.Options();
  const std::array<QString, kColumns> texts = {
      Q(layer.Name()),
      Q(layer.FontName()),
      Decimal(layer.FontHeight()),
      Decimal(layer.PenWidth()),
      QString::number(layer.BackColor()),
      QString::number(layer.Color()),
      fLabel->ActiveLayerIndex() == aRow - 1 ? "1" : "0",
      o.Contains(Op::lopVisible) ? "1" : "0",
      o.Contains(Op::lopPrint) ? "1" : "0",
      o.Contains(Op::lopSelectable) ? "1" : "0",
      o.Contains(Op::lopExport) ? "1" : "0"};
  for (int c = 0; c < kColumns; ++c) {
    // setItem hands the item to the grid, which deletes the one it replaces, so a row can be
    // filled again without cleaning up.
    auto* item = new QTableWidgetItem(texts[c]);
    // The name is typed in the grid; the font and the numbers have their editors; the colours and
    // flags answer double clicks only.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (c <= colPen) flags |= Qt::ItemIsSelectable;
    if (c == colName) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    sgLayers->setItem(aRow - 1, c, item);
  }
}

QString TfLayers::CellText(int aRow, int aColumn) const {
  const QTableWidgetItem* item = sgLayers->item(aRow - 1, aColumn);
  return item != nullptr ? item->text() : QString();
}

// Qt reports only a change of the current cell. After a refill the wanted cell may already be
// current, for example when the grid moved there while fIntro was held, so CellSelected is then
// called directly to update the row, buttons and editor.
void TfLayers::SelectCell(int aRow, int aColumn) {
  if (aRow < 1 || aRow > sgLayers->rowCount()) return;
  if (sgLayers->currentRow() == aRow - 1 && sgLayers->currentColumn() == aColumn)
    CellSelected(aRow, aColumn);
  else
    sgLayers->setCurrentCell(aRow - 1, aColumn);
}

// The first layer keeps its place: it can be neither moved nor deleted, and row 2 cannot move up
// past it. With three layers, row 1 allows nothing, row 2 down and delete, row 3 up and delete.
void TfLayers::UpdateButtons() {
  const int last = sgLayers->rowCount();
  const int r = aRowSel;
  SBUp->setEnabled(r > 2);
  SBDown->setEnabled(r >= 2 && r < last);
  butDelete->setEnabled(r >= 2);
}

void TfLayers::HideEditors() {
  cbData->hide();
  spinFloat->hide();
}

// visualRect is in viewport coordinates and both editors are children of the viewport, so no
// mapping is needed. The editor is shown before it is given the focus, as a hidden widget cannot
// take it.
void TfLayers::PlaceEditor(QWidget* aEditor, int aRow, int aColumn) {
  // One pixel inside the cell, one pixel larger.
  const QRect cell = sgLayers->visualRect(sgLayers->model()->index(aRow - 1, aColumn));
  aEditor->setGeometry(cell.left() + 1, cell.top() + 1, cell.width() + 1, cell.height() + 1);
  aEditor->show();
  aEditor->raise();
  aEditor->setFocus();
}

// Records the selection and lays the matching editor over the cell. aRowSel follows any column,
// but aColSel only the text columns, so it still names the last of those after a click on a colour
// or flag.
void TfLayers::CellSelected(int aRow, int aColumn) {
  if (fIntro || fLabel == nullptr || aRow < 1) return;
  aRowSel = aRow;
  UpdateButtons();
  if (aColumn > colPen) return;  // colours and flags take no focus
  aColSel = aColumn;
  HideEditors();
  // Loading the editor must not count as editing. A height of 1.2345 is shown as "1.23"; without
  // the guard, just selecting the cell would store 1.23 in the layer.
  fIntro = true;
  if (aColumn == colFont) {
    cbData->clear();
    if (fLabel->OnGetFontListEvent) {
      TStrings fonts;
      Guarded(Host(), [&] { fLabel->OnGetFontListEvent(fLabel, fonts); });
      for (const std::string& f : fonts) cbData->addItem(Q(f));
    } else {
      cbData->addItems(QFontDatabase::families());
    }
    // A font missing from the list gives index -1, an empty choice. The focus-out handling tests
    // for that and leaves the layer's font name alone.
    cbData->setCurrentIndex(cbData->findText(CellText(aRow, aColumn)));
    PlaceEditor(cbData, aRow, aColumn);
  } else if (aColumn == colHeight || aColumn == colPen) {
    spinFloat->SetIncrement(aColumn == colHeight ? 0.5L : 0.1L);
    spinFloat->setText(CellText(aRow, aColumn));
    PlaceEditor(spinFloat, aRow, aColumn);
  }
  fIntro = false;
}

// Receives changes from all columns but handles the name only; the texts that other slots write
// into font, number and flag cells end at this test.
void TfLayers::NameEdited(int aRow, int aColumn) {
  if (fIntro || aColumn != colName) return;
  TPNDLayer* layer = aRow >= 1 && aRow <= fLabel->LayersCount() ? &fLabel->LayerAt(aRow - 1) : nullptr;
  if (layer == nullptr) return;
  Guarded(Host(), [&] { layer->SetName(S(CellText(aRow, aColumn))); });
  // The cell shows the name the layer kept (an empty one is refused).
  if (CellText(aRow, aColumn) != Q(layer->Name())) {
    // Putting the kept name back raises cellChanged again; fIntro stops it from re-entering this
    // method.
    fIntro = true;
    sgLayers->item(aRow - 1, aColumn)->setText(Q(layer->Name()));
    fIntro = false;
  }
}

// Reached in two ways: from a choice in the list and from eventFilter when the box loses the
// focus. An empty text means nothing was chosen.
void TfLayers::FontChosen(const QString& aFont) {
  TPNDLayer* layer = SelectedLayer();
  if (fIntro || layer == nullptr || aFont.isEmpty()) return;
  sgLayers->item(aRowSel - 1, colFont)->setText(aFont);
  layer->SetFontName(S(aFont));
  cbData->hide();
  sgLayers->setFocus();
}

// Runs on each change of the text, so the layer follows the typing without a separate
// confirmation. The cell takes the editor's text as typed, not reformatted to two decimals.
void TfLayers::SpinChanged() {
  TPNDLayer* layer = SelectedLayer();
  if (fIntro || layer == nullptr || (aColSel != colHeight && aColSel != colPen)) return;
  sgLayers->item(aRowSel - 1, aColSel)->setText(spinFloat->text());
  Guarded(Host(), [&] {
    const float v = static_cast<float>(spinFloat->Value());
    if (aColSel == colHeight)
      layer->SetFontHeight(v);
    else
      layer->SetPenWidth(v);
  });
}

void TfLayers::DoubleClickCell(int aRow, int aColumn) {
  if (fLabel == nullptr || aRow < 1 || aRow > fLabel->LayersCount()) return;
  TPNDLayer& layer = fLabel->LayerAt(aRow - 1);
  auto setCell = [&](int aCol, const QString& aText) {
    fIntro = true;
    sgLayers->item(aRow - 1, aCol)->setText(aText);
    fIntro = false;
  };
  switch (aColumn) {
    case colBack:
    case colColor: {
      HideEditors();
      const TAlphaColor current = aColumn == colBack ? layer.BackColor() : layer.Color();
      std::optional<TAlphaColor> chosen;
      // chosen stays empty on cancel, and also if the picker fails before returning, so in both
      // cases the method leaves without touching the layer or the cell.
      Guarded(Host(), [&] { chosen = PickColor(current); });
      if (!chosen) return;
      // Only the layer's colour: its items keep theirs until the layer's values are applied.
      if (aColumn == colBack)
        layer.SetBackColor(*chosen);
      else
        layer.SetColor(*chosen);
      setCell(aColumn, QString::number(*chosen));
      sgLayers->viewport()->update();
      break;
    }
    case colActive:
      // SetActiveLayer takes the row counted from 1, while ActiveLayerIndex, compared in FillRow,
      // counts from 0. If it refuses, the marks stay as they were.
      if (!fLabel->SetActiveLayer(static_cast<int16_t>(aRow))) break;
      fIntro = true;
      // One layer is active at a time, so the whole column is rewritten: "1" in this row and "0"
      // in the others, which clears the former mark.
      for (int r = 1; r <= sgLayers->rowCount(); ++r) sgLayers->item(r - 1, colActive)->setText(r == aRow ? "1" : "0");
      fIntro = false;
      break;
    case colView:
    case colPrint:
    case colSelect:
    case colExport: {
      // The table runs parallel to the columns from colView on: colView gives index 0, lopVisible,
      // and colExport index 3, lopExport. A new flag column needs its entry at the same position.
      const Op flag = kFlagColumns[static_cast<size_t>(aColumn - colView)];
      TQZLayerOpts o = layer.Options();
      if (o.Contains(flag))
        o.Exclude(flag);
      else
        o.Include(flag);
      Guarded(Host(), [&] { layer.SetOptions(o); });
      // Reads the options back from the layer instead of using the wanted value, so the box shows
      // what the layer really holds if the change was not taken.
      setCell(aColumn, layer.Options().Contains(flag) ? "1" : "0");
      break;
    }
    default:
      HideEditors();
      break;
  }
}

void TfLayers::AddLayer() {
  if (fLabel == nullptr) return;
  Guarded(Host(), [&] { fLabel->AddLayer(); });
  FillRows();
  SelectCell(fLabel->LayersCount(), colName);
  sgLayers->setFocus();
}

// Removes the selected layer after a confirmation. Rows below 2, the first layer or no selection
// at all, get an error message instead of the question.
void TfLayers::DeleteLayer() {
  if (fLabel == nullptr) return;
  if (aRowSel < 2) {
    Host().MessageBox(THostMessageKind::Error, windowTitle().trimmed().toStdString(),
                      TPNDMsg::GetErrorValue("DelDefLayer"), THostButtons::Ok);
    return;
  }
  if (Host().MessageBox(THostMessageKind::Confirmation, windowTitle().trimmed().toStdString(),
                        TPNDMsg::GetDialogsValue("DelLayer"), THostButtons::YesNo) != THostAnswer::Yes)
    return;
  // A refused deletion leaves grid and selection untouched; after a successful one the last layer
  // becomes the selected one.
  if (!fLabel->DeleteLayer(static_cast<int16_t>(aRowSel))) return;
  FillRows();
  SelectCell(fLabel->LayersCount(), colName);
}

// Exchanges the layer with the one above, then selects the row it moved to: from row 3 the
// selection goes to row 2, so repeated clicks carry the same layer on.
void TfLayers::MoveUp() {
  if (fLabel == nullptr || aRowSel < 2 || !fLabel->ExchangeLayers(aRowSel, aRowSel - 1)) return;
  const int row = aRowSel - 1;
  FillRows();
  // Returns to the text column last used, which also reopens its editor; a negative aColSel
  // becomes column 0.
  SelectCell(row, std::max(aColSel, 0));
}

// UpdateButtons disables the button on the last row, so for a click there is a row below to
// exchange with.
void TfLayers::MoveDown() {
  if (fLabel == nullptr || aRowSel < 2 || !fLabel->ExchangeLayers(aRowSel, aRowSel + 1)) return;
  const int row = aRowSel + 1;
  FillRows();
  SelectCell(row, std::max(aColSel, 0));
}

// A right click selects the row under it first, because the menu's slots act on the selected
// layer. Below the last row rowAt gives -1, and the menu then serves the layer already selected.
void TfLayers::ShowMenu(const QPoint& aPos) {
  const int row = sgLayers->rowAt(aPos.y());
  if (row >= 0) SelectCell(row + 1, sgLayers->currentColumn() >= 0 ? sgLayers->currentColumn() : colName);
  const TPNDLayer* layer = SelectedLayer();
  if (layer == nullptr) return;
  // The ticks are set from the layer at each opening, since a checkable entry otherwise keeps its
  // state from the layer it was last used on.
  menuPrintBackImage->setChecked(layer->Options().Contains(Op::lopPrintBack));
  menuExportBackImage->setChecked(layer->Options().Contains(Op::lopExportBack));
  PopLayer->exec(sgLayers->viewport()->mapToGlobal(aPos));
}

void TfLayers::ApplyValues() {
  if (TPNDLayer* layer = SelectedLayer()) Guarded(Host(), [&] { layer->SetValues(); });
}

void TfLayers::BackImage() {
  TPNDLayer* layer = SelectedLayer();
  if (layer == nullptr) return;
  const std::optional<std::string> file = Host().OpenFileDialog(
      TPNDMsg::GetDialogsValue("BackImage"), fLabel->OpenImgFolder,
      {{"All (*.png;*.jpg;*.jpeg;*.gif)", {"*.png", "*.jpg", "*.jpeg", "*.gif"}},
       {"Portable Network Graphics (*.png)", {"*.png"}},
       {"JPEG Image File (*.jpg)", {"*.jpg"}},
       {"JPEG Image File (*.jpeg)", {"*.jpeg"}},
       {"GIF Image File (*.gif)", {"*.gif"}}});
  if (!file) return;
  Guarded(Host(), [&] {
    // A layer shows a picture or a map, never both: the picture replaces a map.
    TQZLayerOpts o = layer->Options();
    o.Exclude(Op::lopMap);
    o.Include(Op::lopImage);
    // The picture comes before the options: if setting it throws, SetOptions is not reached and
    // the layer keeps its former flags.
    layer->SetBaclImage(*file);
    layer->SetOptions(o);
  });
}

void TfLayers::BackMap() {
  TPNDLayer* layer = SelectedLayer();
  if (layer == nullptr) return;
  Guarded(Host(), [&] { ChooseLayerBackMap(*fLabel, *layer); });
}

void TfLayers::BackMargins() {
  TPNDLayer* layer = SelectedLayer();
  if (layer == nullptr) return;
  std::optional<std::array<float, 4>> margins;
  // Stays empty on cancel or when the dialog fails, and the layer's margins are then not touched.
  Guarded(Host(), [&] { margins = AskMargins(aRowSel); });
  if (!margins) return;
  // In the order top, left, bottom, right (named copies: clang 14 cannot capture structured
  // bindings in a lambda).
  const float top = (*margins)[0], left = (*margins)[1], bottom = (*margins)[2], right = (*margins)[3];
  Guarded(Host(), [&] {
    layer->SetImgMarLeft(left);
    layer->SetImgMarRight(right);
    layer->SetImgMarBottom(bottom);
    layer->SetImgMarTop(top);
  });
}

// Watches the grid's viewport for double clicks and the two cell editors for loss of focus; other
// events go on to the base class.
bool TfLayers::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == sgLayers->viewport() && aEvent->type() == QEvent::MouseButtonDblClick) {
    const QModelIndex index = sgLayers->indexAt(static_cast<QMouseEvent*>(aEvent)->position().toPoint());
    if (index.isValid()) DoubleClickCell(index.row() + 1, index.column());
    // Consumes the double click in the columns after the name. In the name column it passes
    // through, so the grid can open its own text editor.
    return index.isValid() && index.column() > colName;
  }
  if (aEvent->type() == QEvent::FocusOut && (aWatched == spinFloat || aWatched == cbData)) {
    // Leaving an editor hides it and gives the grid its focus back.
    if (aWatched == cbData && cbData->view()->isVisible()) return QDialog::eventFilter(aWatched, aEvent);
    // Leaving the box applies the font it shows, even if no entry was activated. While its list is
    // open the box has lost the focus without being left, hence the earlier return.
    if (aWatched == cbData && cbData->currentIndex() >= 0) FontChosen(cbData->currentText());
    static_cast<QWidget*>(aWatched)->hide();
    sgLayers->setFocus();
    sgLayers->viewport()->update();
  }
  // The event is passed on, not consumed, so the editor still does its own focus-out handling.
  return QDialog::eventFilter(aWatched, aEvent);
}

// Flips the flag from the layer's own options, not from the menu tick, which Qt has already
// toggled by the time the slot runs. aFlag is a TQZLayerOp passed as int.
void TfLayers::ToggleBackOption(int aFlag) {
  TPNDLayer* layer = SelectedLayer();
  if (layer == nullptr) return;
  const Op flag = static_cast<Op>(aFlag);
  TQZLayerOpts o = layer->Options();
  if (o.Contains(flag))
    o.Exclude(flag);
  else
    o.Include(flag);
  Guarded(Host(), [&] { layer->SetOptions(o); });
}

void TfLayers::TogglePrintBack() { ToggleBackOption(static_cast<int>(Op::lopPrintBack)); }
void TfLayers::ToggleExportBack() { ToggleBackOption(static_cast<int>(Op::lopExportBack)); }

}  // namespace pnd
