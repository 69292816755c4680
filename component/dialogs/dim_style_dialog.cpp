// The dimension-style window.
#include "component/dialogs/dim_style_dialog.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "component/dialogs/dialog_support.h"
#include "component/dialogs/dim_style_sample.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/host_ui.h"
#include "component/pondari_vcl.h"
#include "document/dim_style.h"
#include "foundation/choice_lists.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"

namespace pnd {

namespace {

// The head-type list draws a picture per entry in the active style's head and fill colours.
class THeadTypeDelegate : public QStyledItemDelegate {
 public:
  // Takes a function and not a style, because the active style changes while the list lives; each
  // paint asks for the current one.
  THeadTypeDelegate(QObject* aParent, std::function<const TPNDDimStyle*()> aStyle)
      : QStyledItemDelegate(aParent), fStyle(std::move(aStyle)) {}

  // The row number is cast straight to the head type, so the list needs one entry per TQZLTermType
  // value, in the order of the enum, as Ini fills it. Without a style the picture is drawn in
  // opaque black.
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    const TPNDDimStyle* style = fStyle();
    const bool selected = (aOption.state & (QStyle::State_Selected | QStyle::State_HasFocus)) != 0;
    PaintHeadTypeEntry(*aPainter, aOption.rect, static_cast<TQZLTermType>(aIndex.row()), selected,
                       style != nullptr ? style->HeadColor() : 0xFF000000u,
                       style != nullptr ? style->FillColor() : 0xFF000000u);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {60, 16}; }

 private:
  std::function<const TPNDDimStyle*()> fStyle;
};

// A colour shown without alpha.
void ShowSwatch(QFrame* aSwatch, TAlphaColor aColor) {
  // The colour is also kept as a property, from which SwatchColor reads it back without parsing
  // the style sheet.
  aSwatch->setProperty("argb", static_cast<uint>(aColor | 0xFF000000u));
  // Six hexadecimal digits, padded with zeros so that small values stay valid: 0xFF0080FF gives
  // #0080ff.
  aSwatch->setStyleSheet(QString("background-color: #%1").arg(aColor & 0x00FFFFFFu, 6, 16, QChar('0')));
}

TAlphaColor SwatchColor(const QFrame* aSwatch) { return aSwatch->property("argb").toUInt(); }

}  // namespace

