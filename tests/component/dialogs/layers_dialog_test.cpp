// The layers window: rows and buttons by double clicks, the active mark, flags and colours, names,
// the pop-up menu and its background entries, and the launcher's repaint.
#include <string>

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "component/dialogs/layers_dialog.h"
#include "component/dialogs/sel_map_dialog.h"
#include "component/dialogs/spin_edit_float.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/message_catalogue.h"
#include "render/line_components.h"
#include "support/when_shown.h"
#include "support/qt_test_app.h"
#include "support/recording_host_ui.h"

namespace pnd {
namespace {

using Op = TQZLayerOp;

class LayersDialog : public ::testing::Test {
 protected:
  void SetUp() override { doc->SetHostUI(&host); }
  // A double click on a layer row's cell (1-based row), as the user gives it.
  void DoubleClick(TfLayers& w, int aRow, int aColumn) {
    QApplication::processEvents();
    const QRect cell = w.sgLayers->visualRect(w.sgLayers->model()->index(aRow - 1, aColumn));
    QTest::mouseDClick(w.sgLayers->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  }
  test::TRecordingHostUI host;
  std::unique_ptr<TPondariVCL> doc = TPNDBaseLabel::Create<TPondariVCL>();
};

TEST_F(LayersDialog, ButtonsFollowTheSelectedRowAndMovesKeepTheSelection) {
  {
    TfLayers w;
    w.Ini(doc.get());
    EXPECT_EQ(w.sgLayers->rowCount(), 1);
    EXPECT_EQ(w.SelectedRow(), 1);
    EXPECT_FALSE(w.butDelete->isEnabled());
    EXPECT_FALSE(w.SBUp->isEnabled());
    EXPECT_FALSE(w.SBDown->isEnabled());
    // Deleting the first layer is refused with a message.
    w.DeleteLayer();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, TPNDMsg::GetErrorValue("DelDefLayer"));
  }
  doc->AddLayer().SetName("Two");
  doc->AddLayer().SetName("Three");
  TfLayers w;
  w.show();
  w.Ini(doc.get());
  ASSERT_EQ(w.SelectedRow(), 3);
  EXPECT_FALSE(w.SBDown->isEnabled());
  EXPECT_TRUE(w.SBUp->isEnabled());
  EXPECT_TRUE(w.butDelete->isEnabled());
  QTest::mouseClick(w.SBUp, Qt::LeftButton);
  EXPECT_EQ(doc->LayerAt(1).Name(), "Three");
  EXPECT_EQ(w.SelectedRow(), 2);
  EXPECT_EQ(w.CellText(2, TfLayers::colName), "Three");
  EXPECT_FALSE(w.SBUp->isEnabled());  // row 2 cannot go above the first layer
  EXPECT_TRUE(w.SBDown->isEnabled());

  // The active mark moves to the row double clicked, and only there.
  DoubleClick(w, 3, TfLayers::colActive);
  EXPECT_EQ(doc->ActiveLayerIndex(), 2);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(w.CellText(r, TfLayers::colActive), r == 3 ? "1" : "0") << r;
  // Flags toggle by double clicks.
  DoubleClick(w, 2, TfLayers::colPrint);
  EXPECT_FALSE(doc->LayerAt(1).Options().Contains(Op::lopPrint));
  EXPECT_EQ(w.CellText(2, TfLayers::colPrint), "0");
  DoubleClick(w, 2, TfLayers::colPrint);
  EXPECT_TRUE(doc->LayerAt(1).Options().Contains(Op::lopPrint));

