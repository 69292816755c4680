/*
 * Edits a label document on three pages: sheet layout with a live picture, printing with counters,
 * and data sources. Ini loads the controls, and WriteBack returns the layout, printing and data
 * choices when the caller asks for it. Counters, CSV data and JSON data take another path: they
 * are written to the document at once by their own buttons, so WriteBack leaves them out. fIntro
 * mutes the handlers while code fills controls, and fNeedSaveCounter remembers counter edits not
 * yet stored. Layout changes end in DrawSheet, whose pixel sizes also serve the mouse.
 */
#include "component/dialogs/labelling_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "component/dialogs/dialog_support.h"
#include "component/dialogs/json_data_dialog.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/dialogs/value_list_editors.h"
#include "component/host_ui.h"
#include "component/pondari_vcl.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/data_catalogue.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/message_catalogue.h"
#include "foundation/paper_table.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

constexpr int kPaintWidth = 290;
constexpr int kPaintHeight = 362;
// AddCounter refuses a further counter once the document has this many.
constexpr int kMaxCounters = 5;
// Picture lengths beyond this many pixels lie far outside the paint box whatever their sign; the
// bound keeps every sum of them inside int.
constexpr int64_t kPictureBound = 1000000;

constexpr QRgb kGrey = 0xFFA0A0A0;
constexpr QRgb kPaper = 0xFFFFFFFF;
// The fill of labels that come before the first one to print; those from it onwards get the next
// colour.
constexpr QRgb kBeforeFirst = 0xFFFFFFCC;
constexpr QRgb kFromFirst = 0xFFCCFFFF;

QString P(const char* aId) { return Q(TPNDMsg::GetPropValue(aId)); }
QString D(const char* aId) { return Q(TPNDMsg::GetDialogsValue(aId)); }
QString L(const char* aId) { return Q(TPNDMsg::GetListValue(aId)); }

// Rounds a length to whole pixels and holds it within the bound, in that order, so that the cast
// to int cannot overflow.
int PictureLength(long double aValue) {
  return static_cast<int>(std::clamp<int64_t>(Round(aValue), -kPictureBound, kPictureBound));
}

// Gives the catalogue id of a field type's name. Types without a case of their own are shown as
// strings.
const char* FieldTypeId(TQZLFieldType aType) {
  switch (aType) {
    case TQZLFieldType::ftBool: return "Boolean";
    case TQZLFieldType::ftInt: return "Integer";
    case TQZLFieldType::ftInt64: return "Int64";
    case TQZLFieldType::ftFloat: return "Float";
    case TQZLFieldType::ftBase64: return "Img64";
    case TQZLFieldType::ftBlobImg: return "ImgBlob";
    default: return "String";
  }
}

QGroupBox* Group(QWidget* aParent, const char* aName) {
  auto* group = new QGroupBox(aParent);
  group->setObjectName(aName);
  return group;
}

QCheckBox* NamedCheck(QWidget* aParent, const char* aName) {
  auto* box = new QCheckBox(aParent);
  box->setObjectName(aName);
  return box;
}

// Two labelled edits side by side in a group: "label edit label edit".
void PairInGroup(QGroupBox* aGroup, QLabel* aFirst, QWidget* aFirstEdit, QLabel* aSecond, QWidget* aSecondEdit) {
  auto* grid = new QGridLayout(aGroup);
  grid->addWidget(aFirst, 0, 0);
  grid->addWidget(aFirstEdit, 0, 1);
  grid->addWidget(aSecond, 1, 0);
  grid->addWidget(aSecondEdit, 1, 1);
}

}  // namespace

// ---- TSheetPaintBox ----------------------------------------------------------------------------

TSheetPaintBox::TSheetPaintBox(TfLabelling& aOwner, QWidget* aParent) : QWidget(aParent), fOwner(aOwner) {
  setObjectName("paintLab");
  setFixedSize(kPaintWidth, kPaintHeight);
  // Without tracking, Qt sends move events only while a button is held, and the cursor would not
  // change on mere hovering.
  setMouseTracking(true);
}

void TSheetPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The picture is ready-made: DrawSheet paints it into the owner's image and then asks for this
  // repaint. Painting here therefore costs one copy, however many labels there are.
  painter.drawImage(0, 0, fOwner.SheetBitmap());
}

