/*
 * Builds the dialog once, loads it from a document in Ini and hands the values back in WriteBack,
 * which the caller runs when the user has agreed. In between, changes of paper, orientation, size
 * or scale reach CalcArea through signal handlers, and it shows the paper size multiplied by the
 * scale. fIntro marks the time in which the code fills the controls itself, so that handlers do
 * not take its changes for the user's. Ini must come before WriteBack, since the constructor
 * leaves the name and title-block edits empty.
 */
#include "component/dialogs/drawing_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "component/dialogs/dialog_support.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/message_catalogue.h"
#include "foundation/number_format.h"
#include "foundation/paper_table.h"
#include "foundation/units.h"

namespace pnd {

// Creates and arranges the controls without their texts, which Ini takes from the message
// catalogue. The signals are connected last, so that setting up the controls here starts no
// handler.
TfDrawing::TfDrawing(QWidget* aParent) : QDialog(aParent) {
  setObjectName("TfDrawing");
  resize(584, 371);
  PageLab = new QTabWidget(this);
  PageLab->setObjectName("PageLab");
  auto* page = new QWidget(PageLab);
  page->setObjectName("TabDimension");
  PageLab->addTab(page, QString());

  labName = NamedLabel(page, "labName");
  edName = NamedEdit(page, "edName");
  cbPapers = NamedCombo(page, "cbPapers");
  labPaperSize = NamedLabel(page, "labPaperSize");
  labWidth = NamedLabel(page, "labWidth");
  labHeight = NamedLabel(page, "labHeight");
  sePaperWidth = NamedSpin(page, "sePaperWidth", 2, 0.5L);
  sePaperHeight = NamedSpin(page, "sePaperHeight", 2, 0.5L);
  labUnitWidth = NamedLabel(page, "labUnitWidth");
  labUnitHeight = NamedLabel(page, "labUnitHeight");
  RaBuVer = NamedRadio(page, "RaBuVer");
  RaBuHor = NamedRadio(page, "RaBuHor");
  labScale = NamedLabel(page, "labScale");
  seScale = NamedSpin(page, "seScale", 0, 1);
  seScale->SetPrecision(19);
  // The lower bound is the same for all documents and is set once; the upper one depends on the
  // document and follows in Ini.
  seScale->SetMinValue(1);
  seScale->SetAsInteger(1);
  labDrawArea = NamedLabel(page, "labDrawArea");
  labTitle = NamedLabel(page, "labTitle");
  labAuthor = NamedLabel(page, "labAuthor");
  labPromoter = NamedLabel(page, "labPromoter");
  labDate = NamedLabel(page, "labDate");
  labProject = NamedLabel(page, "labProject");
  labNote = NamedLabel(page, "labNote");
  edTitle = NamedEdit(page, "edTitle");
  edAuthor = NamedEdit(page, "edAuthor");
  edPromoter = NamedEdit(page, "edPromoter");
  edDate = NamedEdit(page, "edDate");
  edProject = NamedEdit(page, "edProject");
  memNote = NamedMemo(page, "memNote");
  OkCancelButtons(this, butOK, butCancel);

  auto* grid = new QGridLayout(page);
  grid->addWidget(labName, 0, 0);
  grid->addWidget(edName, 0, 1, 1, 3);
  grid->addWidget(cbPapers, 1, 0);
  grid->addWidget(labPaperSize, 1, 1, 1, 3);
  grid->addWidget(labWidth, 2, 0);
  grid->addWidget(sePaperWidth, 2, 1);
  grid->addWidget(labUnitWidth, 2, 2);
  grid->addWidget(labHeight, 3, 0);
  grid->addWidget(sePaperHeight, 3, 1);
  grid->addWidget(labUnitHeight, 3, 2);
  grid->addWidget(RaBuVer, 4, 0);
  grid->addWidget(RaBuHor, 4, 1);
  grid->addWidget(labScale, 5, 0);
  grid->addWidget(seScale, 5, 1);
  grid->addWidget(labDrawArea, 6, 0, 1, 4);
  // The title-block texts fill columns 4 and 5 from row 0, beside the paper controls. The first
  // five pairs take rows 0 to 4; the note starts in row 5 and spans two rows, so it ends level
  // with the drawing area text in row 6.
  int row = 0;
  for (auto [label, edit] : {std::pair<QLabel*, QWidget*>{labTitle, edTitle},
                             {labAuthor, edAuthor},
                             {labPromoter, edPromoter},
                             {labDate, edDate},
                             {labProject, edProject},
                             {labNote, memNote}}) {
    grid->addWidget(label, row, 4);
    grid->addWidget(edit, row, 5, edit == memNote ? 2 : 1, 1);
    ++row;
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageLab, 1);
  layout->addLayout(ButtonRow({}, {butOK, butCancel}));

  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cbPapers, &QComboBox::currentIndexChanged, this, [this] { PaperChange(); });
  // A change of orientation makes both radio buttons emit toggled, one for off and one for on.
  // Acting on the one switched on swaps the sizes once; acting on both would swap them back again.
  connect(RaBuVer, &QRadioButton::toggled, this, [this](bool aOn) {
    if (aOn) OrientationChange();
  });
  connect(RaBuHor, &QRadioButton::toggled, this, [this](bool aOn) {
    if (aOn) OrientationChange();
  });
  connect(sePaperWidth, &QLineEdit::textChanged, this, [this] { CalcArea(); });
  connect(sePaperHeight, &QLineEdit::textChanged, this, [this] { CalcArea(); });
  connect(seScale, &QLineEdit::textChanged, this, [this] {
    if (!fIntro) CalcArea();
  });
}

