// The dimension-style window: its lists, the limits the style keeps, adding, renaming and
// deleting styles, and the launcher that opens it only in drawing mode and recalculates the
// dimensions of changed styles afterwards.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>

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
