// The printed sheet against its page export, label by label: a data-bound sheet with one item of
// every kind (turned ones among them, a symbol and the background picture too) on two pages with
// margins and gaps, and the sheet of pictures of every sort (embedded, referenced, fitted, framed,
// turned, larger than the label, and files that are missing, empty or no picture), on a sheet and
// on continuous paper; and pictures bound to a host dataset's blobs, each label's colour against its
// record's. Each job prints into a PDF file through a printer list and exports page by page; both
// are rendered by pdftoppm and each label's ink, cell by cell, is compared. Bound pictures that
// cannot be drawn (bytes no decoder reads, a field of text) fail the print and the export.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/data.h"
#include "document/measure.h"
#include "document/sqlite/sqlite_dataset.h"
#include "foundation/base64.h"
#include "items/text/symbol_definition.h"
#include "render/image_component.h"
#include "render/package_component.h"
#include "render/poly_text_component.h"
#include "render/symbol_component.h"
#include "render/text_components.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_support.h"
#include "tests/component/all_kinds_document.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 100;

fs::path Scratch(const std::string& aName) {
  const fs::path root = fs::path(PONDARI_TEST_TMP) / ("printed-labels-" + std::to_string(getpid())) / aName;
  fs::create_directories(root);
  return root;
}

// A picture of four coloured quarters, saved as PNG at aPath.
void WriteQuarters(const fs::path& aPath, int aWidth, int aHeight) {
  QImage image(aWidth, aHeight, QImage::Format_RGB32);
  const QRgb colours[] = {qRgb(220, 30, 30), qRgb(30, 160, 60), qRgb(40, 60, 220), qRgb(240, 200, 0)};
  for (int x = 0; x < aWidth; ++x)
    for (int y = 0; y < aHeight; ++y) image.setPixel(x, y, colours[(2 * x / aWidth) + 2 * (2 * y / aHeight)]);
  ASSERT_TRUE(image.save(QString::fromStdString(aPath.string()), "PNG"));
}

// A sheet's grid in millimetres.
struct TGrid {
  double paperW, paperH, labelW, labelH, left, top, gapX, gapY;
  int rows, columns;
};

void ApplyGrid(TPondariVCL& aDoc, const TGrid& g, bool aContinuous = false) {
  TPNDMeasure& m = aDoc.Measure();
  m.SetPaperSizeMM(static_cast<float>(g.paperW), static_cast<float>(g.paperH));
  m.SetLabelSizeMM(static_cast<float>(g.labelW), static_cast<float>(g.labelH));
  m.SetMarginLeft(static_cast<float>(g.left));
  m.SetMarginTop(static_cast<float>(g.top));
  m.SetGapColumns(static_cast<float>(g.gapX));
  m.SetGapRows(static_cast<float>(g.gapY));
  m.SetRows(g.rows);
  m.SetColumns(g.columns);
  if (aContinuous) m.SetContinousPaper(true);
}

int Px(double aMM) { return static_cast<int>(aMM / 25.4 * kDpi + 0.5); }

// A region of a label in millimetres from its top-left corner, and its name.
struct TPart {
  std::string name;
  double x, y, w, h;
};

