// The preview control offscreen: its layouts, scroll bars and wheel, the document changes it
// follows, the cells of a page, the real pages beside their PNG export, and the inputs that leave
// it only its background.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "component/dialogs/preview_control.h"
#include "document/back_surface.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

using test::Tmp;

std::unique_ptr<TPondariVCL> Paper(float aWidthMM, float aHeightMM) {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(aWidthMM, aHeightMM);
  return doc;
}

// A shown, frameless preview of aDoc whose client area is aW by aH at 96 dpi.
std::unique_ptr<TPNDPreview> Shown(TPondariVCL* aDoc, int aW, int aH, TQZLViewType aView = TQZLViewType::vtFitPage) {
  auto p = std::make_unique<TPNDPreview>();
  p->SetBorderStyle(TBorderStyle::bsNone);
  p->SetDPI(96, 96);
  p->SetViewType(aView);
  p->resize(aW, aH);
  p->show();
  p->SetPondari(aDoc);
  return p;
}

void Wheel(QWidget& aTarget, int aDelta, Qt::KeyboardModifiers aMods = Qt::NoModifier) {
  QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, aDelta), Qt::NoButton, aMods, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(&aTarget, &e);
}

TEST(PreviewControl, FitPageLaysThePageOutByTheRoomItHas) {
  struct TCase {
    int w, h, ch, cw, left, top;
  };
  const TCase cases[] = {{400, 300, 190, 380, 10, 55}, {400, 150, 130, 260, 70, 10}};
  auto doc = Paper(100, 50);
  for (const TCase& c : cases) {
    auto p = Shown(doc.get(), c.w, c.h);
    ASSERT_EQ(p->viewport()->size(), QSize(c.w, c.h));
    EXPECT_EQ(p->PageHeight(), c.ch) << c.w << "x" << c.h;
    EXPECT_EQ(p->PageWidth(), c.cw);
    EXPECT_EQ(p->PageLeft(), c.left);
    EXPECT_EQ(p->PageTop(), c.top);
    EXPECT_NEAR(p->ZScale(), c.cw / (100 * 96 / 25.4), 1e-5);
    EXPECT_FALSE(p->verticalScrollBar()->isVisible());
    EXPECT_FALSE(p->horizontalScrollBar()->isVisible());
  }
  EXPECT_NEAR(Shown(doc.get(), 400, 300)->ZScale(), 1.0054, 1e-4);
}

TEST(PreviewControl, FitWidthOnATallPageScrollsByWheelNotchesWithinTheContent) {
  auto doc = Paper(100, 300);
  auto p = Shown(doc.get(), 400, 300, TQZLViewType::vtFitWidth);
  ASSERT_TRUE(p->verticalScrollBar()->isVisible());
  EXPECT_FALSE(p->horizontalScrollBar()->isVisible());
  const int client = p->viewport()->height();
  const int limit = p->ContentHeight() - client;
  ASSERT_GT(limit, 100);
  EXPECT_EQ(p->verticalScrollBar()->maximum(), limit);
  EXPECT_EQ(p->verticalScrollBar()->pageStep(), client);
  // The page is laid out for the client area the bar left.
  EXPECT_EQ(p->PageWidth(), p->viewport()->width() - 20);
  EXPECT_EQ(p->PageTop(), 10);

  const int step = 10 * QApplication::wheelScrollLines();
  Wheel(*p->viewport(), -120);
  EXPECT_EQ(p->VertScrollPos(), step);
  Wheel(*p->viewport(), -240);
  EXPECT_EQ(p->VertScrollPos(), 3 * step);
  Wheel(*p->viewport(), 120);
  EXPECT_EQ(p->VertScrollPos(), 2 * step);
  // Half a notch waits for the other half.
  Wheel(*p->viewport(), -60);
  EXPECT_EQ(p->VertScrollPos(), 2 * step);
  Wheel(*p->viewport(), -60);
  EXPECT_EQ(p->VertScrollPos(), 3 * step);
  for (int i = 0; i < 100; ++i) Wheel(*p->viewport(), -120);
  EXPECT_EQ(p->VertScrollPos(), limit);
  for (int i = 0; i < 100; ++i) Wheel(*p->viewport(), 120);
  EXPECT_EQ(p->VertScrollPos(), 0);
  // Shift scrolls sideways only when the content is wider; Ctrl does nothing.
  Wheel(*p->viewport(), -120, Qt::ShiftModifier);
  Wheel(*p->viewport(), -120, Qt::ControlModifier);
  EXPECT_EQ(p->VertScrollPos(), 0);
  EXPECT_EQ(p->HorzScrollPos(), 0);
  // The zoom view keeps the geometry it is given.
  p->SetViewType(TQZLViewType::vtZoomPage);
  p->SetContentWidth(p->viewport()->width() + 45);
  ASSERT_TRUE(p->horizontalScrollBar()->isVisible());
  Wheel(*p->viewport(), -120, Qt::ShiftModifier);
  EXPECT_EQ(p->HorzScrollPos(), std::min(step, 45));
  EXPECT_EQ(p->VertScrollPos(), 0);
  // A page scroll stops at the end.
  for (int i = 0; i < 3; ++i) p->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(p->HorzScrollPos(), 45);
  // Back to the whole page: no bars, nothing scrolled.
  p->SetViewType(TQZLViewType::vtFitPage);
  EXPECT_FALSE(p->verticalScrollBar()->isVisible());
  EXPECT_EQ(p->VertScrollPos(), 0);
}