// Keeps a pointer to aLabel for CalcArea, so the document must live as long as the dialog reacts
// to input. The document itself is only read here.
void TfDrawing::Ini(TPondariVCL& aLabel) {
  fLabel = &aLabel;
  fIntro = true;
  const TPNDMeasure& m = aLabel.Measure();
  setWindowTitle(Q("    " + TPNDMsg::GetPropValue("Drawing")));
  PageLab->setTabText(0, Q(TPNDMsg::GetPropValue("Dimensions")));
  butOK->setText(Q(TPNDMsg::GetDialogsValue("Ok")));
  butCancel->setText(Q(TPNDMsg::GetDialogsValue("Cancel")));
  labName->setText(Q(TPNDMsg::GetPropValue("DrawingName")));
  labPaperSize->setText(Q(TPNDMsg::GetPropValue("PaperSize") + " (mm)"));
  labWidth->setText(Q(TPNDMsg::GetPropValue("Width")));
  labHeight->setText(Q(TPNDMsg::GetPropValue("Height")));
  const QString unit = Q(UnitName(aLabel.Units(), true));
  labUnitWidth->setText(unit);
  labUnitHeight->setText(unit);
  RaBuVer->setText(Q(TPNDMsg::GetPropValue("Vertical")));
  RaBuHor->setText(Q(TPNDMsg::GetPropValue("Horizontal")));
  labScale->setText(Q(TPNDMsg::GetPropValue("DrawingScale")));
  labTitle->setText(Q(TPNDMsg::GetPropValue("Title")));
  labAuthor->setText(Q(TPNDMsg::GetDialogsValue("Author")));
  labPromoter->setText(Q(TPNDMsg::GetDialogsValue("Promoter")));
  labDate->setText(Q(TPNDMsg::GetDialogsValue("Date")));
  labProject->setText(Q(TPNDMsg::GetDialogsValue("Project")));
  labNote->setText(Q(TPNDMsg::GetPropValue("Note")));

  edName->setText(Q(m.LabelName()));
  edAuthor->setText(Q(m.Author));
  edPromoter->setText(Q(m.Promoter));
  edDate->setText(Q(m.Date));
  edTitle->setText(Q(m.Title));
  edProject->setText(Q(m.Project));
  memNote->setPlainText(Q(m.Note));
  sePaperWidth->SetValue(m.PaperWidth());
  sePaperHeight->SetValue(m.PaperHeight());
  // Checking a button emits toggled, and fIntro keeps OrientationChange from answering it. The
  // sizes loaded above already fit the document's orientation; a swap would show a sheet of 297 by
  // 210 as 210 by 297.
  const bool landscape = aLabel.PrintInfo().Orientation() == TPrinterOrientation::poLandscape;
  (landscape ? RaBuHor : RaBuVer)->setChecked(true);
  // A flow chart is shown without a scale, so the three controls for it are hidden, their values
  // are not loaded and CalcArea returns early.
  const bool flowChart = aLabel.EditorMode() == TQZLEditorMode::emFlowChart;
  seScale->setVisible(!flowChart);
  labScale->setVisible(!flowChart);
  labDrawArea->setVisible(!flowChart);
  if (!flowChart) {
    // Int64 limits are exact in long double.
    seScale->SetMaxValue(static_cast<long double>(m.MaxDrawScale()));
    seScale->SetAsInteger(m.DrawScale());
  }
  // Filling the list can change its index and so call PaperChange. As fIntro is still set, that
  // call stops before it replaces the document's paper size with one from the table.
  FillPapers(*cbPapers, m.PaperName());
  // Called directly as well, because PaperChange runs only when the index really changes.
  EnablePaperSize(cbPapers->currentIndex(), *sePaperWidth, *sePaperHeight);
  fIntro = false;
  // The scale's handler was muted during loading, so the area is worked out once more from the
  // complete set of values.
  CalcArea();
}