// The count of pixels that are not white, and their bounding box.
struct TInk {
  int64_t pixels = 0;
  QRect box;
};
TInk InkIn(const QImage& aImage, const QRect& aRegion) {
  TInk ink;
  const QRect r = aRegion.intersected(aImage.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (test::Inked(aImage.pixel(x, y))) {
        ++ink.pixels;
        ink.box |= QRect(x, y, 1, 1);
      }
  return ink;
}

// Prints aDoc into a PDF file, exports each of its aPages pages, renders both at kDpi and compares
// every part of every label (aLabels in all, filled in sheet order) on the printed page with the
// same part on the exported page: the export inks each part that aInked names, and the printed
// ink of a part has the exported ink's bounding box within 3 pixels (0.8 mm) on every side and
// its amount within a third (antialiasing, and the outline the export gives its glyphs, make
// them differ a little; an item printed elsewhere, or not at all, moves the box or empties it).
void ExpectPrintMatchesExport(TPondariVCL& aDoc, const TGrid& g, int aPages, int aLabels,
                              const std::vector<TPart>& aParts, const std::vector<std::string>& aInked,
                              const fs::path& aFolder) {
  const std::string printed = (aFolder / "printed.pdf").string();
  ASSERT_EQ(test::PrintIntoPdf(aDoc, printed), "");
  int label = 0;
  for (int page = 1; page <= aPages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string exported = (aFolder / ("page" + std::to_string(page) + ".pdf")).string();
    aDoc.ExportDoc(TQZLExport::exPDF, exported, page, 1, 80, false, false, false);
    aDoc.WaitIdle();
    ASSERT_EQ(aDoc.LastJobError(), "");
    const QImage e = test::RasterPdf(exported, kDpi);
    const QImage p = test::RasterPdf(printed, kDpi, page);
    ASSERT_FALSE(e.isNull());
    ASSERT_EQ(e.size(), p.size());
    for (int slot = 0; slot < g.rows * g.columns && label < aLabels; ++slot, ++label) {
      const int row = slot / g.columns, column = slot % g.columns;
      const double cellX = g.left + column * (g.labelW + g.gapX), cellY = g.top + row * (g.labelH + g.gapY);
      for (const TPart& part : aParts) {
        SCOPED_TRACE("label " + std::to_string(label + 1) + " (row " + std::to_string(row + 1) + ", column " +
                     std::to_string(column + 1) + "), " + part.name);
        // Less 2 pixels on every side: items start on the parts' edges, which fall on either
        // side of a pixel's edge by the label's place.
        const QRect r = QRect(Px(cellX + part.x), Px(cellY + part.y), Px(part.w), Px(part.h)).adjusted(2, 2, -2, -2);
        const TInk inkE = InkIn(e, r), inkP = InkIn(p, r);
        if (std::find(aInked.begin(), aInked.end(), part.name) != aInked.end()) {
          EXPECT_GT(inkE.pixels, 0) << "nothing exported";
        }
        if (inkE.pixels == 0) {
          EXPECT_EQ(inkP.pixels, 0);
          continue;
        }
        ASSERT_GT(inkP.pixels, 0) << "nothing printed";
        EXPECT_NEAR(inkP.box.left(), inkE.box.left(), 3);
        EXPECT_NEAR(inkP.box.top(), inkE.box.top(), 3);
        EXPECT_NEAR(inkP.box.right(), inkE.box.right(), 3);
        EXPECT_NEAR(inkP.box.bottom(), inkE.box.bottom(), 3);
        EXPECT_NEAR(static_cast<double>(inkP.pixels), static_cast<double>(inkE.pixels),
                    static_cast<double>(std::max(inkE.pixels, inkP.pixels)) / 3 + 4);
      }
    }
  }
}

// ---- Every kind ----

// The layout of BuildAllKinds at half size: cells of 20 x 15 mm, six rows of five from (2.5, 2.5).
constexpr double kHalf = 0.5;
TPart KindCell(const std::string& aName, int aCell) {
  return {aName, kHalf * (5 + 40 * (aCell % 5)), kHalf * (5 + 30 * (aCell / 5)), kHalf * 40, kHalf * 30};
}

// A4 with 2 x 3 labels of 102 x 93 mm, margins 1.5 and 5 mm, gaps 3 and 2 mm.
constexpr TGrid kKindsGrid{210, 297, 102, 93, 1.5, 5, 3, 2, 3, 2};

// The kinds in the cells BuildAllKinds gives them; the connector runs from the point to the flow
// box and is compared with the whole label.
const char* const kKindCells[] = {"point", "line", "arrow line", "polyline", "arc", "rectangle", "polygon",
                                  "circle", "ellipse", "text", "paragraph", "PDF417", "Data Matrix",
                                  "QR code", "picture", "flow box", "table", "poly text", "rating",
                                  "Nutri-Score", "level gauge", "Bezier curve", "dimension", "sector",
                                  "packaging", "rich text", "barcode", "symbol", "background picture",
                                  "referenced picture"};

TEST(PrintedLabels, EveryKindPrintsOnEveryLabelWhereThePageExportPutsIt) {
  if (!test::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  const fs::path folder = Scratch("kinds");
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->ImageFolder = folder.string();
  ApplyGrid(*doc, kKindsGrid);
  // Nine records: a full page and half of the second.
  test::WriteRowsCsv((folder / "rows.csv").string(), 9);
  test::BindCsvFile(*doc, (folder / "rows.csv").string());
  doc->BeginUpdate(true);
  test::BuildAllKinds(*doc, folder, kHalf);
  // Each label its own record, and quarter turns.
  for (int i = 0; i < doc->ItemsCount(); ++i) {
    TPNDBaseItem& item = doc->ItemAt(i);
    auto* angle = dynamic_cast<IQZLAngle*>(&item);
    if (auto* text = dynamic_cast<TPNDText*>(&item)) {
      text->SetData(TQZLFillType::ftNone, "{Name", "");
      angle->SetAngle(TQZLAngle::ag90);
    } else if (auto* bars = dynamic_cast<TPNDBarcode*>(&item)) {
      bars->SetData(TQZLFillType::ftNone, "{Code", "");
    } else if (dynamic_cast<TPNDImage*>(&item) != nullptr) {
      angle->SetAngle(TQZLAngle::ag270);
    } else if (auto* paragraph = dynamic_cast<TPNDParagraph*>(&item)) {
      paragraph->SetData(TQZLFillType::ftNone, "{Note", "");
      angle->SetAngle(TQZLAngle::ag180);
    } else if (auto* poly = dynamic_cast<TPNDPolyText*>(&item)) {
      poly->AddElement("Lot 42", "");
    } else if (auto* package = dynamic_cast<TPNDPackage*>(&item)) {
      // Without the side legend, whose rows stand on their baseline on screen and on their top
      // line on paper: a difference on purpose.
      package->SetStyle(TQZLPackageStyle::psWireFrameNoDim);
    }
  }
  // The symbol (cell 27).
  std::unique_ptr<TPNDBaseLibSymbol> def = TPNDLibSymbol::AddSymbol("Mark", "Cat", "", TQZLUnits::unMM, 1, 1);
  static_cast<TPNDLibSymbol&>(*def).LineWidth(0.3f).Rectangle(0, 0, 14, 9, 1).Circle(7, 4.5f, 3).Text(
      1, 1, "Sy", TQZLHorzAlign::haLeft, TQZLVertAlign::vaTop, 0);
  doc->AddSymbol(def, true);
  const TPart symbolCell = KindCell("symbol", 27);
  ASSERT_NE(TPNDFactory::AddSymbol(*doc, static_cast<float>(symbolCell.x + 2), static_cast<float>(symbolCell.y + 2)),
            nullptr);
  // The background picture, held by its margins to cell 28.
  const TPart back = KindCell("background picture", 28);
  WriteQuarters(folder / "back.png", 40, 30);
  TPNDLayer& layer = doc->AddLayer();
  layer.SetOptions({TQZLayerOp::lopVisible, TQZLayerOp::lopImage, TQZLayerOp::lopPrintBack, TQZLayerOp::lopExportBack});
  layer.SetImgMarLeft(static_cast<float>(back.x + 1));
  layer.SetImgMarTop(static_cast<float>(back.y + 1));
  layer.SetImgMarRight(static_cast<float>(kKindsGrid.labelW - back.x - back.w + 1));
  layer.SetImgMarBottom(static_cast<float>(kKindsGrid.labelH - back.y - back.h + 1));
  layer.SetFileImg("back.png");
  doc->FindBackLayer();
  // A referenced picture (cell 29): read from its file at print time, fitted, framed and turned.
  const TPart ref = KindCell("referenced picture", 29);
  WriteQuarters(folder / "wide.png", 60, 20);
  TPNDImage& picture = *TPNDFactory::AddImage(*doc, static_cast<float>(ref.x + 1), static_cast<float>(ref.y + 1),
                                             static_cast<float>(ref.w - 2), static_cast<float>(ref.h - 2),
                                             (folder / "wide.png").string());
  picture.SetEmbeded(false);
  picture.SetAspectRatio(true);
  picture.SetFrame(TQZLFrame::pfRectangle);
  picture.SetAngle(TQZLAngle::ag90);
  doc->EndUpdate();
  ASSERT_EQ(doc->ItemsCount(), 30);  // every kind once, the picture twice, the connector

  std::vector<TPart> parts{{"whole label", 0, 0, kKindsGrid.labelW, kKindsGrid.labelH}};
  std::vector<std::string> inked{"whole label"};
  for (int cell = 0; cell < 30; ++cell) {
    parts.push_back(KindCell(kKindCells[cell], cell));
    inked.push_back(kKindCells[cell]);
  }
  ExpectPrintMatchesExport(*doc, kKindsGrid, 2, 9, parts, inked, folder);
}

// ---- Pictures ----

// The sheet of the print tests: A4, 3 x 7 labels of 70 x 42 mm, 1.5 mm top margin; and that
// label alone on continuous paper.
constexpr TGrid kRowsGrid{210, 297, test::kLabelW, test::kLabelH, 0, test::kTopMargin, 0, 0, test::kSheetRows,
                          test::kSheetColumns};
constexpr TGrid kRollGrid{test::kLabelW, test::kLabelH, test::kLabelW, test::kLabelH, 0, 0, 0, 0, 1, 1};

// Pictures of every sort on each label of aDoc (whose image folder is aFolder): a placed one,
// embedded and fitted (as in the report: 20 x 20 mm at (45, 5) mm); one referenced, read from its
// file at print time, turned a quarter and framed; one cropped to a circle; and three whose files
// are missing, empty or no picture, which show nothing while the others print. With aHuge a
// picture larger than the label comes first, under the others.
void AddPictures(TPondariVCL& aDoc, const fs::path& aFolder, bool aHuge) {
  WriteQuarters(aFolder / "logo.png", 64, 64);
  WriteQuarters(aFolder / "wide.png", 90, 30);
  std::ofstream(aFolder / "empty.png", std::ios::binary).flush();
  std::ofstream(aFolder / "text.png", std::ios::binary) << "This is no picture.\n";
  WriteQuarters(aFolder / "gone.png", 8, 8);
  aDoc.BeginUpdate(true);
  if (aHuge) {
    TPNDImage& huge = *TPNDFactory::AddImage(aDoc, -8, -6, 90, 56, (aFolder / "wide.png").string());
    huge.SetAspectRatio(false);
  }
  TPNDImage& logo = *TPNDFactory::AddImage(aDoc, 45, 5, 20, 20, (aFolder / "logo.png").string());
  logo.SetEmbeded(true);
  logo.ReadPicture(true);
  TPNDImage& wide = *TPNDFactory::AddImage(aDoc, 4, 26, 14, 12, (aFolder / "wide.png").string());
  wide.SetEmbeded(false);
  wide.SetAngle(TQZLAngle::ag90);
  wide.SetFrame(TQZLFrame::pfRectangle);
  TPNDImage& round = *TPNDFactory::AddImage(aDoc, 24, 27, 12, 12, (aFolder / "logo.png").string());
  round.SetFrame(TQZLFrame::pfCropCircle);
  for (const char* bad : {"empty.png", "text.png", "gone.png"}) {
    TPNDImage& item = *TPNDFactory::AddImage(aDoc, 40, 28, 10, 10, (aFolder / bad).string());
    item.SetEmbeded(false);
  }
  aDoc.EndUpdate();
  fs::remove(aFolder / "gone.png");
}

const std::vector<TPart> kPictureParts{{"whole label", 0, 0, test::kLabelW, test::kLabelH},
                                       {"placed picture", 44, 4, 22, 22},
                                       {"referenced picture", 3, 25, 16, 14},
                                       {"cropped picture", 23, 26, 14, 14},
                                       {"bad files", 39, 27, 12, 12}};

TEST(PrintedLabels, PicturesPrintOnEveryLabelOfEveryPageWhereThePageExportPutsThem) {
  if (!test::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  const struct {
    const char* name;
    const TGrid& grid;
    bool continuous, huge;
    int records, pages;
  } cases[] = {
      {"sheet", kRowsGrid, false, false, 45, 2},
      {"larger than the label", kRowsGrid, false, true, 45, 2},
      {"continuous paper", kRollGrid, true, false, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Scratch(c.name);
    auto doc = test::EmptySheet();
    doc->ImageFolder = folder.string();
    ApplyGrid(*doc, c.grid, c.continuous);
    test::WriteRowsCsv((folder / "rows.csv").string(), c.records);
    test::BindCsvFile(*doc, (folder / "rows.csv").string());
    AddPictures(*doc, folder, c.huge);
    TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(4))->SetData(TQZLFillType::ftNone, "{Name", "");
    const int labels = std::min(c.records, c.pages * c.grid.rows * c.grid.columns);
    std::vector<std::string> inked{"whole label", "placed picture", "referenced picture", "cropped picture"};
    ExpectPrintMatchesExport(*doc, c.grid, c.pages, labels, kPictureParts, inked, folder);
  }
}

// ---- Pictures from the data ----

QRgb RecordColour(int aRecord) {
  return qRgb(30 + (aRecord * 37) % 190, 30 + (aRecord * 83) % 190, 30 + (aRecord * 131) % 190);
}
constexpr QRgb kDesignGrey = qRgb(128, 128, 128);

std::string Encoded(const QImage& aImage, const char* aFormat) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(aImage.save(&buffer, aFormat));
  return data.toStdString();
}

// A SQLite file of aRecords products (id, name, photo BLOB, note TEXT); aPhoto gives record i's
// blob (nullopt for NULL).
std::string ProductsDatabase(const fs::path& aFolder, int aRecords,
                             const std::function<std::optional<std::string>(int)>& aPhoto) {
  const std::string path = (aFolder / "products.db").string();
  fs::remove(path);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE products (id INTEGER, name VARCHAR(20), photo BLOB, note TEXT)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO products VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
  for (int i = 1; i <= aRecords; ++i) {
    const std::string name = test::RowName(i), note = "photo-" + std::to_string(i) + ".png";
    const std::optional<std::string> photo = aPhoto(i);
    sqlite3_bind_int(insert, 1, i);
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    if (photo)
      sqlite3_bind_blob(insert, 3, photo->data(), static_cast<int>(photo->size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_null(insert, 3);
    sqlite3_bind_text(insert, 4, note.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return path;
}

// The sheet of the report: each label a frame, the name and a 20 x 20 mm grey design picture at
// (45, 5) mm bound to aField.
std::unique_ptr<TPondariVCL> PhotoSheet(const fs::path& aFolder, const std::string& aField) {
  auto doc = test::EmptySheet();
  doc->ImageFolder = aFolder.string();
  QImage grey(64, 64, QImage::Format_RGB32);
  grey.fill(kDesignGrey);
  grey.save(QString::fromStdString((aFolder / "design.png").string()), "PNG");
  doc->BeginUpdate(true);
  TPNDFactory::AddBaseRectangle(*doc, test::SheetMM(1), test::SheetMM(1), test::SheetMM(68), test::SheetMM(40));
  TPNDFactory::AddBaseText(*doc, test::SheetMM(4), test::SheetMM(4))->SetData(TQZLFillType::ftNone, "{name", "");
  TPNDImage& photo = *TPNDFactory::AddImage(*doc, 45, 5, 20, 20, (aFolder / "design.png").string());
  photo.SetEmbeded(true);
  photo.ReadPicture(true);
  photo.SetAspectRatio(false);
  photo.SetData(TQZLFillType::ftNone, aField, "");
  doc->EndUpdate();
  return doc;
}

void BindDataset(TPondariVCL& aDoc, TSQLiteDataset& aDataset) {
  TPNDData& data = aDoc.Data();
  data.Datasets().Add().SetDataset(&aDataset);
  data.SetDataSel("Products");
  data.SetLinkData(true);
}

// The colour at the centre of label aLabel's picture (0-based, sheet order) on aPage.
QRgb PictureCentre(const QImage& aPage, int aLabel) {
  const int row = aLabel / test::kSheetColumns, column = aLabel % test::kSheetColumns;
  return aPage.pixel(Px(column * test::kLabelW + 55), Px(test::kTopMargin + row * test::kLabelH + 15));
}

void ExpectColour(QRgb aFound, QRgb aWanted) {
  EXPECT_NEAR(qRed(aFound), qRed(aWanted), 8);
  EXPECT_NEAR(qGreen(aFound), qGreen(aWanted), 8);
  EXPECT_NEAR(qBlue(aFound), qBlue(aWanted), 8);
}

// 30 records from a host dataset's blobs on two pages of 21 labels (the data ends before the
// sheet): each printed and exported label shows its record's photo, among them one of 8000 x 8000
// pixels (past the reader's allocation limit whole) and a 12,000 x 9,000 JPEG; a NULL and an empty
// blob show the design picture.
TEST(PrintedLabels, EachLabelPrintsItsRecordsPictureFromAHostDataset) {
  if (!test::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  const fs::path folder = Scratch("dataset pictures");
  QImage jpeg(12000, 9000, QImage::Format_Grayscale8);
  jpeg.fill(60);
  const std::string bigJpeg = Encoded(jpeg, "JPEG");
  jpeg = QImage();
  const auto photo = [&](int i) -> std::optional<std::string> {
    if (i == 5) return test::SolidRgbPng(8000, 8000, RecordColour(5));
    if (i == 6) return bigJpeg;
    if (i == 7) return std::nullopt;
    if (i == 8) return std::string();
    return test::SolidRgbPng(64, 64, RecordColour(i));
  };
  const auto wanted = [](int i) {
    return i == 6 ? qRgb(60, 60, 60) : i == 7 || i == 8 ? kDesignGrey : RecordColour(i);
  };
  constexpr int kRecords = 30;
  TSQLiteDataset products{ProductsDatabase(folder, kRecords, photo), "SELECT * FROM products ORDER BY id", "Products"};
  auto doc = PhotoSheet(folder, "[photo");
  BindDataset(*doc, products);
  const std::string printed = (folder / "printed.pdf").string();
  ASSERT_EQ(test::PrintIntoPdf(*doc, printed), "");
  int record = 1;
  for (int page = 1; page <= 2; ++page) {
    const std::string exported = (folder / ("page" + std::to_string(page) + ".pdf")).string();
    ASSERT_EQ(test::JobOutcome(*doc, [&] { doc->ExportDoc(TQZLExport::exPDF, exported, page, 1, 80, false, false, false); }), "");
    const QImage e = test::RasterPdf(exported, kDpi), p = test::RasterPdf(printed, kDpi, page);
    ASSERT_FALSE(e.isNull());
    ASSERT_FALSE(p.isNull());
    for (int label = 0; label < test::kSheetRows * test::kSheetColumns && record <= kRecords; ++label, ++record) {
      SCOPED_TRACE("page " + std::to_string(page) + ", record " + std::to_string(record));
      {
        SCOPED_TRACE("exported");
        ExpectColour(PictureCentre(e, label), wanted(record));
      }
      {
        SCOPED_TRACE("printed");
        ExpectColour(PictureCentre(p, label), wanted(record));
      }
    }
  }
  // The labels past the data stay empty.
  const QImage p2 = test::RasterPdf(printed, kDpi, 2);
  EXPECT_EQ(PictureCentre(p2, 9), qRgb(255, 255, 255));
}

// A bound picture that cannot be drawn fails the print and the export, naming the record, the item
// and the field and why, and writes no file: bytes no decoder reads (a truncated PNG too), and a
// field of text (a dataset's text column, a CSV column, a JSON text member). A JSON member in the
// Base64 kind is the picture.
TEST(PrintedLabels, BoundPicturesThatCannotBeDrawnFailTheJob) {
  const fs::path folder = Scratch("bad bound pictures");
  const std::string png = test::SolidRgbPng(64, 64, RecordColour(2));
  const auto photo = [&](int i) -> std::optional<std::string> {
    if (i == 2) return std::string("this is not a picture at all");
    if (i == 3) return png.substr(0, png.size() / 2);
    return png;
  };
  TSQLiteDataset products{ProductsDatabase(folder, 4, photo), "SELECT * FROM products ORDER BY id", "Products"};
  std::ofstream(folder / "rows.csv", std::ios::binary) << "Name;Photo\r\nA;a.png\r\nB;\r\n";
  std::string base64 = Base64Encode(png);  // on one line, as a JSON text holds it
  std::erase_if(base64, [](char c) { return c == '\r' || c == '\n'; });
  const std::string json = R"({"Products": [{"Name": "A", "Photo": "a.png", "Pic": ")" + base64 +
                           R"("}, {"Name": "B", "Photo": "", "Pic": "not base64 !"}]})";
  struct Case {
    const char* name;
    const char* source;  // "dataset", "csv" or "json"
    const char* field;
    std::vector<std::string> named;  // what the job's error names
  };
  const Case cases[] = {
      {"bytes that are no picture", "dataset", "[photo",
       {"Record 2, item 3 (image): field photo holds no picture that can be read",
        "Record 3, item 3 (image): field photo holds no picture that can be read"}},
      {"a dataset's text column", "dataset", "[note", {"Record 1, item 3 (image): field note holds text, not a picture"}},
      {"a CSV text column", "csv", "[Photo", {"Record 1, item 3 (image): field Photo holds text, not a picture"}},
      {"a JSON text member", "json", "[Photo", {"Record 1, item 3 (image): field Photo holds text, not a picture"}},
      {"a JSON member that is no Base64", "json", "6Pic", {"Record 2, item 3 (image): field Pic holds no picture in Base64"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = PhotoSheet(folder, c.field);
    if (std::string(c.source) == "dataset") {
      BindDataset(*doc, products);
    } else if (std::string(c.source) == "csv") {
      test::BindCsvFile(*doc, (folder / "rows.csv").string());
    } else {
      doc->Data().SetJson(json);
      doc->Data().SetDataSel("Products");
      doc->Data().SetLinkData(true);
    }
    for (const bool print : {true, false}) {
      SCOPED_TRACE(print ? "print" : "export");
      const fs::path file = folder / (print ? "printed.pdf" : "exported.png");
      fs::remove(file);
      const std::string error =
          print ? test::PrintIntoPdf(*doc, file.string())
                : test::JobOutcome(*doc, [&] { doc->ExportDoc(TQZLExport::exPNG, file.string(), 1, 1, 80, false, false, false); });
      for (const std::string& named : c.named) EXPECT_NE(error.find(named), std::string::npos) << error;
      EXPECT_FALSE(fs::exists(file));
    }
  }
  // The Base64 member of the first record is its picture, printed and exported.
  auto doc = PhotoSheet(folder, "6Pic");
  doc->Data().SetJson(R"({"Products": [{"Name": "A", "Pic": ")" + base64 + R"("}, {"Name": "B", "Pic": ""}]})");
  doc->Data().SetDataSel("Products");
  doc->Data().SetLinkData(true);
  if (!test::HaveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm missing";
  const std::string printed = (folder / "base64.pdf").string(), exported = (folder / "base64-page.pdf").string();
  ASSERT_EQ(test::PrintIntoPdf(*doc, printed), "");
  ASSERT_EQ(test::JobOutcome(*doc, [&] { doc->ExportDoc(TQZLExport::exPDF, exported, 1, 1, 80, false, false, false); }), "");
  for (const std::string& file : {printed, exported}) {
    SCOPED_TRACE(file);
    const QImage page = test::RasterPdf(file, kDpi);
    ExpectColour(PictureCentre(page, 0), RecordColour(2));
    ExpectColour(PictureCentre(page, 1), kDesignGrey);  // an empty member: the design picture
  }
}

}  // namespace
}  // namespace pnd