TEST(PreviewControl, RedrawsOnChangesThreeSixAndSevenOnly) {
  auto doc = Paper(100, 50);
  auto p = Shown(doc.get(), 400, 300);
  const int64_t start = p->DrawCount();
  ASSERT_GT(start, 0);
  for (uint8_t kind = 0; kind <= 20; ++kind) {
    const int64_t before = p->DrawCount();
    doc->Notify(kind);
    const bool expected = kind == 3 || kind == 6 || kind == 7;
    EXPECT_EQ(p->DrawCount() > before, expected) << int(kind);
  }
  // A change of measure lays the page out again.
  doc->Measure().SetPaperSizeMM(50, 100);
  EXPECT_EQ(p->PageHeight(), 280);
  // A change reported on a worker arrives on the main thread.
  const int64_t before = p->DrawCount();
  std::thread([&] { doc->Notify(6); }).join();
  EXPECT_EQ(p->DrawCount(), before);
  QCoreApplication::processEvents();
  EXPECT_GT(p->DrawCount(), before);
}

// The number of pixels of the cell (1-based row and column of the 3 x 7 sheet) that are not the
// paper's white.
int CellInk(const TPNDBasePreview& p, int aRow, int aColumn) {
  const double k = 96 / 25.4 * p.ZScale();
  const QRect cell(static_cast<int>(p.PageLeft() + (aColumn - 1) * test::kLabelW * k) + 2,
                   static_cast<int>(p.PageTop() + (test::kTopMargin + (aRow - 1) * test::kLabelH) * k) + 2,
                   static_cast<int>(test::kLabelW * k) - 4, static_cast<int>(test::kLabelH * k) - 4);
  int ink = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) ink += p.BackImage().pixel(x, y) != 0xFFFFFFFFu;
  return ink;
}

TEST(PreviewControl, FirstRowAndColumnApplyToPageOneOnly) {
  auto doc = test::NewSheet(Tmp("rows.csv"), 40);
  doc->PrintInfo().SetFirstRow(2);
  doc->PrintInfo().SetFirstCol(3);
  doc->CheckPrintData();
  ASSERT_EQ(doc->PrintInfo().PagesToPrint(), 3);
  doc->GoToPage(1, true, true);
  auto p = Shown(doc.get(), 500, 700);
  EXPECT_EQ(CellInk(*p, 1, 1), 0);
  EXPECT_EQ(CellInk(*p, 1, 3), 0);
  EXPECT_EQ(CellInk(*p, 2, 2), 0);
  EXPECT_GT(CellInk(*p, 2, 3), 50);
  EXPECT_GT(CellInk(*p, 3, 1), 50);
  doc->GoToPage(2, true, true);
  p->Draw();
  EXPECT_GT(CellInk(*p, 1, 1), 50);
  EXPECT_GT(CellInk(*p, 7, 3), 50);
}