// Lays out the property column on the left and the sample on the right, then connects the
// controls. No label is known at this point, so the handlers test fLabel and return until Ini has
// set it.
TfDimStls::TfDimStls(QWidget* aParent) : QDialog(aParent), fBmp(kDimSampleWidth, kDimSampleHeight,
                                                                 QImage::Format_ARGB32_Premultiplied) {
  // A new QImage has undefined pixels, and the sample area may be painted before the first style
  // is drawn.
  fBmp.fill(Qt::white);
  setFixedSize(910, 595);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 8);
  auto* column = new QWidget(this);
  auto* grid = new QGridLayout(column);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(3);
  outer->addWidget(column, 1);
  paintLab = new QWidget(this);
  paintLab->setObjectName("paintLab");
  paintLab->setFixedSize(kDimSampleWidth, kDimSampleHeight);
  paintLab->installEventFilter(this);
  outer->addWidget(paintLab);

  // The next free grid row, shared by the helpers below. The order of their calls is therefore the
  // order of the controls from top to bottom.
  int row = 0;
  auto label = [&](const char* aName, const char* aPropId) {
    auto* l = new QLabel(Q(TPNDMsg::GetPropValue(aPropId)), column);
    l->setObjectName(aName);
    grid->addWidget(l, row++, 0, 1, 2);
  };
  // Moves to the next row only once the widget reaches the second column. The style list takes
  // column 0 with a span of 1, so the row stays open for the add and delete buttons beside it.
  auto place = [&](QWidget* w, const char* aName, int aColumn = 0, int aSpan = 2) {
    w->setObjectName(aName);
    grid->addWidget(w, row, aColumn, 1, aSpan);
    if (aColumn + aSpan >= 2) ++row;
  };
  auto spin = [&](const char* aName, int aDigits, long double aIncrement) {
    auto* e = new TPNDSpinEditFloat(column);
    e->SetDigits(aDigits);
    e->SetIncrement(aIncrement);
    place(e, aName);
    // Two signals do two jobs: each change of the text goes to the style at once, and leaving the
    // edit shows the value that the style has kept.
    connect(e, &QLineEdit::textChanged, this, [this, e] { SpinChanged(e); });
    connect(e, &QLineEdit::editingFinished, this, [this, e] { ShowKept(e); });
    return e;
  };
  auto swatch = [&](const char* aName, int aColumn = 0, int aSpan = 2) {
    auto* f = new QFrame(column);
    f->setFixedSize(40, 20);
    f->setCursor(Qt::PointingHandCursor);
    f->setFrameShape(QFrame::Box);
    f->installEventFilter(this);
    place(f, aName, aColumn, aSpan);
    return f;
  };
  auto combo = [&](const char* aName) {
    auto* c = new QComboBox(column);
    place(c, aName);
    return c;
  };
  // Unlike the helpers above, this one does not place its button in the grid; the caller puts it
  // in the row of font styles.
  auto toggle = [&](const char* aName, const char* aText) {
    auto* b = new QToolButton(column);
    b->setObjectName(aName);
    b->setText(aText);
    b->setCheckable(true);
    return b;
  };

  label("labActiveDim", "ActiveDimStyle");
  cbDimStyles = new QComboBox(column);
  cbDimStyles->setEditable(true);
  // Keeps Qt from adding the typed text as a new entry when Enter is pressed; entries are added
  // through AddStyle.
  cbDimStyles->setInsertPolicy(QComboBox::NoInsert);
  place(cbDimStyles, "cbDimStyles", 0, 1);
  {
    auto* buttons = new QWidget(column);
    auto* h = new QHBoxLayout(buttons);
    h->setContentsMargins(0, 0, 0, 0);
    seAddStyle = new QToolButton(buttons);
    seAddStyle->setObjectName("seAddStyle");
    seAddStyle->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    seDelStyle = new QToolButton(buttons);
    seDelStyle->setObjectName("seDelStyle");
    seDelStyle->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    h->addWidget(seAddStyle);
    h->addWidget(seDelStyle);
    grid->addWidget(buttons, row++, 1);
  }
  label("labFontName", "FontName");
  cbFontName = combo("cbFontName");
  label("labFontHeight", "FontHeight");
  seFontHeight = spin("seFontHeight", 2, 0.1L);
  {
    auto* styles = new QWidget(column);
    auto* h = new QHBoxLayout(styles);
    h->setContentsMargins(0, 0, 0, 0);
    ShColFontColor = new QFrame(styles);
    ShColFontColor->setObjectName("ShColFontColor");
    ShColFontColor->setFixedSize(40, 20);
    ShColFontColor->setCursor(Qt::PointingHandCursor);
    ShColFontColor->setFrameShape(QFrame::Box);
    ShColFontColor->installEventFilter(this);
    SBColBold = toggle("SBColBold", "B");
    SBColItalic = toggle("SBColItalic", "I");
    SBColUnderline = toggle("SBColUnderline", "U");
    SBColUnderline->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{ShColFontColor, SBColBold, SBColItalic, SBColUnderline})
      h->addWidget(w);
    h->addStretch(1);
    grid->addWidget(styles, row++, 0, 1, 2);
  }
  label("labPrefix", "Prefix");
  place(edPrefix = new QLineEdit(column), "edPrefix");
  label("labFormat", "Format");
  place(edFormat = new QLineEdit(column), "edFormat");
  label("labSuffix", "Suffix");
  place(edSuffix = new QLineEdit(column), "edSuffix");
  label("labLineType", "LineType");
  cbLineType = combo("cbLineType");
  label("labTextPos", "TextPos");
  cbPosText = combo("cbPosText");
  label("labHeadType", "HeadType");
  cbHeadType = combo("cbHeadType");
  // The delegate gets no style until a label with at least one style is set, as Style must not be
  // called before that.
  cbHeadType->setItemDelegate(new THeadTypeDelegate(cbHeadType, [this]() -> const TPNDDimStyle* {
    return fLabel != nullptr && fLabel->DimStylesCount() > 0 ? &Style() : nullptr;
  }));
  label("labHeadSize", "HeadSize");
  seHeadSize = spin("seHeadSize", 2, 0.1L);
  label("labArrowOpen", "ArrowOpen");
  seArrowOpen = spin("seArrowOpen", 0, 1);
  label("labDimColor", "DimColor");
  shDimColor = swatch("shDimColor");
  label("labExtColor", "ExtColor");
  shExtColor = swatch("shExtColor");
  label("labExtSize", "ExtSize");
  seExtSize = spin("seExtSize", 2, 0.1L);
  label("labExtGap", "ExtGap");
  seExtGap = spin("seExtGap", 2, 0.1L);
  label("labFillColor", "BackColor");
  shFillColor = swatch("shFillColor");
  label("labHeadColor", "HeadColor");
  shHeadColor = swatch("shHeadColor");
  label("labDimBreak", "DimBreak");
  seDimBreak = spin("seDimBreak", 2, 0.1L);
  label("labDimPenWidth", "DimPenWidth");
  seDimPenWidth = spin("seDimPenWidth", 2, 0.1L);
  label("labExtPenWidth", "ExtPenWidth");
  seExtPenWidth = spin("seExtPenWidth", 2, 0.1L);
  // The empty row below the last control takes the spare height, so the rows above stay close
  // together.
  grid->setRowStretch(row, 1);

  // The activated signal reports the user's own choices and not setCurrentIndex, so ShowStyle can
  // select an entry without coming back here.
  connect(cbDimStyles, &QComboBox::activated, this, [this](int aIndex) {
    if (fIntro || fLabel == nullptr) return;
    Guarded(Host(), [&] {
      // When the label refuses the change, idx and the controls stay as they are.
      if (!fLabel->SetActiveDimStyle(static_cast<int16_t>(aIndex))) return;
      idx = aIndex;
      ShowStyle();
    });
  });
  connect(cbDimStyles, &QComboBox::editTextChanged, this, &TfDimStls::Rename);
  connect(seAddStyle, &QToolButton::clicked, this, &TfDimStls::AddStyle);
  connect(seDelStyle, &QToolButton::clicked, this, &TfDimStls::DeleteStyle);
  connect(cbFontName, &QComboBox::currentTextChanged, this,
          [this](const QString& t) { Change([&] { Style().SetFontName(S(t)); }); });
  connect(SBColBold, &QToolButton::toggled, this, [this](bool on) { Change([&] { Style().SetBold(on); }); });
  connect(SBColItalic, &QToolButton::toggled, this, [this](bool on) { Change([&] { Style().SetItalic(on); }); });
  connect(SBColUnderline, &QToolButton::toggled, this,
          [this](bool on) { Change([&] { Style().SetUnderline(on); }); });
  connect(edPrefix, &QLineEdit::textChanged, this,
          [this](const QString& t) { Change([&] { Style().SetPrefix(S(t)); }); });
  connect(edFormat, &QLineEdit::textChanged, this,
          [this](const QString& t) { Change([&] { Style().SetFormat(S(t)); }); });
  connect(edSuffix, &QLineEdit::textChanged, this,
          [this](const QString& t) { Change([&] { Style().SetSuffix(S(t)); }); });
  connect(cbLineType, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The index is -1 while the list is empty or has no choice, and that is no line type to store.
    // The two lists below follow the same rule.
    if (i >= 0) Change([&] { Style().SetDimLineType(static_cast<TQZLineType>(i)); });
  });
  connect(cbPosText, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) Change([&] { Style().SetTextPos(static_cast<TQZLTextPos>(i)); });
  });
  connect(cbHeadType, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) Change([&] { Style().SetHeadType(static_cast<TQZLTermType>(i)); });
  });
}

