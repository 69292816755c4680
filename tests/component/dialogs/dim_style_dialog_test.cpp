// The dimension-style window: its lists, the limits the style keeps, adding, renaming and
// deleting styles, values typed digit by digit, and the launcher that opens it only in drawing mode and recalculates the
// dimensions of changed styles afterwards.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "component/dialogs/dim_style_dialog.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/dim_style.h"
#include "foundation/message_catalogue.h"
#include "render/dimension_component.h"
#include "support/when_shown.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"

namespace pnd {
namespace {

class DimStyleDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    doc->SetEditorMode(TQZLEditorMode::emDrawing);
    doc->SetHostUI(&host);
  }
  test::TRecordingHostUI host;
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
};

TEST_F(DimStyleDialog, ListsAndLimitsShowWhatTheStyleKept) {
  TfDimStls w;
  w.Ini(doc.get());
  EXPECT_EQ(w.cbDimStyles->count(), 1);
  EXPECT_EQ(w.cbPosText->count(), 4);
  EXPECT_EQ(w.cbHeadType->count(), 12);
  EXPECT_GT(w.cbLineType->count(), 1);
  EXPECT_EQ(w.cbHeadType->currentIndex(), static_cast<int>(TQZLTermType::ttFillArrow));
  const QImage before = w.Sample();
  TPNDDimStyle& st = doc->ActiveDimStyle();
  // Values beyond the style's limits are replaced at once by the limit it kept.
  w.seExtSize->SetValue(30);
  EXPECT_FLOAT_EQ(st.ExtSize(), 25);
  EXPECT_EQ(w.seExtSize->Value(), 25);
  EXPECT_EQ(w.seExtSize->text(), "25.00");
  w.seArrowOpen->SetValue(2);
  EXPECT_EQ(st.ArrowOpen(), 4);
  EXPECT_EQ(w.seArrowOpen->text(), "4");
  // A smaller extension size lowers the gap, and the gap's edit shows it.
  w.seExtGap->SetValue(5);
  w.seExtSize->SetValue(3);
  EXPECT_FLOAT_EQ(st.ExtGap(), 2);
  EXPECT_EQ(w.seExtGap->text(), "2.00");
  // Lists and edits go to the style at once, and the sample follows.
  w.cbHeadType->setCurrentIndex(static_cast<int>(TQZLTermType::ttNone));
  EXPECT_EQ(st.HeadType(), TQZLTermType::ttNone);
  w.edSuffix->setText(" mm");
  EXPECT_EQ(st.Suffix(), " mm");
  EXPECT_NE(w.Sample(), before);
  // A swatch asks the colour dialog and stores the colour opaque.
  host.colorAnswers.push_back(0x00123456);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w.shDimColor, &press);
  EXPECT_EQ(st.DimColor(), 0xFF123456u);
}

// Values typed digit by digit reach the style whole: a first digit below the style's limit ("1" of
// "12" in a field whose least value is 2) is not replaced by the limit while the user types. The
// edit shows what the style kept once it is left; a size typed on its way keeps the gap.
TEST_F(DimStyleDialog, TypedValuesReachTheStyle) {
  TfDimStls w;
  w.Ini(doc.get());
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  TPNDDimStyle& st = doc->ActiveDimStyle();
  struct Row {
    TPNDSpinEditFloat* edit;
    float (TPNDDimStyle::*get)() const;
    const char* typed;
    float whileTyped;  // the edit's value right after the last key
    float kept;        // the style's value, shown once the edit is left
  };
  const Row rows[] = {
      {w.seExtSize, &TPNDDimStyle::ExtSize, "12", 12, 12},  // least 2 mm
      {w.seExtSize, &TPNDDimStyle::ExtSize, "30", 30, 25},  // most 25 mm
      {w.seExtSize, &TPNDDimStyle::ExtSize, "2.5", 2.5f, 2.5f},
      {w.seFontHeight, &TPNDDimStyle::FontHeight, "12", 12, 12},
      {w.seFontHeight, &TPNDDimStyle::FontHeight, "30", 30, 15},
      {w.seFontHeight, &TPNDDimStyle::FontHeight, "2.5", 2.5f, 2.5f},
      {w.seHeadSize, &TPNDDimStyle::HeadSize, "2.5", 2.5f, 2.5f},
      {w.seDimPenWidth, &TPNDDimStyle::DimPenWidth, "12", 12, 2},
      {w.seExtGap, &TPNDDimStyle::ExtGap, "2.5", 2.5f, 2.5f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.typed) + " into " + r.edit->objectName().toStdString());
    w.seExtSize->SetValue(20);
    w.seExtGap->SetValue(5);
    ASSERT_FLOAT_EQ(st.ExtGap(), 5);
    r.edit->setFocus();
    r.edit->selectAll();
    QTest::keyClicks(r.edit, r.typed);
    EXPECT_FLOAT_EQ(static_cast<float>(r.edit->Value()), r.whileTyped);
    EXPECT_FLOAT_EQ((st.*r.get)(), r.kept);
    w.cbFontName->setFocus();
    EXPECT_FLOAT_EQ(static_cast<float>(r.edit->Value()), r.kept);
    EXPECT_FLOAT_EQ((st.*r.get)(), r.kept);
    if (r.edit == w.seExtSize) {
      EXPECT_FLOAT_EQ(st.ExtGap(), std::min(5.0f, r.kept - 1));
      EXPECT_FLOAT_EQ(static_cast<float>(w.seExtGap->Value()), st.ExtGap());
    }
  }
  // The arrow-line opening, an integer edit held to 4 to 22 degrees.
  for (const auto& [typed, kept] : std::vector<std::pair<const char*, int>>{{"12", 12}, {"30", 22}}) {
    w.seArrowOpen->setFocus();
    w.seArrowOpen->selectAll();
    QTest::keyClicks(w.seArrowOpen, typed);
    EXPECT_EQ(st.ArrowOpen(), kept) << typed;
    w.cbFontName->setFocus();
    EXPECT_EQ(w.seArrowOpen->AsInteger(), kept) << typed;
  }
  // A step of the arrow keys shows the kept value at once.
  w.seFontHeight->setFocus();
  w.seFontHeight->SetValue(15);
  QTest::keyClick(w.seFontHeight, Qt::Key_Up);
  EXPECT_FLOAT_EQ(static_cast<float>(w.seFontHeight->Value()), 15);
  EXPECT_FLOAT_EQ(st.FontHeight(), 15);
}