  // Add selects the new last row; delete needs Yes and moves the items to the first layer.
  w.AddLayer();
  EXPECT_EQ(w.sgLayers->rowCount(), 4);
  EXPECT_EQ(w.SelectedRow(), 4);
  auto* item = TPNDFactory::AddBaseRectangle(*doc, 0, 0, 1000, 1000);
  item->SetLayer(&doc->LayerAt(3));
  w.DeleteLayer();
  EXPECT_EQ(doc->LayersCount(), 4);
  host.messageAnswers.push_back(THostAnswer::Yes);
  w.DeleteLayer();
  EXPECT_EQ(doc->LayersCount(), 3);
  EXPECT_EQ(w.sgLayers->rowCount(), 3);
  EXPECT_EQ(item->Layer(), doc->FirstLayer());
}

TEST_F(LayersDialog, ColoursStayOnTheLayerUntilAppliedAndTransparentSwatchesShowTheGrid) {
  auto* item = TPNDFactory::AddBaseRectangle(*doc, 0, 0, 1000, 1000);
  const TAlphaColor itemColour = item->GetBackColor();
  TfLayers w;
  w.resize(858, 353);
  w.show();
  w.Ini(doc.get());
  std::vector<TAlphaColor> asked;
  std::optional<TAlphaColor> answer = 0x00FF0000u;
  w.PickColor = [&](TAlphaColor c) {
    asked.push_back(c);
    return answer;
  };
  const TAlphaColor before = doc->LayerAt(0).BackColor();
  DoubleClick(w, 1, TfLayers::colBack);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], before);
  EXPECT_EQ(doc->LayerAt(0).BackColor(), 0x00FF0000u);
  EXPECT_EQ(w.CellText(1, TfLayers::colBack), QString::number(0x00FF0000u));
  EXPECT_EQ(item->GetBackColor(), itemColour);
  // The alpha-0 swatch lets the grid's colour through.
  QApplication::processEvents();
  const QRect cell = w.sgLayers->visualRect(w.sgLayers->model()->index(0, TfLayers::colBack));
  const QImage grid = w.sgLayers->viewport()->grab().toImage();
  EXPECT_EQ(grid.pixelColor(cell.left() + 20, cell.center().y()).rgb(), w.sgLayers->palette().base().color().rgb());
  // An opaque colour shows itself; a cancelled picker changes nothing.
  answer = 0xFF0000FFu;
  DoubleClick(w, 1, TfLayers::colColor);
  EXPECT_EQ(doc->LayerAt(0).Color(), 0xFF0000FFu);
  QApplication::processEvents();
  const QRect colour = w.sgLayers->visualRect(w.sgLayers->model()->index(0, TfLayers::colColor));
  EXPECT_EQ(w.sgLayers->viewport()->grab().toImage().pixel(colour.left() + 20, colour.center().y()), 0xFF0000FFu);
  answer.reset();
  DoubleClick(w, 1, TfLayers::colColor);
  EXPECT_EQ(doc->LayerAt(0).Color(), 0xFF0000FFu);
  // Applying the layer's values recolours its items.
  w.ApplyValues();
  EXPECT_EQ(item->GetBackColor(), 0x00FF0000u);
}

TEST_F(LayersDialog, NamesNumbersAndFontsGoToTheLayer) {
  TfLayers w;
  w.show();
  w.Ini(doc.get());
  TPNDLayer& layer = doc->LayerAt(0);
  w.sgLayers->item(0, TfLayers::colName)->setText("Ink");
  EXPECT_EQ(layer.Name(), "Ink");
  const QString longName(10000, 'x');
  w.sgLayers->item(0, TfLayers::colName)->setText(longName);
  EXPECT_EQ(layer.Name(), longName.toStdString());
  w.sgLayers->item(0, TfLayers::colName)->setText("");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(layer.Name(), longName.toStdString());
  EXPECT_EQ(w.CellText(1, TfLayers::colName), longName);

  w.SelectCell(1, TfLayers::colPen);
  ASSERT_TRUE(w.spinFloat->isVisible());
  EXPECT_EQ(w.spinFloat->Increment(), 0.1L);
  w.spinFloat->SetValue(0.5L);
  EXPECT_FLOAT_EQ(layer.PenWidth(), 0.5f);
  EXPECT_EQ(w.CellText(1, TfLayers::colPen), w.spinFloat->text());
  w.SelectCell(1, TfLayers::colHeight);
  EXPECT_EQ(w.spinFloat->Increment(), 0.5L);
  w.spinFloat->SetValue(6);
  EXPECT_FLOAT_EQ(layer.FontHeight(), 6.0f);

  doc->OnGetFontListEvent = [](TObject*, TStrings& aList) { aList = {"Alpha Sans", "Beta Serif"}; };
  w.SelectCell(1, TfLayers::colFont);
  ASSERT_TRUE(w.cbData->isVisible());
  ASSERT_EQ(w.cbData->count(), 2);
  emit w.cbData->textActivated("Beta Serif");
  EXPECT_EQ(layer.FontName(), "Beta Serif");
  EXPECT_EQ(w.CellText(1, TfLayers::colFont), "Beta Serif");
  EXPECT_FALSE(w.cbData->isVisible());

  w.ckLayerZPos->setChecked(true);
  EXPECT_TRUE(doc->LayerZOrder());
}