TfDimStls::~TfDimStls() {
  // A spin edit that holds the focus is left while the window goes: what it reports then must
  // not reach this half-destroyed window.
  for (TPNDSpinEditFloat* e : findChildren<TPNDSpinEditFloat*>()) disconnect(e, nullptr, this, nullptr);
}

// Asks the label each time, so an edit reaches whichever style is active at that moment. It needs
// fLabel set, which the handlers test before they call it. Do not hold the reference across a
// switch, an addition or a deletion of styles.
TPNDDimStyle& TfDimStls::Style() const { return fLabel->ActiveDimStyle(); }

IHostUI& TfDimStls::Host() const {
  if (fLabel == nullptr || fLabel->HostUI() == nullptr)
    throw EInvalidOpException("The dimension styles need the host's user interface");
  return *fLabel->HostUI();
}

void TfDimStls::Ini(TPondariVCL* aLabel) {
  fLabel = aLabel;
  // Called for its check alone: a label without a host interface throws here, before its styles
  // are reset and before the lists are filled.
  Host();
  aLabel->ResetDimStyles();
  // Clearing and filling the lists signals changes of index and text. With the flag set the
  // handlers ignore them; otherwise the first entry of each list would be written into the active
  // style.
  fIntro = true;
  setWindowTitle(Q("    " + TPNDMsg::GetPropValue("DimStyles")));
  std::vector<std::string> entries;
  // The handlers cast a list index straight to the enum, so these entries must stand in the order
  // of TQZLineType. The same holds for the text positions below.
  FillPropList(TQZListProp::lpLine, entries);
  cbLineType->clear();
  for (const std::string& e : entries) cbLineType->addItem(Q(e));
  FillPropList(TQZListProp::lpTextPos, entries);
  cbPosText->clear();
  // The sample shows the positions along the line only (not the horizontal and vertical ones).
  for (size_t i = 0; i < entries.size() && i < 4; ++i) cbPosText->addItem(Q(entries[i]));
  cbFontName->clear();
  // A font list supplied by the label's handler replaces the fonts that Qt finds on the machine.
  if (aLabel->OnGetFontListEvent) {
    TStrings fonts;
    aLabel->OnGetFontListEvent(aLabel, fonts);
    for (const std::string& f : fonts) cbFontName->addItem(Q(f));
  } else {
    cbFontName->addItems(QFontDatabase::families());
  }
  cbHeadType->clear();
  // The entries need no text, since the delegate draws them; their number and order are what
  // counts.
  for (int i = 0; i < EnumCount<TQZLTermType>(); ++i) cbHeadType->addItem(QString());
  std::vector<std::string> names;
  aLabel->GetDimStylesNames(names);
  cbDimStyles->clear();
  for (const std::string& n : names) cbDimStyles->addItem(Q(n));
  // idx holds the list position of the active style. It is read from the label again after each
  // addition or deletion, and ShowStyle selects the entry by it.
  idx = aLabel->ActiveDimStyleIndex();
  cbDimStyles->setCurrentIndex(idx);
  fIntro = false;
  ShowStyle();
}