TEST_F(DimStyleDialog, StylesAreAddedRenamedAndDeletedButNeverTheDefault) {
  TfDimStls w;
  w.Ini(doc.get());
  w.DeleteStyle();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, TPNDMsg::GetErrorValue("DelDefStyle"));
  EXPECT_EQ(doc->DimStylesCount(), 1);

  host.inputAnswers.push_back(std::string("Wide"));
  w.AddStyle();
  EXPECT_EQ(doc->DimStylesCount(), 2);
  EXPECT_EQ(doc->ActiveDimStyle().Name(), "Wide");
  EXPECT_EQ(doc->ActiveDimStyle().DimColor(), 0xFF808080u);
  EXPECT_EQ(w.cbDimStyles->count(), 2);
  EXPECT_EQ(w.cbDimStyles->currentText(), "Wide");
  // A cancelled or empty name adds nothing.
  host.inputAnswers.push_back(std::nullopt);
  host.inputAnswers.push_back(std::string());
  w.AddStyle();
  w.AddStyle();
  EXPECT_EQ(doc->DimStylesCount(), 2);

  // Typing renames the active style; an empty name is refused and the list shows the kept one.
  w.cbDimStyles->setEditText("Narrow");
  EXPECT_EQ(doc->ActiveDimStyle().Name(), "Narrow");
  const std::string longName(10000, 'n');
  w.cbDimStyles->setEditText(QString::fromStdString(longName));
  EXPECT_EQ(doc->ActiveDimStyle().Name(), longName);
  w.cbDimStyles->setEditText("Narrow");
  const size_t messages = host.messages.size();
  w.cbDimStyles->setEditText("");
  EXPECT_EQ(host.messages.size(), messages + 1);
  EXPECT_EQ(doc->ActiveDimStyle().Name(), "Narrow");
  EXPECT_EQ(w.cbDimStyles->currentText(), "Narrow");

  // Deleting needs Yes; then the first style is selected and the name leaves the list.
  w.DeleteStyle();
  EXPECT_EQ(doc->DimStylesCount(), 2);
  host.messageAnswers.push_back(THostAnswer::Yes);
  w.DeleteStyle();
  EXPECT_EQ(doc->DimStylesCount(), 1);
  EXPECT_EQ(w.cbDimStyles->count(), 1);
  EXPECT_EQ(w.cbDimStyles->currentIndex(), 0);
  EXPECT_EQ(&doc->ActiveDimStyle(), &doc->DimStyleAt(0));
}

TEST_F(DimStyleDialog, LauncherOpensInDrawingsOnlyAndRecalculatesChangedStyles) {
  for (TQZLEditorMode mode : {TQZLEditorMode::emLabelling, TQZLEditorMode::emFlowChart,
                              TQZLEditorMode::emInteractive}) {
    doc->SetEditorMode(mode);
    doc->EditDimStyles();  // would wait for a window that nobody closes
    EXPECT_EQ(host.calls.size(), 0u);
  }
  doc->SetEditorMode(TQZLEditorMode::emDrawing);
  TPNDDim* dim = TPNDFactory::AddBaseDim(*doc, 0, 0, 50000, 0, 25000, 10000);
  auto points = [&] {
    std::vector<TQZLPto> p;
    for (int i = 1; i <= dim->NumPoints(); ++i) p.push_back(dim->GetPoint(i));
    return p;
  };
  const std::vector<TQZLPto> before = points();
  int drawn = 0;
  test::WhenShown<TfDimStls>([&](TfDimStls* w) {
    w->seExtSize->SetValue(20);
    ++drawn;
    w->close();
  });
  doc->EditDimStyles();
  ASSERT_EQ(drawn, 1);
  EXPECT_FALSE(doc->ActiveDimStyle().Changed());
  EXPECT_NE(points(), before);
}

}  // namespace
}  // namespace pnd