void TSheetPaintBox::mouseMoveEvent(QMouseEvent* aEvent) {
  const QPoint p = aEvent->position().toPoint();
  setCursor(fOwner.OverLabels(p.x(), p.y()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TSheetPaintBox::mousePressEvent(QMouseEvent* aEvent) {
  const QPoint p = aEvent->position().toPoint();
  // Nothing is repainted from here. The owner sets the first row and column, and the change of
  // those edits leads to a new picture.
  fOwner.PickFirstLabel(p.x(), p.y());
}

// ---- TfLabelling -------------------------------------------------------------------------------

template <typename Action>
void TfLabelling::Guard(Action&& aAction) {
  Guarded(fHost, std::forward<Action>(aAction));
}

// Creates the three pages and connects the signals last, so that the limits and values set during
// construction start no handler. Texts are left out; SetTexts fills them in on each Ini.
TfLabelling::TfLabelling(IHostUI& aHost, QWidget* aParent) : QDialog(aParent), fHost(aHost) {
  setObjectName("TfLabelling");
  resize(536, 481);
  PageLab = new QTabWidget(this);
  PageLab->setObjectName("PageLab");
  OkCancelButtons(this, butOK, butCancel);
  cbContinousPaper = NamedCheck(this, "cbContinousPaper");

  // Dimensions
  auto* dims = new QWidget(PageLab);
  dims->setObjectName("TabDimension");
  labName = NamedLabel(dims, "labName");
  edName = NamedEdit(dims, "edName");
  grLabelSize = Group(dims, "grLabelSize");
  seWidth = NamedSpin(grLabelSize, "seWidth", 2, 0.5L);
  seHeight = NamedSpin(grLabelSize, "seHeight", 2, 0.5L);
  grSeparation = Group(dims, "grSeparation");
  seGapX = NamedSpin(grSeparation, "seGapX", 2, 0.5L);
  seGapY = NamedSpin(grSeparation, "seGapY", 2, 0.5L);
  grMargins = Group(dims, "grMargins");
  seMargLeft = NamedSpin(grMargins, "seMargLeft", 2, 0.5L);
  seMargTop = NamedSpin(grMargins, "seMargTop", 2, 0.5L);
  // Margins may be negative, down to -10, which moves the first label beyond the edge of the
  // paper; DrawSheet copes with such positions.
  for (TPNDSpinEditFloat* margin : {seMargLeft, seMargTop}) {
    margin->SetMinValue(-10);
    margin->SetMaxValue(100);
  }
  grDisposition = Group(dims, "grDisposition");
  seRows = NamedSpin(grDisposition, "seRows", 0, 1);
  seColumns = NamedSpin(grDisposition, "seColumns", 0, 1);
  for (TPNDSpinEditFloat* count : {seRows, seColumns}) {
    count->SetMinValue(1);
    count->SetMaxValue(200);
  }
  cbPapers = NamedCombo(dims, "cbPapers");
  grPaperSize = Group(dims, "grPaperSize");
  sePaperWidth = NamedSpin(grPaperSize, "sePaperWidth", 2, 0.5L);
  sePaperHeight = NamedSpin(grPaperSize, "sePaperHeight", 2, 0.5L);
  RaBuVer = NamedRadio(dims, "RaBuVer");
  RaBuHor = NamedRadio(dims, "RaBuHor");
  paintLab = new TSheetPaintBox(*this, dims);
  // Leaves a border of 4 pixels on each side of the picture, so the sheet has at most 282 by 354
  // pixels. DrawSheet adds the 4 again when it places the sheet.
  avWidth = kPaintWidth - 8;
  avHeight = kPaintHeight - 8;
  fBmp = QImage(kPaintWidth, kPaintHeight, QImage::Format_ARGB32_Premultiplied);
  fBmp.fill(kGrey);

  PairInGroup(grLabelSize, NamedLabel(grLabelSize, "labWidth"), seWidth, NamedLabel(grLabelSize, "labHeight"), seHeight);
  PairInGroup(grSeparation, NamedLabel(grSeparation, "labGapX"), seGapX, NamedLabel(grSeparation, "labGapY"), seGapY);
  PairInGroup(grMargins, NamedLabel(grMargins, "labMargLeft"), seMargLeft, NamedLabel(grMargins, "labMargTop"),
              seMargTop);
  PairInGroup(grDisposition, NamedLabel(grDisposition, "labRows"), seRows, NamedLabel(grDisposition, "labColumns"),
              seColumns);
  PairInGroup(grPaperSize, NamedLabel(grPaperSize, "labPaperWidth"), sePaperWidth,
              NamedLabel(grPaperSize, "labPaperHeight"), sePaperHeight);
  auto* left = new QVBoxLayout;
  left->addWidget(labName);
  left->addWidget(edName);
  for (QWidget* w : {static_cast<QWidget*>(grLabelSize), static_cast<QWidget*>(grSeparation),
                     static_cast<QWidget*>(grMargins), static_cast<QWidget*>(grDisposition),
                     static_cast<QWidget*>(cbPapers), static_cast<QWidget*>(grPaperSize)})
    left->addWidget(w);
  auto* orientation = new QHBoxLayout;
  orientation->addWidget(RaBuVer);
  orientation->addWidget(RaBuHor);
  left->addLayout(orientation);
  auto* dimsLayout = new QHBoxLayout(dims);
  dimsLayout->addLayout(left);
  dimsLayout->addWidget(paintLab, 0, Qt::AlignTop);
  PageLab->addTab(dims, QString());

  // Printing
  auto* printing = new QWidget(PageLab);
  printing->setObjectName("TabPrinting");
  grFirstLabel = Group(printing, "grFirstLabel");
  edFirstRow = NamedSpin(grFirstLabel, "edFirstRow", 0, 1);
  edFirstCol = NamedSpin(grFirstLabel, "edFirstCol", 0, 1);
  PairInGroup(grFirstLabel, NamedLabel(grFirstLabel, "labFirstRow"), edFirstRow,
              NamedLabel(grFirstLabel, "labFirstCol"), edFirstCol);
  grNumLabs = Group(printing, "grNumLabs");
  edNumLabs = NamedSpin(grNumLabs, "edNumLabs", 0, 1);
  edRepetition = NamedSpin(grNumLabs, "edRepetition", 0, 1);
  PairInGroup(grNumLabs, NamedLabel(grNumLabs, "labNumLabs"), edNumLabs, NamedLabel(grNumLabs, "labRepetition"),
              edRepetition);
  grCounters = Group(printing, "grCounters");
  ListBoxCounters = new QListWidget(grCounters);
  ListBoxCounters->setObjectName("ListBoxCounters");
  ListBoxCounters->setFocusPolicy(Qt::ClickFocus);
  EdCounterName = NamedEdit(grCounters, "EdCounterName");
  seCounterStep = NamedSpin(grCounters, "seCounterStep", 0, 1);
  seNumFrom = NamedSpin(grCounters, "seNumFrom", 0, 1);
  seNumTo = NamedSpin(grCounters, "seNumTo", 0, 1);
  edTextBefore = NamedEdit(grCounters, "edTextBefore");
  edTextAfter = NamedEdit(grCounters, "edTextAfter");
  edFormat = NamedEdit(grCounters, "edFormat");
  butAddCounter = NamedButton(grCounters, "butAddCounter");
  butSaveCounter = NamedButton(grCounters, "butSaveCounter");
  butDeleteCounter = NamedButton(grCounters, "butDeleteCounter");
  auto* counters = new QGridLayout(grCounters);
  // The list spans seven rows, one for each of the label and edit pairs set beside it by the loop
  // below.
  counters->addWidget(ListBoxCounters, 0, 0, 7, 1);
  // The two arrays run in parallel: a label and its edit must have the same index.
  const char* counterLabels[] = {"labCounterName", "labStep",      "labFromNumber", "labToNumber",
                                 "labTextBefore",  "labTextAfter", "labFormat"};
  QWidget* counterEdits[] = {EdCounterName, seCounterStep, seNumFrom, seNumTo, edTextBefore, edTextAfter, edFormat};
  for (int i = 0; i < 7; ++i) {
    counters->addWidget(NamedLabel(grCounters, counterLabels[i]), i, 1);
    counters->addWidget(counterEdits[i], i, 2);
  }
  auto* counterButtons = new QHBoxLayout;
  counterButtons->addWidget(butAddCounter);
  counterButtons->addWidget(butSaveCounter);
  counterButtons->addWidget(butDeleteCounter);
  counters->addLayout(counterButtons, 7, 0, 1, 3);
  auto* printingLayout = new QGridLayout(printing);
  printingLayout->addWidget(grFirstLabel, 0, 0);
  printingLayout->addWidget(grNumLabs, 0, 1);
  printingLayout->addWidget(grCounters, 1, 0, 1, 2);
  PageLab->addTab(printing, QString());

  // Data
  auto* dataPage = new QWidget(PageLab);
  dataPage->setObjectName("TabData");
  cbData = NamedCombo(dataPage, "cbData");
  // Being editable, the box can show a source name that is not in its list. For this reason the
  // rest of the code reads its text and not its index.
  cbData->setEditable(true);
  cbFieldRepeat = NamedCombo(dataPage, "cbFieldRepeat");
  cbFieldRepeat->setEditable(true);
  butJson = NamedButton(dataPage, "butJson", "{JSON}");
  ckLinkData = NamedCheck(dataPage, "ckLinkData");
  ckSaveJson = NamedCheck(dataPage, "ckSaveJson");
  butEdCsvFile = NamedEdit(dataPage, "butEdCsvFile");
  QAction* fileButton = butEdCsvFile->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  fileButton->setObjectName("butEdCsvFileButton");
  cbSeparator = NamedCombo(dataPage, "cbSeparator");
  cbQuotes = NamedCombo(dataPage, "cbQuotes");
  ckHeader = NamedCheck(dataPage, "ckHeader");
  ckHeader->setText("Header");
  butCheckCsv = NamedButton(dataPage, "butCheckCsv");
  sgFields = new QTableWidget(0, 2, dataPage);
  sgFields->setObjectName("sgFields");
  sgFields->horizontalHeader()->hide();
  sgFields->verticalHeader()->hide();
  sgFields->setColumnWidth(0, 220);
  sgFields->setColumnWidth(1, 140);
  sgFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgFields->setSelectionMode(QAbstractItemView::SingleSelection);
  // The chooser is a child of the table's viewport, because visualItemRect gives cell positions in
  // viewport coordinates. With another parent it would appear beside its cell.
  cbFieldTypes = NamedCombo(sgFields->viewport(), "cbFieldTypes");
  // Rows are made as high as the chooser wants to be, so that it fits over a cell.
  sgFields->verticalHeader()->setDefaultSectionSize(cbFieldTypes->sizeHint().height());
  cbFieldTypes->hide();
  cbFieldTypes->installEventFilter(this);
  butListVal = NamedButton(dataPage, "butListVal");
  butAskList = NamedButton(dataPage, "butAskList");
  auto* dataLayout = new QGridLayout(dataPage);
  dataLayout->addWidget(NamedLabel(dataPage, "labDataSource"), 0, 0);
  dataLayout->addWidget(cbData, 0, 1);
  dataLayout->addWidget(butJson, 0, 2);
  dataLayout->addWidget(NamedLabel(dataPage, "labFieldRepeat"), 1, 0);
  dataLayout->addWidget(cbFieldRepeat, 1, 1);
  dataLayout->addWidget(ckLinkData, 2, 0);
  dataLayout->addWidget(ckSaveJson, 2, 1);
  dataLayout->addWidget(NamedLabel(dataPage, "labFileCsv"), 3, 0);
  dataLayout->addWidget(butEdCsvFile, 3, 1, 1, 2);
  dataLayout->addWidget(NamedLabel(dataPage, "labSeparator"), 4, 0);
  dataLayout->addWidget(cbSeparator, 4, 1);
  dataLayout->addWidget(NamedLabel(dataPage, "labQuotes"), 5, 0);
  dataLayout->addWidget(cbQuotes, 5, 1);
  dataLayout->addWidget(ckHeader, 6, 0);
  dataLayout->addWidget(butCheckCsv, 6, 1);
  dataLayout->addWidget(NamedLabel(dataPage, "labFieldList"), 7, 0);
  dataLayout->addWidget(sgFields, 8, 0, 1, 3);
  dataLayout->addWidget(butListVal, 9, 0);
  dataLayout->addWidget(butAskList, 9, 1);
  PageLab->addTab(dataPage, QString());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageLab, 1);
  layout->addLayout(ButtonRow({cbContinousPaper}, {butOK, butCancel}));

  // Handlers: every one does nothing while the dialog fills its own controls.
  const auto when = [this](auto aAction) {
    // fIntro is read when the signal arrives, not when it is connected. The action is captured by
    // value, since the handler outlives this call.
    return [this, aAction] {
      if (!fIntro) Guard(aAction);
    };
  };
  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The box for continuous paper belongs to the first page alone, though it stands in the button
  // row. A change of page is also a moment to ask about counter edits that are not stored yet.
  connect(PageLab, &QTabWidget::currentChanged, this, [this](int aPage) {
    cbContinousPaper->setVisible(aPage == 0);
    if (!fIntro) Guard([this] { CheckPendingCounter(); });
  });
  // Uses clicked and not toggled, because setChecked in Ini emits toggled but not clicked.
  connect(cbContinousPaper, &QCheckBox::clicked, this, when([this] { ContinousPaperClick(); }));
  connect(cbPapers, &QComboBox::currentIndexChanged, this, when([this] { PaperChange(); }));
  // Both buttons emit toggled on a change; only the one switched on acts, or the sizes would be
  // swapped twice and end as they were.
  connect(RaBuVer, &QRadioButton::toggled, this, [this](bool aOn) {
    if (aOn && !fIntro) Guard([this] { OrientationChange(); });
  });
  connect(RaBuHor, &QRadioButton::toggled, this, [this](bool aOn) {
    if (aOn && !fIntro) Guard([this] { OrientationChange(); });
  });
  connect(seWidth, &QLineEdit::textChanged, this, when([this] { LabelSizeChange(true); }));
  connect(seHeight, &QLineEdit::textChanged, this, when([this] { LabelSizeChange(false); }));
  connect(sePaperWidth, &QLineEdit::textChanged, this, when([this] { PaperSizeChange(true); }));
  connect(sePaperHeight, &QLineEdit::textChanged, this, when([this] { PaperSizeChange(false); }));
  for (TPNDSpinEditFloat* e : {seRows, seColumns, seGapX, seGapY, seMargLeft, seMargTop, edFirstRow, edFirstCol})
    connect(e, &QLineEdit::textChanged, this, when([this] { DispositionChange(); }));
  connect(ListBoxCounters, &QListWidget::currentRowChanged, this, when([this] { CounterChosen(); }));
  for (QLineEdit* e : {EdCounterName, static_cast<QLineEdit*>(seCounterStep), static_cast<QLineEdit*>(seNumFrom),
                       static_cast<QLineEdit*>(seNumTo), edTextBefore, edTextAfter, edFormat})
    connect(e, &QLineEdit::textChanged, this, when([this] { CounterEdited(); }));
  // The push buttons need no test of fIntro: clicked comes from the user and not from filling
  // controls.
  connect(butAddCounter, &QPushButton::clicked, this, [this] { Guard([this] { AddCounter(); }); });
  connect(butSaveCounter, &QPushButton::clicked, this, [this] { Guard([this] { SaveCounter(false); }); });
  connect(butDeleteCounter, &QPushButton::clicked, this, [this] { Guard([this] { DeleteCounter(); }); });
  connect(cbData, &QComboBox::currentTextChanged, this, when([this] { DataChange(); }));
  connect(fileButton, &QAction::triggered, this, [this] { Guard([this] { ChooseCsvFile(); }); });
  connect(butCheckCsv, &QPushButton::clicked, this, [this] { Guard([this] { CheckCsv(); }); });
  connect(sgFields, &QTableWidget::cellClicked, this,
          [this](int aRow, int aColumn) { Guard([&] { FieldCellChosen(aRow, aColumn); }); });
  // Uses activated, which comes only from a choice by the user. Setting the index in
  // FieldCellChosen therefore does not write a type to the document.
  connect(cbFieldTypes, &QComboBox::activated, this, [this](int aIndex) { Guard([&] { FieldTypeChosen(aIndex); }); });
  connect(butJson, &QPushButton::clicked, this, [this] { Guard([this] { EditJson(); }); });
  connect(butListVal, &QPushButton::clicked, this, [this] { Guard([this] { EditLists(); }); });
  connect(butAskList, &QPushButton::clicked, this, [this] { Guard([this] { EditQuestions(); }); });
}

void TfLabelling::SetTexts() {
  setWindowTitle("    " + P("Label"));
  PageLab->setTabText(0, P("Dimensions"));
  PageLab->setTabText(1, P("Printing"));
  PageLab->setTabText(2, P("Data"));
  butOK->setText(D("Ok"));
  butCancel->setText(D("Cancel"));
  cbContinousPaper->setText(P("ContinousPaper"));
  labName->setText(P("LabelName"));
  grLabelSize->setTitle(P("LabelSize"));
  grSeparation->setTitle(P("LabelSeparation"));
  grMargins->setTitle(P("LabelMargins"));
  grDisposition->setTitle(P("LabelDisposition"));
  grPaperSize->setTitle(P("PaperSize"));
  // Most captions have no member of their own and are found by object name. A name that is not
  // found is skipped without a message, so a renamed label would simply stay blank.
  const auto label = [this](const char* aName, const QString& aText) {
    if (auto* l = findChild<QLabel*>(aName)) l->setText(aText);
  };
  for (const char* n : {"labWidth", "labPaperWidth"}) label(n, P("Width"));
  for (const char* n : {"labHeight", "labPaperHeight"}) label(n, P("Height"));
  label("labGapX", P("Horizontal"));
  label("labGapY", P("Vertical"));
  label("labMargLeft", P("Left"));
  label("labMargTop", P("Top"));
  for (const char* n : {"labRows", "labFirstRow"}) label(n, P("Rows"));
  for (const char* n : {"labColumns", "labFirstCol"}) label(n, P("Columns"));
  RaBuVer->setText(P("Vertical"));
  RaBuHor->setText(P("Horizontal"));
  grFirstLabel->setTitle(P("FirstLabel"));
  grNumLabs->setTitle(P("NumLabsToPrint"));
  label("labNumLabs", P("NumLabs"));
  grCounters->setTitle(P("Counters"));
  label("labCounterName", P("Name"));
  label("labStep", P("Step"));
  label("labFromNumber", P("FromNumber"));
  label("labToNumber", P("ToNumber"));
  label("labTextBefore", P("TextBefore"));
  label("labTextAfter", P("TextAfter"));
  label("labFormat", P("Format"));
  butAddCounter->setText(D("Add"));
  butSaveCounter->setText(D("Save"));
  butDeleteCounter->setText(D("Delete"));
  label("labDataSource", P("DataSource"));
  label("labFieldRepeat", P("FieldRepeat"));
  ckLinkData->setText(P("LinkData"));
  ckSaveJson->setText(P("SaveJson"));
  label("labFileCsv", D("FileCsv"));
  label("labSeparator", D("Separator"));
  label("labQuotes", D("Quotes"));
  butCheckCsv->setText(D("CheckCsv"));
  label("labFieldList", D("FieldList"));
  // The order of the entries is part of the data: Ini and CheckCsv turn the index into the
  // enumeration value by adding or taking 1. Clearing first keeps a second Ini from doubling the
  // entries.
  cbSeparator->clear();
  for (const char* id : {"Semicolon", "Comma", "Tabulator", "Space"}) cbSeparator->addItem(L(id));
  // Here index and enumeration value are equal, so entries must not be reordered.
  cbQuotes->clear();
  for (const char* id : {"None", "Quotes", "DoubleQuotes"}) cbQuotes->addItem(L(id));
  // FieldTypeChosen casts the index straight to TQZLFieldType, so this order must follow that
  // type.
  cbFieldTypes->clear();
  for (const char* id : {"String", "Boolean", "Integer", "Int64", "Float"}) cbFieldTypes->addItem(L(id));
  butListVal->setText(D("ValList"));
  butAskList->setText(D("AskList"));
}

// Keeps a pointer to aLabel that the handlers use until the dialog closes, so the document must
// outlive that time. Handlers are muted throughout, and the picture is drawn once at the end.
void TfLabelling::Ini(TPondariVCL& aLabel) {
  fLabel = &aLabel;
  fIntro = true;
  fNeedSaveCounter = false;
  // Must come before the values, because it fills the separator and quote lists whose indexes are
  // set further down.
  SetTexts();
  const TPNDMeasure& m = aLabel.Measure();
  const TPNDBasePrintInfo& info = aLabel.PrintInfo();
  const TPNDData& data = aLabel.Data();
  edName->setText(Q(m.LabelName()));
  seWidth->SetValue(m.Width());
  seHeight->SetValue(m.Height());
  seGapX->SetValue(m.GapColumns());
  seGapY->SetValue(m.GapRows());
  seMargLeft->SetValue(m.MarginLeft());
  seMargTop->SetValue(m.MarginTop());
  seRows->SetAsInteger(m.Rows());
  seColumns->SetAsInteger(m.Columns());
  sePaperWidth->SetValue(m.PaperWidth());
  sePaperHeight->SetValue(m.PaperHeight());
  cbContinousPaper->setChecked(m.ContinousPaper());
  edNumLabs->SetAsInteger(info.NumLabs());
  // The limits are set by hand, since DispositionChange, which normally does so, is muted. They
  // come before the values, so that the values meet the limits of this document.
  edFirstRow->SetMaxValue(m.Rows());
  edFirstCol->SetMaxValue(m.Columns());
  edFirstRow->SetAsInteger(info.FirstRow());
  edFirstCol->SetAsInteger(info.FirstCol());
  edRepetition->SetAsInteger(info.Repetition());
  (info.Orientation() == TPrinterOrientation::poLandscape ? RaBuHor : RaBuVer)->setChecked(true);
  ckLinkData->setChecked(data.LinkData());
  ckSaveJson->setChecked(data.SaveJson());
  butEdCsvFile->setText(Q(data.CsvFileName()));
  // Value 1 selects entry 0, the semicolon. Value 0 gives -1, which leaves the box without a
  // selection, and CheckCsv turns that back into 0.
  cbSeparator->setCurrentIndex(static_cast<int>(data.CsvSep()) - 1);
  cbQuotes->setCurrentIndex(static_cast<int>(data.CsvQuote()));
  ckHeader->setChecked(data.CsvHeader());
  FillPapers(*cbPapers, m.PaperName());
  EnablePaperSize(cbPapers->currentIndex(), *sePaperWidth, *sePaperHeight);
  FillCounters();
  FillData();
  // Only the state of the controls is adapted. ContinousPaperClick would also overwrite the
  // document's gaps, margins and sizes.
  if (m.ContinousPaper()) ApplyContinousPaper(true);
  fIntro = false;
  DrawSheet();
}

// ---- Sheet ------------------------------------------------------------------------------------

void TfLabelling::PaperChange() {
  // Takes the size of the chosen paper into the paper edits, turned to the current orientation,
  // and redraws.
  const int index = cbPapers->currentIndex();
  EnablePaperSize(index, *sePaperWidth, *sePaperHeight);
  // Mutes PaperSizeChange while both edits are filled, so that one redraw follows at the end and
  // none shows the new width with the old height.
  fIntro = true;
  // The paper table holds millimetres, while the edits show the document's unit. The conversion
  // goes through the integer base unit, held within 32 bits.
  ShowTablePaper(index, RaBuHor->isChecked(), *sePaperWidth, *sePaperHeight,
                 [this](float mm) { return fLabel->GetVal(ClampToInt32(MMToBase(mm)), true); });
  fIntro = false;
  DrawSheet();
}

// Turns the paper but not the label. Without the mute, PaperSizeChange would copy the exchanged
// sizes to the label when the paper is continuous.
void TfLabelling::OrientationChange() {
  fIntro = true;
  SwapSizes(*sePaperWidth, *sePaperHeight);
  fIntro = false;
  DrawSheet();
}

// On continuous paper the label and the paper share their size, so the edited dimension, width or
// height, is carried over to the paper.
void TfLabelling::LabelSizeChange(bool aWidth) {
  if (cbContinousPaper->isChecked()) {
    // Breaks the circle: the paper edit's change would otherwise call PaperSizeChange, which would
    // write back into the edit the user is typing in.
    fIntro = true;
    (aWidth ? sePaperWidth : sePaperHeight)->SetValue((aWidth ? seWidth : seHeight)->Value());
    fIntro = false;
  }
  DrawSheet();
}

// The counterpart of LabelSizeChange, with the paper leading and the label following.
void TfLabelling::PaperSizeChange(bool aWidth) {
  if (cbContinousPaper->isChecked()) {
    fIntro = true;
    (aWidth ? seWidth : seHeight)->SetValue((aWidth ? sePaperWidth : sePaperHeight)->Value());
    fIntro = false;
  }
  DrawSheet();
}

// Keeps the limits of the first label in step with the grid: with rows reduced from 5 to 3, the
// first row may be 3 at most. It also serves the gap and margin edits, for which the limits are
// set again unchanged.
void TfLabelling::DispositionChange() {
  edFirstRow->SetMaxValue(static_cast<long double>(seRows->AsInteger()));
  edFirstCol->SetMaxValue(static_cast<long double>(seColumns->AsInteger()));
  DrawSheet();
}

void TfLabelling::ApplyContinousPaper(bool aOn) {
  // Continuous paper has a fixed layout, so the edits for gaps, margins, rows and columns are
  // locked; switching it off unlocks them.
  for (QWidget* w : {static_cast<QWidget*>(seGapX), static_cast<QWidget*>(seGapY),
                     static_cast<QWidget*>(seMargLeft), static_cast<QWidget*>(seMargTop),
                     static_cast<QWidget*>(seRows), static_cast<QWidget*>(seColumns)})
    w->setEnabled(!aOn);
  if (!aOn) return;
  // Selects the entry for a paper size of the user's own, as the size now follows the label and
  // not the table.
  const int user = UserPaperIndex();
  cbPapers->setCurrentIndex(user);
  // The callers hold fIntro, so the new index does not run PaperChange, and the size edits have to
  // be enabled by hand.
  sePaperWidth->setEnabled(true);
  sePaperHeight->setEnabled(true);
}

// Switching on reduces the sheet to one label without gaps or margins. Switching off only unlocks
// the edits; the values replaced here are not brought back.
void TfLabelling::ContinousPaperClick() {
  const bool on = cbContinousPaper->isChecked();
  fIntro = true;
  ApplyContinousPaper(on);
  if (on) {
    seGapX->SetValue(0);
    seGapY->SetValue(0);
    seMargLeft->SetValue(0);
    seMargTop->SetValue(0);
    seRows->SetAsInteger(1);
    seColumns->SetAsInteger(1);
    // In landscape the label's sides change places: a label of 100 by 50 gives a paper 100 wide
    // and 50 high when upright, and 50 wide and 100 high in landscape.
    const bool landscape = RaBuHor->isChecked();
    const long double width = (landscape ? seHeight : seWidth)->Value();
    const long double height = (landscape ? seWidth : seHeight)->Value();
    if (sePaperWidth->Value() != width) sePaperWidth->SetValue(width);
    if (sePaperHeight->Value() != height) sePaperHeight->SetValue(height);
  }
  fIntro = false;
  DrawSheet();
}

// Paints the sheet and its labels into fBmp, from the edits and not from the document, so that
// changes show before they are written back. The pixel geometry stays in members, because
// OverLabels and PickFirstLabel use it to turn mouse positions into labels.
void TfLabelling::DrawSheet() {
  fBmp.fill(kGrey);
  // Clearing these first matters for the early return below: with all lengths at 0 the label area
  // is empty, and the mouse finds no label.
  dw = dh = px = py = al = hl = ml = mt = gh = gv = 0;
  const float W = static_cast<float>(sePaperWidth->Value());
  const float H = static_cast<float>(sePaperHeight->Value());
  // A paper without an area (its edits allow 0) has no picture: the grey box stays.
  if (!(W > 0 && H > 0) || !std::isfinite(W) || !std::isfinite(H) || avHeight <= 0) {
    // The repaint is needed here too, since the image has already been filled with grey.
    paintLab->update();
    return;
  }
  // Compares the shape of the box with that of the paper to find the side that limits the scale.
  // The box gives 282 / 354, about 0.80. A paper of 210 by 297 gives 0.71 and takes the full
  // height: dh is 354 and dw is 210 * 354 / 297, rounded to 250. Turned, it gives 1.41 and takes
  // the full width, with dw 282 and dh 199.
  const float A = static_cast<float>(avWidth) / static_cast<float>(avHeight);
  if (A >= W / H) {
    dh = avHeight;
    dw = PictureLength(static_cast<long double>(W) * avHeight / H);
  } else {
    dw = avWidth;
    dh = PictureLength(static_cast<long double>(H) * avWidth / W);
  }
  // Centres the sheet inside the border. With dw 250 this is (282 - 250) / 2 + 4 = 20.
  px = (avWidth - dw) / 2 + 4;
  py = (avHeight - dh) / 2 + 4;
  // Scales a length on the paper to pixels, across by width and down by height. On a sheet 210
  // wide and 250 pixels across, a label of 105 becomes 125 pixels.
  const auto across = [&](long double v) { return PictureLength(v * dw / W); };
  const auto down = [&](long double v) { return PictureLength(v * dh / H); };
  al = across(seWidth->Value());
  hl = down(seHeight->Value());
  ml = across(seMargLeft->Value());
  mt = down(seMargTop->Value());
  gh = across(seGapX->Value());
  gv = down(seGapY->Value());

  QPainter painter(&fBmp);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRect(px, py, dw, dh), QColor::fromRgba(kPaper));
  QPen pen(Qt::black, 1);
  pen.setCapStyle(Qt::SquareCap);
  painter.setPen(pen);
  // Limits the loops to 200 by 200 labels whatever the edits return.
  const int64_t rows = std::clamp<int64_t>(seRows->AsInteger(), 0, 200);
  const int64_t columns = std::clamp<int64_t>(seColumns->AsInteger(), 0, 200);
  const int64_t firstRow = edFirstRow->AsInteger(), firstCol = edFirstCol->AsInteger();
  const QRect box(0, 0, kPaintWidth, kPaintHeight);
  // Once set, this stays set, because labels follow each other row by row. With first row 2 and
  // first column 3 it turns true at the third label of row 2, and the first label of row 3 counts
  // as well, though its column is below 3.
  bool fromFirst = false;
  for (int64_t r = 0; r < rows; ++r) {
    for (int64_t c = 0; c < columns; ++c) {
      if (!fromFirst && c + 1 >= firstCol && r + 1 >= firstRow) fromFirst = true;
      // The step from one label to the next is the label plus its gap. Positions are worked out in
      // 64 bits and brought within the bound before they become int.
      const int64_t x = px + ml + c * (static_cast<int64_t>(al) + gh);
      const int64_t y = py + mt + r * (static_cast<int64_t>(hl) + gv);
      const QRect cell(static_cast<int>(std::clamp<int64_t>(x, -kPictureBound, kPictureBound)),
                       static_cast<int>(std::clamp<int64_t>(y, -kPictureBound, kPictureBound)), al, hl);
      // Skips labels outside the box, which saves time on large grids. A negative size is turned
      // round first, and one pixel is added on each side so that the outline, or a label without
      // width, still counts.
      if (!cell.normalized().adjusted(-1, -1, 1, 1).intersects(box)) continue;
      painter.setBrush(QColor::fromRgba(fromFirst ? kFromFirst : kBeforeFirst));
      painter.drawRect(cell);
    }
  }
  // Ends painting on the image before the paint box is asked to show it.
  painter.end();
  paintLab->update();
}

// Tells whether a point lies in the grid of labels as last drawn. The gaps count as part of it,
// including the one after the last column and row; the right and lower edges are outside.
bool TfLabelling::OverLabels(int x, int y) const {
  const int64_t left = px + ml, top = py + mt;
  const int64_t width = seColumns->AsInteger() * (static_cast<int64_t>(al) + gh);
  const int64_t height = seRows->AsInteger() * (static_cast<int64_t>(hl) + gv);
  return x >= left && x < left + width && y >= top && y < top + height;
}

void TfLabelling::PickFirstLabel(int x, int y) {
  // The steps are tested for 0 because the lines below divide by them.
  if (!OverLabels(x, y) || al + gh == 0 || hl + gv == 0) return;
  // Integer division gives the column from 0, and 1 is added. With px 20, no margin and a step of
  // 125, a click at x = 150 gives 130 / 125 + 1 = 2. A click in a gap counts for the label to its
  // left, or above it for the row.
  edFirstCol->SetAsInteger((x - px - ml) / (al + gh) + 1);
  edFirstRow->SetAsInteger((y - py - mt) / (hl + gv) + 1);
}

// ---- Counters ---------------------------------------------------------------------------------

TPNDCounter* TfLabelling::ShownCounter() const {
  // List rows count from 0 and the document's counters from 1. Without a document or a chosen row
  // the result is null, which callers must test.
  return fLabel != nullptr && fCounterRow >= 0 ? fLabel->GetCounter(fCounterRow + 1) : nullptr;
}

// Rebuilds the list in the order of the document, which ShownCounter relies on, and shows the
// first counter.
void TfLabelling::FillCounters() {
  // The old state is restored at the end and not simply cleared, because Ini calls this while it
  // is still loading, and DeleteCounter when it is not.
  const bool intro = fIntro;
  fIntro = true;
  ListBoxCounters->clear();
  for (int i = 1; i <= fLabel->CounterCount(); ++i) ListBoxCounters->addItem(Q(fLabel->GetCounter(i)->Name));
  fCounterRow = ListBoxCounters->count() > 0 ? 0 : -1;
  ListBoxCounters->setCurrentRow(fCounterRow);
  butDeleteCounter->setEnabled(fCounterRow >= 0);
  fIntro = intro;
  ShowCounter();
}

// Fills the edits from the chosen counter, or with step 1, zeros and empty texts when there is
// none. Edits not stored before this call are lost, so callers that care ask through
// CheckPendingCounter first.
void TfLabelling::ShowCounter() {
  const bool intro = fIntro;
  fIntro = true;
  const TPNDCounter* counter = ShownCounter();
  EdCounterName->setText(counter ? Q(counter->Name) : QString());
  seCounterStep->SetAsInteger(counter ? counter->Step() : 1);
  seNumFrom->SetAsInteger(counter ? counter->NumFrom() : 0);
  seNumTo->SetAsInteger(counter ? counter->NumTo() : 0);
  edTextBefore->setText(counter ? Q(counter->TextBefore) : QString());
  edTextAfter->setText(counter ? Q(counter->TextAfter) : QString());
  edFormat->setText(counter ? Q(counter->Format) : QString());
  fIntro = intro;
  // The edits now match the document, so nothing is left to save.
  butSaveCounter->setEnabled(false);
  fNeedSaveCounter = false;
}

void TfLabelling::CounterEdited() {
  butSaveCounter->setEnabled(true);
  fNeedSaveCounter = true;
}

// Asks whether pending edits are to be saved. False means that nothing was pending or that the
// user declined; in the second case the flag stays set until a counter is shown or saved.
bool TfLabelling::CheckPendingCounter() {
  if (!fNeedSaveCounter) return false;
  if (fHost.MessageBox(THostMessageKind::Confirmation, "", TPNDMsg::GetDialogsValue("SaveCounter"),
                       THostButtons::YesNo) != THostAnswer::Yes)
    return false;
  SaveCounter(false);
  return true;
}

void TfLabelling::CounterChosen() {
  const int row = ListBoxCounters->currentRow();
  // The row is already the shown one, for instance when the list is set to it by code.
  if (row == fCounterRow) return;
  // Pending changes belong to the counter shown so far.
  CheckPendingCounter();
  // Must not move up: SaveCounter finds its counter through fCounterRow, and would write the
  // pending edits into the newly chosen one.
  fCounterRow = row;
  ShowCounter();
}

// The limit is tested before the user is asked for anything. A cancelled or empty name ends the
// call without a new counter.
void TfLabelling::AddCounter() {
  if (fLabel->CounterCount() >= kMaxCounters) {
    fHost.MessageBox(THostMessageKind::Warning, "", TPNDMsg::GetErrorValue("LimitCounters"), THostButtons::Ok);
    return;
  }
  CheckPendingCounter();
  const std::optional<std::string> name =
      fHost.InputBox(TPNDMsg::GetDialogsValue("AddCounter"), TPNDMsg::GetPropValue("Name"), "");
  if (!name || name->empty()) return;
  // SaveCounter reads the edits, so the defaults of a new counter are put there first. The mute
  // keeps them from counting as changes by the user.
  fIntro = true;
  EdCounterName->setText(Q(*name));
  seCounterStep->SetAsInteger(1);
  seNumFrom->SetAsInteger(0);
  seNumTo->SetAsInteger(0);
  edTextBefore->clear();
  edTextAfter->clear();
  edFormat->clear();
  fIntro = false;
  seCounterStep->setFocus();
  SaveCounter(true);
}

// Writes the edits into the shown counter, or into a new one when aNew is true. Both cases share
// the check of the name and the transfer of the values.
void TfLabelling::SaveCounter(bool aNew) {
  TPNDCounter* counter = aNew ? nullptr : ShownCounter();
  if (!aNew && counter == nullptr) return;
  const std::string name = S(EdCounterName->text());
  // Passing the counter itself lets it keep its own name; for a new one null is passed. The check
  // comes before Create, so a refused name leaves no counter behind.
  if (fLabel->CounterName(name, counter)) {
    fHost.MessageBox(THostMessageKind::Error, "", TPNDMsg::GetErrorValue("RepeatName"), THostButtons::Ok);
    return;
  }
  fIntro = true;
  if (aNew) {
    counter = &TPNDCounter::Create(*fLabel);
    ListBoxCounters->addItem(Q(name));
    // The new counter takes the last row, so that list rows and counter numbers stay in step. The
    // mute keeps the change of row from running CounterChosen.
    fCounterRow = ListBoxCounters->count() - 1;
    ListBoxCounters->setCurrentRow(fCounterRow);
  } else {
    ListBoxCounters->item(fCounterRow)->setText(Q(name));
  }
  counter->Name = name;
  counter->SetNumFrom(seNumFrom->AsInteger());
  counter->SetNumTo(seNumTo->AsInteger());
  // The step has 32 bits: a larger one is held at the limit, not wrapped.
  counter->SetStep(ClampToInt32(seCounterStep->AsInteger()));
  counter->Format = S(edFormat->text());
  counter->TextBefore = S(edTextBefore->text());
  counter->TextAfter = S(edTextAfter->text());
  // Shows what the counter really holds, which can differ from what was typed: a step of
  // 3000000000 comes back as 2147483647.
  seNumFrom->SetAsInteger(counter->NumFrom());
  seNumTo->SetAsInteger(counter->NumTo());
  seCounterStep->SetAsInteger(counter->Step());
  fIntro = false;
  butSaveCounter->setEnabled(false);
  butDeleteCounter->setEnabled(true);
  fNeedSaveCounter = false;
}

void TfLabelling::DeleteCounter() {
  TPNDCounter* counter = ShownCounter();
  if (counter == nullptr) return;
  if (fHost.MessageBox(THostMessageKind::Confirmation, "", TPNDMsg::GetDialogsValue("DelCounter"),
                       THostButtons::YesNo) != THostAnswer::Yes)
    return;
  // If the document does not remove the counter, the list stays as it is.
  if (!fLabel->RemoveCounter(counter)) return;
  // The numbers of later counters move up, so the whole list is read again. The first counter is
  // then shown.
  FillCounters();
}

// ---- Data -------------------------------------------------------------------------------------

void TfLabelling::FillData() {
  // Mutes DataChange while the source list is emptied and filled; what it would do is called
  // directly once the list is complete.
  const bool intro = fIntro;
  fIntro = true;
  const TPNDData& data = fLabel->Data();
  cbData->clear();
  for (const auto& source : data.Datasets()) cbData->addItem(Q(source->Caption()));
  // Must precede FillFieldRepeat, which looks up the source by the text of this box.
  cbData->setCurrentText(Q(data.DataSel()));
  FillFieldRepeat();
  FillFields();
  fIntro = intro;
}

// Offers the integer fields of the chosen source as the number of repetitions. An unknown source
// leaves the list empty, but the document's field name is shown all the same, because the box is
// editable.
void TfLabelling::FillFieldRepeat() {
  const bool intro = fIntro;
  fIntro = true;
  const TPNDData& data = fLabel->Data();
  cbFieldRepeat->clear();
  if (const TPNDDatasetItem* source = data.GetDataset(S(cbData->currentText()))) {
    for (const auto& field : source->Fields())
      if (field->FieldType() == TQZLFieldType::ftInt) cbFieldRepeat->addItem(Q(field->Caption()));
  }
  cbFieldRepeat->setCurrentText(Q(data.FieldRepeat()));
  fIntro = intro;
}

void TfLabelling::FillFields() {
  // The chooser lies over a row that may be gone after refilling, so it is hidden and its row
  // forgotten first.
  cbFieldTypes->hide();
  fFieldRow = -1;
  // The table describes the CSV source whatever source is chosen. Without such a source it has no
  // rows.
  const TPNDDatasetItem* csv = fLabel->Data().GetDataset(TPNDMsg::GetDialogsValue("CsvFile"));
  const int count = csv ? csv->Fields().Count() : 0;
  sgFields->setRowCount(count);
  for (int r = 0; r < count; ++r) {
    const TPNDFieldItem& field = csv->Fields().Items(r);
    auto* caption = new QTableWidgetItem(Q(field.Caption()));
    caption->setFlags(Qt::ItemIsEnabled);  // only the type column can be selected
    sgFields->setItem(r, 0, caption);
    auto* type = new QTableWidgetItem(L(FieldTypeId(field.FieldType())));
    type->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    sgFields->setItem(r, 1, type);
  }
}

void TfLabelling::DataChange() {
  FillFieldRepeat();
  // The field table belongs to the CSV source, so choosing any other source empties it.
  if (SameTextAscii(S(cbData->currentText()), TPNDMsg::GetDialogsValue("CsvFile"))) {
    FillFields();
  } else {
    cbFieldTypes->hide();
    sgFields->setRowCount(0);
  }
}

void TfLabelling::ChooseCsvFile() {
  const std::optional<std::string> file = fHost.OpenFileDialog("", "", HostFilters("CSV Files|*.csv"));
  // Only the name is taken over here; the data is handed to the document when CheckCsv runs.
  if (file) butEdCsvFile->setText(Q(*file));
}

void TfLabelling::CheckCsv() {
  // The reverse of the step in Ini: entry 1, the comma, becomes 2, and no selection (-1) becomes
  // 0.
  const auto sep = static_cast<TQZLCsvSep>(std::max(0, cbSeparator->currentIndex() + 1));
  const auto quote = static_cast<TQZLCsvQuote>(std::max(0, cbQuotes->currentIndex()));
  // Sources and fields are read again only when SetCsvData reports true; otherwise the page keeps
  // what it shows.
  if (fLabel->Data().SetCsvData(S(butEdCsvFile->text()), ckHeader->isChecked(), sep, quote)) FillData();
}

// Lays the one type chooser over the clicked cell of the type column. fFieldRow remembers the row
// for FieldTypeChosen and for the event filter.
void TfLabelling::FieldCellChosen(int aRow, int aColumn) {
  if (aColumn != 1 || aRow < 0) return;
  const QTableWidgetItem* item = sgFields->item(aRow, 1);
  if (item == nullptr) return;
  fFieldRow = aRow;
  const QRect cell = sgFields->visualItemRect(item);
  cbFieldTypes->setGeometry(cell.left() + 1, cell.top() + 1, cell.width() + 1, cell.height() + 1);
  // A type that is not among the entries gives -1, so the chooser starts without a selection.
  cbFieldTypes->setCurrentIndex(cbFieldTypes->findText(item->text()));
  cbFieldTypes->show();
  cbFieldTypes->setFocus();
}

void TfLabelling::FieldTypeChosen(int aIndex) {
  if (fFieldRow < 0 || aIndex < 0) return;
  if (QTableWidgetItem* item = sgFields->item(fFieldRow, 1)) item->setText(cbFieldTypes->itemText(aIndex));
  const int row = fFieldRow;
  cbFieldTypes->hide();
  sgFields->setFocus();
  // Goes to the document at once, without waiting for OK.
  fLabel->Data().SetCsvField(row, static_cast<TQZLFieldType>(aIndex));
  // A field may have become an integer or ceased to be one, which changes what can be chosen for
  // repetition. This matters only while the CSV source is selected.
  if (SameTextAscii(S(cbData->currentText()), TPNDMsg::GetDialogsValue("CsvFile"))) FillFieldRepeat();
}

bool TfLabelling::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // Leaving the type chooser writes its text into the cell and hides it.
  if (aWatched == cbFieldTypes && aEvent->type() == QEvent::FocusOut && cbFieldTypes->isVisible() &&
      !cbFieldTypes->view()->isVisible()) {
    // Without a selected entry the cell keeps its text. The test of the view above stops the
    // chooser from vanishing when its own list opens and takes the focus.
    if (fFieldRow >= 0 && cbFieldTypes->currentIndex() >= 0)
      if (QTableWidgetItem* item = sgFields->item(fFieldRow, 1)) item->setText(cbFieldTypes->currentText());
    cbFieldTypes->hide();
  }
  // The event is passed on, so the combo box still handles its loss of focus itself.
  return QDialog::eventFilter(aWatched, aEvent);
}