// Loads every control from the active style and redraws the sample. It runs after Ini and whenever
// another style becomes active, with fIntro set meanwhile so that the values just loaded are not
// written back by the handlers.
void TfDimStls::ShowStyle() {
  if (fLabel == nullptr) return;
  const TPNDDimStyle& st = Style();
  fIntro = true;
  cbDimStyles->setCurrentIndex(idx);
  cbDimStyles->setEditText(Q(st.Name()));
  const int font = cbFontName->findText(Q(st.FontName()));
  // The font list is not editable, so setCurrentText can only pick an entry that exists. A font
  // missing from the list is added first; otherwise the list would go on showing the font of
  // another style.
  if (font < 0) cbFontName->addItem(Q(st.FontName()));
  cbFontName->setCurrentText(Q(st.FontName()));
  seFontHeight->SetValue(st.FontHeight());
  ShowSwatch(ShColFontColor, st.FontColor());
  SBColBold->setChecked(st.Bold());
  SBColItalic->setChecked(st.Italic());
  SBColUnderline->setChecked(st.Underline());
  edPrefix->setText(Q(st.Prefix()));
  edFormat->setText(Q(st.Format()));
  edSuffix->setText(Q(st.Suffix()));
  cbLineType->setCurrentIndex(static_cast<int>(st.DimLineType()));
  // A position beyond the four listed leaves this list without a choice. The style keeps its own
  // value, as nothing is written back for an index of -1.
  cbPosText->setCurrentIndex(static_cast<int>(st.TextPos()));
  cbHeadType->setCurrentIndex(static_cast<int>(st.HeadType()));
  seHeadSize->SetValue(st.HeadSize());
  seArrowOpen->SetValue(st.ArrowOpen());
  ShowSwatch(shDimColor, st.DimColor());
  ShowSwatch(shExtColor, st.ExtColor());
  seExtSize->SetValue(st.ExtSize());
  seExtGap->SetValue(st.ExtGap());
  ShowSwatch(shFillColor, st.FillColor());
  ShowSwatch(shHeadColor, st.HeadColor());
  seDimBreak->SetValue(st.DimBreak());
  seDimPenWidth->SetValue(st.DimPenWidth());
  seExtPenWidth->SetValue(st.ExtPenWidth());
  fIntro = false;
  // DrawSample returns at once while this flag is set, so it is cleared to make sure that the
  // style just loaded is drawn.
  fDrawing = false;
  DrawSample();
}

// Paints into the picture fBmp and not onto the widget; the paint event in eventFilter then copies
// it. fDrawing blocks a nested call and keeps a half-drawn picture off the screen.
void TfDimStls::DrawSample() {
  if (fDrawing || fLabel == nullptr) return;
  fDrawing = true;
  PaintDimSample(fBmp, Style());
  fDrawing = false;
  paintLab->update();
}