// Values typed digit by digit into the pen-width and font-height cells reach the layer whole.
TEST_F(LayersDialog, TypedValuesReachTheLayer) {
  TfLayers w;
  w.show();
  w.Ini(doc.get());
  TPNDLayer& layer = doc->LayerAt(0);
  struct Row {
    int column;
    const char* typed;
    float want;
  };
  const Row rows[] = {{TfLayers::colHeight, "12", 12}, {TfLayers::colHeight, "30", 30}, {TfLayers::colHeight, "2.5", 2.5f},
                      {TfLayers::colPen, "12", 12},    {TfLayers::colPen, "2.5", 2.5f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.typed) + " in column " + std::to_string(r.column));
    w.SelectCell(1, r.column);
    ASSERT_TRUE(w.spinFloat->isVisible());
    w.spinFloat->setFocus();
    w.spinFloat->selectAll();
    QTest::keyClicks(w.spinFloat, r.typed);
    EXPECT_FLOAT_EQ(r.column == TfLayers::colHeight ? layer.FontHeight() : layer.PenWidth(), r.want);
    EXPECT_EQ(w.CellText(1, r.column), w.spinFloat->text());
    EXPECT_FLOAT_EQ(static_cast<float>(w.spinFloat->Value()), r.want);
  }
}

TEST_F(LayersDialog, MenuEntriesFollowTheOptionsAndTheBackgroundEntriesAct) {
  {
    TfLayers w;
    w.Ini(doc.get());
    EXPECT_TRUE(w.menuApplyValues->isVisible());
    EXPECT_FALSE(w.menuBackImage->isVisible());
    EXPECT_FALSE(w.menuBackMap->isVisible());
    EXPECT_FALSE(w.menuBackMargins->isVisible());
    EXPECT_TRUE(w.menuPrintBackImage->isVisible());
    EXPECT_TRUE(w.menuExportBackImage->isVisible());
  }
  TPondariOptions o = doc->Options();
  o.Include(TPondariOption::loBackImageLayer);
  doc->SetOptions(o);
  doc->Measure().SetLabelSizeMM(60, 35);
  TfLayers w;
  w.Ini(doc.get());
  EXPECT_TRUE(w.menuBackImage->isVisible());
  EXPECT_FALSE(w.menuBackMap->isVisible());
  EXPECT_TRUE(w.menuBackMargins->isVisible());
  TPNDLayer& layer = doc->LayerAt(0);
  const std::string picture = std::string(PONDARI_TEST_TMP) + "/back.png";
  QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(picture));
  doc->ImageFolder = PONDARI_TEST_TMP;
  host.fileAnswers.push_back(picture);
  doc->OpenImgFolder = "/pictures";
  w.BackImage();
  ASSERT_EQ(host.fileRequests.size(), 1u);
  EXPECT_EQ(host.fileRequests[0].path, "/pictures");
  EXPECT_EQ(host.fileRequests[0].filters.size(), 5u);
  EXPECT_TRUE(layer.Options().Contains(Op::lopImage));
  EXPECT_EQ(layer.BaclImage(), "back.png");
  // The margins come in the order top, left, bottom, right; the layer holds them to its limits.
  w.AskMargins = [](int) { return std::optional<std::array<float, 4>>({{1, 2, 3, 100}}); };
  w.BackMargins();
  EXPECT_FLOAT_EQ(layer.ImgMarTop(), 1);
  EXPECT_FLOAT_EQ(layer.ImgMarLeft(), 2);
  EXPECT_FLOAT_EQ(layer.ImgMarBottom(), 3);
  EXPECT_LT(layer.ImgMarRight(), 100);
  const bool printBack = layer.Options().Contains(Op::lopPrintBack);
  w.TogglePrintBack();
  EXPECT_NE(layer.Options().Contains(Op::lopPrintBack), printBack);
  // The map background opens the map dialog for the selected layer; cancelled, the layer keeps
  // its picture.
  int mapDialogs = 0;
  SetSelMapRunner([&](TfSelMap&) {
    ++mapDialogs;
    return int(QDialog::Rejected);
  });
  const size_t messages = host.messages.size();
  w.BackMap();
  SetSelMapRunner(nullptr);
  EXPECT_EQ(mapDialogs, 1);
  EXPECT_EQ(host.messages.size(), messages);
  EXPECT_TRUE(layer.Options().Contains(Op::lopImage));
  EXPECT_FALSE(layer.Options().Contains(Op::lopMap));
}

// Counts the repaints a view hears.
class TRepaints : public IQZObserver {
 public:
  uint8_t ObserverKind() const override { return 2; }
  void DocChanged(uint8_t aKind, const TQZChangeValue&) override { count += aKind == 6; }
  int count = 0;
};

TEST_F(LayersDialog, LauncherRepaintsTheDocumentAfterTheWindow) {
  TRepaints view;
  doc->Attach(&view);
  bool shown = false;
  test::WhenShown<TfLayers>([&](TfLayers* w) {
    shown = w->sgLayers->rowCount() == 1;
    w->close();
  });
  doc->EditLayers();
  EXPECT_TRUE(shown);
  EXPECT_EQ(view.count, 1);
  doc->Detach(&view);
}

}  // namespace
}  // namespace pnd