void TfLabelling::EditJson() {
  TPNDData& data = fLabel->Data();
  TfJsonData dialog(fHost, this);
  dialog.IniDialog(data.Json());
  if (dialog.exec() != QDialog::Accepted) return;
  // Any difference counts, letter case included: "abc" edited to "ABC" is new data.
  const std::string text = dialog.JsonText();
  // JsonText is the compact form, so indentation added in the editor is no change in itself.
  if (text == data.Json()) return;
  // Changes the document at once; the sources and fields are then read again, since they may
  // depend on the new data.
  data.SetJson(text);
  FillData();
}

void TfLabelling::EditLists() {
  TfListVal dialog(fHost, this);
  // The editor receives the document itself, and nothing is taken from it here after it closes.
  dialog.Ini(*fLabel);
  dialog.exec();
}

void TfLabelling::EditQuestions() {
  TfListAsk dialog(fHost, this);
  dialog.Ini(*fLabel);
  dialog.exec();
}

// ---- Result -----------------------------------------------------------------------------------

void TfLabelling::done(int aResult) {
  // QDialog's accept and reject both end in done, so the question about pending counter edits
  // comes on OK and Cancel alike. It is asked before the dialog closes, while the edits still hold
  // the values.
  Guard([this] { CheckPendingCounter(); });
  QDialog::done(aResult);
}