// The common path of the text, list and toggle handlers: nothing happens while the controls are
// being loaded, and an error from the setter goes to the host's message box. The redraw stands
// outside the guard, so the sample shows the style's state after a failed setter too.
template <typename Action>
void TfDimStls::Change(Action&& aAction) {
  if (fIntro || fLabel == nullptr) return;
  Guarded(Host(), aAction);
  DrawSample();
}

// Serves all the spin edits and tells them apart by pointer. A new one needs a branch here and a
// line in Kept.
void TfDimStls::SpinChanged(TPNDSpinEditFloat* aEdit) {
  if (fIntro || fLabel == nullptr) return;
  Guarded(Host(), [&] {
    TPNDDimStyle& st = Style();
    const float v = static_cast<float>(aEdit->Value());
    if (aEdit == seFontHeight) {
      st.SetFontHeight(v);
    } else if (aEdit == seHeadSize) {
      st.SetHeadSize(v);
    } else if (aEdit == seArrowOpen) {
      // Rounded and held to the 16-bit range before the cast, which could not represent a larger
      // value: 40000 is passed on as 32767, and 12.7 as 13.
      st.SetArrowOpen(static_cast<int16_t>(std::clamp<long double>(std::nearbyint(aEdit->Value()), -32768, 32767)));
    } else if (aEdit == seExtSize) {
      st.SetExtSize(v);
      // A size on its way ("1" of "12") may lower the gap; the gap's edit, left as it was while
      // the size is typed, holds the one to keep.
      if (aEdit->Typing()) st.SetExtGap(static_cast<float>(seExtGap->Value()));
    } else if (aEdit == seExtGap) {
      st.SetExtGap(v);
    } else if (aEdit == seDimBreak) {
      st.SetDimBreak(v);
    } else if (aEdit == seDimPenWidth) {
      st.SetDimPenWidth(v);
    } else if (aEdit == seExtPenWidth) {
      st.SetExtPenWidth(v);
    }
  });
  // While a value is typed the edit keeps the text typed so far: a first digit that the style
  // holds to its limit, shown at once, would have the next digit added to the limit instead.
  // What the style kept is shown once the edit is left.
  if (!aEdit->Typing()) ShowKept(aEdit);
  // Runs during typing as well, so the sample follows each digit even though the edit is not yet
  // corrected.
  DrawSample();
}

// The counterpart of SpinChanged: reads back the property that belongs to the edit. The last
// return stands for seExtPenWidth, so an edit without a line of its own would be shown that width.
float TfDimStls::Kept(const TPNDSpinEditFloat* aEdit) const {
  const TPNDDimStyle& st = Style();
  if (aEdit == seFontHeight) return st.FontHeight();
  if (aEdit == seHeadSize) return st.HeadSize();
  if (aEdit == seArrowOpen) return st.ArrowOpen();
  if (aEdit == seExtSize) return st.ExtSize();
  if (aEdit == seExtGap) return st.ExtGap();
  if (aEdit == seDimBreak) return st.DimBreak();
  if (aEdit == seDimPenWidth) return st.DimPenWidth();
  return st.ExtPenWidth();
}

void TfDimStls::ShowKept(TPNDSpinEditFloat* aEdit) {
  if (fIntro || fLabel == nullptr) return;
  // The edit shows what the style kept (it may hold the value to its limits).
  fIntro = true;
  const float kept = Kept(aEdit);
  // Compared in single precision, because the edit's value is wider: a typed 0.1 differs from the
  // style's float 0.1 and would be rewritten for no visible gain.
  if (static_cast<float>(aEdit->Value()) != kept) aEdit->SetValue(kept);
  // Storing a size can lower the gap, so the gap's edit is brought up to date along with it.
  if (aEdit == seExtSize) seExtGap->SetValue(Style().ExtGap());
  fIntro = false;
}