TEST(PreviewControl, PagesMatchTheirPngExportAtTheZoom) {
  if (!test::HaveTool("compare")) GTEST_SKIP() << "ImageMagick missing";
  auto doc = test::NewSheet(Tmp("rows.csv"), 30);
  doc->CheckPrintData();
  ASSERT_EQ(doc->PrintInfo().PagesToPrint(), 2);
  auto p = Shown(doc.get(), 600, 820);
  for (int page : {1, 2}) {
    doc->GoToPage(page, true, true);
    p->Draw();
    const QRect region(p->PageLeft(), p->PageTop(), p->PageWidth(), p->PageHeight());
    const QImage shown = p->BackImage().copy(region);
    const std::string png = Tmp("page" + std::to_string(page) + ".png");
    doc->ExportDoc(TQZLExport::exPNG, png, page, p->ZScale(), 80, false, false, false);
    doc->WaitIdle();
    ASSERT_EQ(doc->LastJobError(), "");
    const QImage exported = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_LE(std::abs(exported.width() - shown.width()), 1);
    ASSERT_LE(std::abs(exported.height() - shown.height()), 1);
    const QRect common(0, 0, std::min(exported.width(), shown.width()), std::min(exported.height(), shown.height()));
    EXPECT_FALSE(test::InkBounds(shown).isNull());
    EXPECT_LT(test::DifferentShare(shown, exported, common, Tmp("cmp" + std::to_string(page))), 0.01) << page;
    // The preview leaves the print position where the page put it.
    EXPECT_EQ(doc->PrintInfo().CurrentPage(), page);
  }
}

// Inputs that leave only the background: no paper, a client smaller than the margins, a client
// beyond what an image can hold, and a component destroyed while shown.
TEST(PreviewControl, BadInputPaintsTheBackgroundOnly) {
  const QRgb grey = 0xFF808080u;
  auto doc = Paper(100, 50);
  // A paper without width or height (the measure stores it so; a loaded file can carry it).
  for (const auto& [w, h] : {std::pair{0.0f, 50.0f}, std::pair{100.0f, 0.0f}}) {
    auto empty = Paper(w, h);
    auto p = Shown(empty.get(), 400, 300);
    EXPECT_EQ(p->PageWidth(), 0) << w << "x" << h;
    EXPECT_EQ(p->BackImage().pixel(200, 150), grey);
  }
  {
    auto p = Shown(doc.get(), 15, 15);
    EXPECT_LE(p->PageWidth(), 0);
    EXPECT_EQ(p->BackImage().pixel(7, 7), grey);
  }
  {
    auto p = std::make_unique<TPNDPreview>();
    p->SetBorderStyle(TBorderStyle::bsNone);
    p->resize(9000, 9000);
    // Lays the hidden control out for that size (no window of it is ever made).
    QResizeEvent resized(QSize(9000, 9000), QSize(100, 30));
    QApplication::sendEvent(p.get(), &resized);
    ASSERT_EQ(p->viewport()->width(), 9000);
    p->SetPondari(doc.get());
    p->Draw();
    EXPECT_TRUE(p->BackImage().isNull());
  }
  auto other = Paper(100, 50);
  auto p = Shown(other.get(), 400, 300);
  EXPECT_EQ(other->ObserverCount(), 1);
  other.reset();
  EXPECT_EQ(p->Pondari(), nullptr);
  p->Draw();
  EXPECT_EQ(p->BackImage().pixel(200, 150), QColor::fromRgba(ColorToAlpha(p->Color())).rgba());
  EXPECT_EQ(doc->ObserverCount(), 0);
}

}  // namespace
}  // namespace pnd