// Copies the controls into the document and leaves the dialog unchanged. Counters, CSV settings
// and JSON text are absent because their own handlers have stored them already.
void TfLabelling::WriteBack(TPondariVCL& aLabel) const {
  TPNDMeasure& m = aLabel.Measure();
  TPNDBasePrintInfo& info = aLabel.PrintInfo();
  TPNDData& data = aLabel.Data();
  m.SetContinousPaper(cbContinousPaper->isChecked());
  m.SetLabelName(S(edName->text()));
  info.SetOrientation(RaBuVer->isChecked() ? TPrinterOrientation::poPortrait : TPrinterOrientation::poLandscape);
  m.SetWidth(static_cast<float>(seWidth->Value()));
  m.SetHeight(static_cast<float>(seHeight->Value()));
  m.SetPaperWidth(static_cast<float>(sePaperWidth->Value()));
  m.SetPaperHeight(static_cast<float>(sePaperHeight->Value()));
  // Without a selected paper the document keeps its paper name.
  if (cbPapers->currentIndex() >= 0) m.SetPaperName(S(cbPapers->currentText()));
  m.SetGapColumns(static_cast<float>(seGapX->Value()));
  m.SetGapRows(static_cast<float>(seGapY->Value()));
  m.SetMarginLeft(static_cast<float>(seMargLeft->Value()));
  m.SetMarginTop(static_cast<float>(seMargTop->Value()));
  // The edits give 64-bit integers and the document takes 32 bits, so larger values are held at
  // the limit.
  m.SetRows(ClampToInt32(seRows->AsInteger()));
  m.SetColumns(ClampToInt32(seColumns->AsInteger()));
  info.SetNumLabs(ClampToInt32(edNumLabs->AsInteger()));
  info.SetFirstRow(ClampToInt32(edFirstRow->AsInteger()));
  info.SetFirstCol(ClampToInt32(edFirstCol->AsInteger()));
  info.SetRepetition(ClampToInt32(edRepetition->AsInteger()));
  // The text is used and not the index, so a name typed by hand is stored too.
  data.SetDataSel(S(cbData->currentText()));
  data.SetFieldRepeat(S(cbFieldRepeat->currentText()));
  data.SetLinkData(ckLinkData->isChecked());
  data.SetSaveJson(ckSaveJson->isChecked());
}

}  // namespace pnd