// Puts the size of the chosen paper into the two edits, turned to the current orientation. The
// step that enables or disables the edits comes before the fIntro test, because it is needed while
// loading too.
void TfDrawing::PaperChange() {
  const int index = cbPapers->currentIndex();
  EnablePaperSize(index, *sePaperWidth, *sePaperHeight);
  if (fIntro) return;
  fIntro = true;
  // The lengths from the paper table go into the edits unchanged here; the label dialog converts
  // them to the document's unit in the same place.
  ShowTablePaper(index, RaBuHor->isChecked(), *sePaperWidth, *sePaperHeight, [](float mm) { return mm; });
  fIntro = false;
  CalcArea();
}

// Turns the sheet by exchanging width and height. The radio buttons are the only way in, and
// during Ini the exchange is skipped because the document's sizes are already turned.
void TfDrawing::OrientationChange() {
  if (fIntro) return;
  SwapSizes(*sePaperWidth, *sePaperHeight);
  CalcArea();
}

QString TfDrawing::DrawingAreaText() const { return labDrawArea->text(); }

// Rebuilds the text of the drawing area from the paper edits and the scale, height first and width
// second. It can be called at any time: before Ini there is no document to ask for units, and then
// nothing is done.
void TfDrawing::CalcArea() {
  if (fLabel == nullptr || fLabel->EditorMode() == TQZLEditorMode::emFlowChart) return;
  const TFormatSettings settings = UserFormatSettings();
  const long double scale = static_cast<long double>(seScale->AsInteger());
  // The product is formed in long double and narrowed to float only for UnitValue: a height of 297
  // at scale 100 passes 29700. The mask ends in a blank, which separates the number from the unit
  // name.
  const auto length = [&](long double mm) {
    return FormatFloat("#,##0.00 ", fLabel->UnitValue(static_cast<float>(mm * scale), true), settings);
  };
  const std::string unit = UnitName(fLabel->Units(), false);
  labDrawArea->setText(Q(TPNDMsg::GetDialogsValue("DrawingArea") + ": " + length(sePaperHeight->Value()) + unit +
                         " x " + length(sePaperWidth->Value()) + unit));
}

void TfDrawing::WriteBack(TPondariVCL& aLabel) const {
  TPNDMeasure& m = aLabel.Measure();
  // Set to true whatever the document held before, as this dialog offers no choice for it.
  m.SetContinousPaper(true);
  m.SetLabelName(S(edName->text()));
  // The vertical button decides alone; if it is not checked, the orientation is landscape.
  aLabel.PrintInfo().SetOrientation(RaBuVer->isChecked() ? TPrinterOrientation::poPortrait
                                                         : TPrinterOrientation::poLandscape);
  m.SetDrawScale(seScale->AsInteger());
  m.SetPaperWidth(static_cast<float>(sePaperWidth->Value()));
  m.SetPaperHeight(static_cast<float>(sePaperHeight->Value()));
  // With no paper selected the index is -1, and the document keeps the paper name it has.
  if (cbPapers->currentIndex() >= 0) m.SetPaperName(S(cbPapers->currentText()));
  m.Title = S(edTitle->text());
  m.Author = S(edAuthor->text());
  m.Date = S(edDate->text());
  m.Promoter = S(edPromoter->text());
  m.Note = S(memNote->toPlainText());
  m.Project = S(edProject->text());
}

}  // namespace pnd