void TfDimStls::SwatchPressed(QFrame* aSwatch) {
  if (fIntro || fLabel == nullptr) return;
  const std::optional<TAlphaColor> chosen = Host().ColorDialog(TPNDMsg::GetPropValue("Color"), SwatchColor(aSwatch));
  if (!chosen) return;
  // Dimension colours are stored opaque, whatever alpha the dialog returns: 0x00FF0000 becomes
  // 0xFFFF0000.
  const TAlphaColor c = *chosen | 0xFF000000u;
  ShowSwatch(aSwatch, c);
  TPNDDimStyle& st = Style();
  // The swatch pressed decides which colour is set. A further swatch needs a branch here and a
  // place in the list that eventFilter goes through.
  if (aSwatch == ShColFontColor)
    st.SetFontColor(c);
  else if (aSwatch == shDimColor)
    st.SetDimColor(c);
  else if (aSwatch == shExtColor)
    st.SetExtColor(c);
  else if (aSwatch == shFillColor)
    st.SetFillColor(c);
  else if (aSwatch == shHeadColor)
    st.SetHeadColor(c);
  DrawSample();
}

void TfDimStls::Rename(const QString& aText) {
  if (fIntro || fLabel == nullptr) return;
  if (aText.isEmpty()) {
    // A style keeps a name: the list shows the one it has.
    Guarded(Host(), [] { throw EPondari(TPNDMsg::GetErrorValue("EmptyText")); });
    // Putting the old name back changes the edit text, which would call this method again; the
    // flag makes that call return.
    fIntro = true;
    cbDimStyles->setEditText(Q(Style().Name()));
    fIntro = false;
    return;
  }
  Style().SetName(S(aText));
}

void TfDimStls::AddStyle() {
  if (fLabel == nullptr) return;
  const std::optional<std::string> name =
      Host().InputBox(TPNDMsg::GetDialogsValue("AddDimStyle"), TPNDMsg::GetPropValue("Name"), std::string());
  // A cancelled box and an empty name both end here without a new style.
  if (!name || name->empty()) return;
  Guarded(Host(), [&] {
    // The name is then appended to the list, so list positions agree with style indexes as long as
    // the label also puts the new style last.
    TPNDDimStyle::Create(*fLabel, *name, 0xFF808080u, 0xFF808080u, true, true);
    fIntro = true;
    cbDimStyles->addItem(Q(*name));
    fIntro = false;
    // Read back from the label and not assumed, since creating a style may change which one is
    // active.
    idx = fLabel->ActiveDimStyleIndex();
    ShowStyle();
  });
}

void TfDimStls::DeleteStyle() {
  if (fLabel == nullptr) return;
  // The style with ID 1 is the default one and cannot be deleted; the user gets a message instead
  // of the question.
  if (Style().ID() == 1) {
    // Ini puts four blanks in front of the window title; they are trimmed off for the caption of
    // the message box.
    Host().MessageBox(THostMessageKind::Error, windowTitle().trimmed().toStdString(),
                      TPNDMsg::GetErrorValue("DelDefStyle"), THostButtons::Ok);
    return;
  }
  if (Host().MessageBox(THostMessageKind::Confirmation, windowTitle().trimmed().toStdString(),
                        TPNDMsg::GetDialogsValue("DelStyle"), THostButtons::YesNo) != THostAnswer::Yes)
    return;
  Guarded(Host(), [&] {
    // Taken before the deletion, as the label's active index afterwards belongs to another style
    // and would remove the wrong entry.
    const int removed = fLabel->ActiveDimStyleIndex();
    // If the label deletes nothing, the list keeps its entry and the two stay in step.
    if (!fLabel->DeleteActiveDimStyle()) return;
    fIntro = true;
    // Removing the selected entry makes Qt select a neighbour and change the edit text. Under
    // fIntro that text is not taken as a new name for the style that is now active.
    cbDimStyles->removeItem(removed);
    fIntro = false;
    idx = fLabel->ActiveDimStyleIndex();
    ShowStyle();
  });
}

bool TfDimStls::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == paintLab && aEvent->type() == QEvent::Paint) {
    // While the picture is being drawn nothing is copied; DrawSample asks for another paint when
    // it has finished.
    if (!fDrawing) {
      QPainter p(paintLab);
      p.drawImage(0, 0, fBmp);
    }
    // The event counts as handled in both cases, so the widget does no painting of its own.
    return true;
  }
  if (aEvent->type() == QEvent::MouseButtonPress) {
    for (QFrame* s : {ShColFontColor, shDimColor, shExtColor, shFillColor, shHeadColor})
      if (aWatched == s) {
        // SwatchPressed has no guard of its own, so an error from the colour dialog or from a
        // setter is caught here and does not leave the event handler.
        Guarded(Host(), [&] { SwatchPressed(s); });
        return true;
      }
  }
  return QDialog::eventFilter(aWatched, aEvent);
}

}  // namespace pnd
