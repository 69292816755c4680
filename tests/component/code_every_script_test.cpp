// Codes of values in every script: Data Matrix and PDF417 carry each value as typed (UTF-8 after
// ECI 26 where Windows-1252 cannot hold it) and an independent reader gives it back, typed or
// bound, printed and exported; the linear symbologies refuse such values by name, as typed; and
// the value is kept as typed through saving, loading, copying and pasting.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "barcodes/datamatrix.h"
#include "barcodes/linear_barcode.h"
#include "component/factory.h"
#include "component/pondari_vcl.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"
#include "render/barcode_component.h"
#include "render/matrix_code_components.h"
#include "render/poly_text_component.h"
#include "support/barcode_reader.h"
#include "support/paint_support.h"
#include "support/qt_test_app.h"
#include "support/test_scratch.h"
#include "support/test_support.h"
#include "tests/component/print_sheet.h"

namespace pnd {
namespace {

namespace fs = std::filesystem;
using test::Tmp;

struct TValue {
  const char* name;
  std::string raw;  // as the CSV file holds it; typed values take it as it stands
};

// Twelve scripts, emoji with a joiner, the euro sign beside a Cyrillic letter, malformed UTF-8
// (an encoded surrogate and a stray byte, which become U+FFFD as every text does) and a value
// Windows-1252 holds, which keeps its bytes and its ECI 23.
const std::vector<TValue>& Values() {
  static const std::vector<TValue> values = {
      {"Greek", "Ελληνικό ελαιόλαδο"},
      {"Cyrillic", "Гречневая крупа"},
      {"Polish", "Żółć gęślą jaźń"},
      {"Czech", "Příliš žluťoučký kůň"},
      {"Turkish", "Işık ağaç şeker"},
      {"Chinese", "绿茶 龙井 特级"},
      {"Japanese", "ほうじ茶 日本"},
      {"Korean", "한국 녹차"},
      {"Arabic", "زيت زيتون بكر"},
      {"Hebrew", "שמן זית כתית"},
      {"Devanagari", "हिन्दी चाय"},
      {"emoji", "Tea \xF0\x9F\x8D\xB5"},
      {"emoji ZWJ", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x8D\xB3 Chef"},
      {"euro and Cyrillic", "5 € Ж"},
      {"malformed", "Bad \xED\xA0\x80 \xFF end"},
      {"Windows-1252", "Crème brûlée 5 €"},
  };
  return values;
}

// The value a reader must give back: the value as it entered the engine.
std::string Typed(const TValue& aValue) { return ValidUtf8(aValue.raw); }

// Each value in a cell of a 4 x 4 grid of 60 mm: a Data Matrix in the top part, a PDF417 below.
constexpr int kGrid = 4;
constexpr float kCellMM = 60, kSplitMM = 23;

void SizeCodes(TPNDDataMatrix& aDm, TPNDPDF417& aPdf) {
  aDm.SetBarWidth(0.5f);
  aDm.SetBarHeight(0.5f);
  aPdf.SetBarWidth(0.33f);
  aPdf.SetBarHeight(1.0f);
  aPdf.SetColCount(4);
}

std::unique_ptr<TPondariVCL> Page() {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDMeasure& m = doc->Measure();
  m.SetPaperSizeMM(kGrid * kCellMM, kGrid * kCellMM);
  m.SetMarginLeft(0);
  m.SetMarginTop(0);
  m.SetGapRows(0);
  m.SetGapColumns(0);
  return doc;
}

// One label that holds every value typed into its codes.
std::unique_ptr<TPondariVCL> TypedPage() {
  auto doc = Page();
  doc->Measure().SetLabelSizeMM(kGrid * kCellMM, kGrid * kCellMM);
  doc->Measure().SetRows(1);
  doc->Measure().SetColumns(1);
  for (size_t i = 0; i < Values().size(); ++i) {
    const int64_t x = static_cast<int64_t>((i % kGrid) * kCellMM * 1000), y = static_cast<int64_t>((i / kGrid) * kCellMM * 1000);
    TPNDDataMatrix* dm = TPNDFactory::AddBaseDataMatrix(*doc, x + 5000, y + 5000, "DM");
    TPNDPDF417* pdf = TPNDFactory::AddBasePDF417(*doc, x + 2000, y + 25000, "PDF");
    SizeCodes(*dm, *pdf);
    dm->SetCodeText(Values()[i].raw);
    pdf->SetCodeText(Values()[i].raw);
  }
  return doc;
}

// Labels of 60 mm, one per record of a CSV file (UTF-8 with its mark) of the values.
std::unique_ptr<TPondariVCL> BoundPage(const std::string& aCsv) {
  std::string text = "\xEF\xBB\xBFNr;Code\r\n";
  for (size_t i = 0; i < Values().size(); ++i) text += std::to_string(i + 1) + ";" + Values()[i].raw + "\r\n";
  test::WriteFileBytes(aCsv, text);
  auto doc = Page();
  test::BindCsvFile(*doc, aCsv);
  doc->Measure().SetLabelSizeMM(kCellMM, kCellMM);
  doc->Measure().SetRows(kGrid);
  doc->Measure().SetColumns(kGrid);
  return doc;
}

// The same with a Data Matrix and a PDF417 bound to the values.
std::unique_ptr<TPondariVCL> BoundSheet(const std::string& aCsv) {
  auto doc = BoundPage(aCsv);
  TPNDDataMatrix* dm = TPNDFactory::AddBaseDataMatrix(*doc, 5000, 5000, "DM");
  TPNDPDF417* pdf = TPNDFactory::AddBasePDF417(*doc, 2000, 25000, "PDF");
  SizeCodes(*dm, *pdf);
  dm->SetData(TQZLFillType::ftNone, "{Code", "");
  pdf->SetData(TQZLFillType::ftNone, "{Code", "");
  return doc;
}

// Cuts each value's two codes out of a page picture of aDpi, reads them all and checks that each
// gives back its value as typed.
void ExpectEveryValueReadBack(const QImage& aPage, double aDpi, const std::string& aName) {
  ASSERT_FALSE(aPage.isNull()) << aName;
  const double px = aDpi / 25.4;
  std::vector<std::string> files;
  for (size_t i = 0; i < Values().size(); ++i)
    for (int part = 0; part < 2; ++part) {
      const double left = (i % kGrid) * kCellMM, top = (i / kGrid) * kCellMM + (part == 0 ? 0 : kSplitMM);
      const double height = part == 0 ? kSplitMM : kCellMM - kSplitMM;
      const QRect cut(static_cast<int>(left * px), static_cast<int>(top * px), static_cast<int>(kCellMM * px),
                      static_cast<int>(height * px));
      files.push_back(Tmp(aName + "-" + std::to_string(i) + (part == 0 ? "-dm.png" : "-pdf.png")));
      ASSERT_TRUE(aPage.copy(cut & aPage.rect()).save(QString::fromStdString(files.back())));
    }
  const std::vector<test::DecodeResult> read = test::DecodeFiles(files);
  ASSERT_EQ(read.size(), files.size());
  for (size_t k = 0; k < files.size(); ++k) {
    const TValue& v = Values()[k / 2];
    SCOPED_TRACE(aName + ", " + v.name + (k % 2 == 0 ? ", Data Matrix" : ", PDF417"));
    EXPECT_TRUE(read[k].found);
    EXPECT_EQ(read[k].format, k % 2 == 0 ? "DataMatrix" : "PDF417");
    EXPECT_EQ(read[k].text, Typed(v));
  }
}

bool HaveReaders() {
  return test::HaveTool("ZXingReader") && test::HaveTool("pdftoppm") && test::HaveTool("rsvg-convert");
}

std::string ExportPage(TPondariVCL& aDoc, TQZLExport aType, const std::string& aFile, float aScale) {
  aDoc.ExportDoc(aType, aFile, 1, aScale, 95, true, false, false);
  aDoc.WaitIdle();
  return aDoc.LastJobError();
}

TEST(CodesInEveryScript, TypedValuesReadBackPrintedAndExported) {
  if (!HaveReaders()) GTEST_SKIP() << "ZXingReader, pdftoppm or rsvg-convert missing";
  test::EnsureGuiApp();
  auto doc = TypedPage();
  ASSERT_EQ(test::PrintIntoPdf(*doc, Tmp("print.pdf")), "");
  ExpectEveryValueReadBack(test::RasterPdf(Tmp("print.pdf"), 300), 300, "print");
  ASSERT_EQ(ExportPage(*doc, TQZLExport::exPNG, Tmp("page.png"), 4), "");
  ExpectEveryValueReadBack(QImage(QString::fromStdString(Tmp("page.png"))), 96 * 4, "png");
  // The design items keep the values as typed.
  for (int i = 0; i < doc->ItemsCount(); ++i)
    EXPECT_EQ(dynamic_cast<const TPNDBase2DCode&>(doc->ItemAt(i)).CodeText(), Typed(Values()[i / 2]));
}

TEST(CodesInEveryScript, TypedValuesReadBackAsSvg) {
  if (!HaveReaders()) GTEST_SKIP() << "ZXingReader, pdftoppm or rsvg-convert missing";
  test::EnsureGuiApp();
  auto doc = TypedPage();
  doc->SaveSVG(Tmp("page.svg"), TQZLExportSVG::svCurrentUnit, 1.0f, false);
  ExpectEveryValueReadBack(test::RenderSvg(Tmp("page.svg"), 300), 300, "svg");
}

TEST(CodesInEveryScript, BoundValuesReadBackPrinted) {
  if (!HaveReaders()) GTEST_SKIP() << "ZXingReader, pdftoppm or rsvg-convert missing";
  test::EnsureGuiApp();
  auto doc = BoundSheet(Tmp("values.csv"));
  ASSERT_EQ(test::PrintIntoPdf(*doc, Tmp("print.pdf")), "");
  ExpectEveryValueReadBack(test::RasterPdf(Tmp("print.pdf"), 300), 300, "print");
}

struct TPicture {
  TQZLExport type;
  const char* file;
};

void ExpectBoundValuesReadBackIn(const std::vector<TPicture>& aPictures) {
  test::EnsureGuiApp();
  auto doc = BoundSheet(Tmp("values.csv"));
  for (const TPicture& p : aPictures) {
    if (p.type == TQZLExport::exPDF) {
      ASSERT_EQ(ExportPage(*doc, p.type, Tmp(p.file), 1), "");
      ExpectEveryValueReadBack(test::RasterPdf(Tmp(p.file), 300), 300, p.file);
      continue;
    }
    ASSERT_EQ(ExportPage(*doc, p.type, Tmp(p.file), 4), "") << p.file;
    ExpectEveryValueReadBack(QImage(QString::fromStdString(Tmp(p.file))), 96 * 4, p.file);
  }
}

TEST(CodesInEveryScript, BoundValuesReadBackInPdfAndPngExports) {
  if (!HaveReaders()) GTEST_SKIP() << "ZXingReader, pdftoppm or rsvg-convert missing";
  ExpectBoundValuesReadBackIn({{TQZLExport::exPDF, "page.pdf"}, {TQZLExport::exPNG, "page.png"}});
}

TEST(CodesInEveryScript, BoundValuesReadBackInBmpGifAndJpegExports) {
  if (!HaveReaders()) GTEST_SKIP() << "ZXingReader, pdftoppm or rsvg-convert missing";
  ExpectBoundValuesReadBackIn(
      {{TQZLExport::exBMP, "page.bmp"}, {TQZLExport::exGIF, "page.gif"}, {TQZLExport::exJPEG, "page.jpg"}});
}

// Code 128, Code 39 and EAN-13 bound to the same values: the job names every record's value as
// typed (the value Windows-1252 holds too: these symbologies lack its accented letters) and
// writes nothing. Typed into the item, such a value leaves it invalid, and an export names it.
TEST(CodesInEveryScript, LinearCodesNameEveryValueAsTyped) {
  test::EnsureGuiApp();
  for (const TQZLBarType type : {TQZLBarType::btCODE128AUTO, TQZLBarType::btCODE39, TQZLBarType::btEAN13}) {
    const std::string symbology = TBarcode::SymbologyName(type);
    SCOPED_TRACE(symbology);
    auto doc = BoundPage(Tmp("values.csv"));
    TPNDFactory::AddBaseBarcode(*doc, 2000, 2000, type == TQZLBarType::btEAN13 ? "4006381333931" : "A1", type)
        ->SetData(TQZLFillType::ftNone, "{Code", "");
    std::string expected;
    for (size_t i = 0; i < Values().size(); ++i)
      expected += std::string(i == 0 ? "" : "\n") + "Record " + std::to_string(i + 1) + ", item 1 (barcode): " +
                  symbology + " cannot encode \"" + Typed(Values()[i]) + "\"";
    fs::remove(Tmp("print.pdf"));
    fs::remove(Tmp("page.png"));
    EXPECT_EQ(test::PrintIntoPdf(*doc, Tmp("print.pdf")), expected);
    EXPECT_FALSE(fs::exists(Tmp("print.pdf")));
    EXPECT_EQ(ExportPage(*doc, TQZLExport::exPNG, Tmp("page.png"), 1), expected);
    EXPECT_FALSE(fs::exists(Tmp("page.png")));
  }
  // Typed: the item keeps the value, shows it invalid, and an export names it as typed.
  for (const TValue& v : Values()) {
    if (std::string(v.name) == "Windows-1252") continue;
    SCOPED_TRACE(v.name);
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    TPNDBarcode* code = TPNDFactory::AddBaseBarcode(*doc, 2000, 2000, "A1", TQZLBarType::btCODE128AUTO);
    code->SetCodeText(v.raw);
    doc->RecalcBeforeOutput();
    EXPECT_FALSE(code->IsValid());
    EXPECT_TRUE(code->CodeIsUtf8());
    EXPECT_EQ(code->CodeText(), Typed(v));
    EXPECT_EQ(code->GetBarCode(), Typed(v));
    fs::remove(Tmp("typed.png"));
    EXPECT_NE(ExportPage(*doc, TQZLExport::exPNG, Tmp("typed.png"), 1)
                  .find("item 1 (barcode): Code 128 Auto cannot encode \"" + Typed(v) + "\""),
              std::string::npos);
    EXPECT_FALSE(fs::exists(Tmp("typed.png")));
  }
}

// Runs the queued recalculations as an output does; the error of one that fails, else "".
std::string Settle(TPondariVCL& aDoc) {
  try {
    aDoc.RecalcBeforeOutput();
  } catch (const EPondari& e) {
    return e.what();
  }
  return "";
}

// Too long for any symbol once in UTF-8: named (by its start), never cut to fit. An empty value
// prints as before.
TEST(CodesInEveryScript, ValuesBeyondCapacityAreNamedAndEmptyValuesPrint) {
  test::EnsureGuiApp();
  std::string chinese;
  for (int i = 0; i < 4000; ++i) chinese += "绿";
  std::string shown;
  for (int i = 0; i < 40; ++i) shown += "绿";
  for (int kind = 0; kind < 2; ++kind) {
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    TPNDBase2DCode* code = kind == 0 ? static_cast<TPNDBase2DCode*>(TPNDFactory::AddBaseDataMatrix(*doc, 2000, 2000, "DM"))
                                     : TPNDFactory::AddBasePDF417(*doc, 2000, 2000, "PDF");
    const std::string name = kind == 0 ? "Data Matrix" : "PDF417";
    SCOPED_TRACE(name);
    code->SetCodeText(chinese);
    // Data Matrix reports the refusal of a typed code at once, as for any code too long; the
    // item keeps the code.
    Settle(*doc);
    EXPECT_EQ(code->CodeText(), chinese);
    fs::remove(Tmp("long.pdf"));
    EXPECT_EQ(test::PrintIntoPdf(*doc, Tmp("long.pdf")),
              "item 1 (" + name + "): " + name + " cannot encode \"" + shown + "...\"");
    EXPECT_FALSE(fs::exists(Tmp("long.pdf")));
    // As many characters fit as one Windows-1252 byte each, but not as two UTF-8 bytes each.
    std::string fits, tooLong;
    for (int i = 0; i < (kind == 0 ? 800 : 600); ++i) {
      fits += "é";
      tooLong += "Ж";
    }
    code->SetCodeText(fits);
    ASSERT_EQ(Settle(*doc), "");
    EXPECT_EQ(test::PrintIntoPdf(*doc, Tmp("fits.pdf")), "");
    code->SetCodeText(tooLong);
    Settle(*doc);
    EXPECT_NE(test::PrintIntoPdf(*doc, Tmp("long.pdf")).find(name + " cannot encode"), std::string::npos);
    code->SetCodeText("");
    ASSERT_EQ(Settle(*doc), "");
    EXPECT_FALSE(code->CodeIsUtf8());
    EXPECT_EQ(code->GetCode(), "");
    EXPECT_EQ(test::PrintIntoPdf(*doc, Tmp("empty.pdf")), "");
  }
}

// Saved as JSON and as a record, loaded, copied and pasted: each value comes back as typed, and a
// value Windows-1252 holds keeps its bytes and its symbol.
TEST(CodesInEveryScript, ValuesSurviveSavingLoadingCopyingAndPasting) {
  test::EnsureGuiApp();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  for (const TValue& v : Values()) {
    TPNDFactory::AddBaseDataMatrix(*doc, 2000, 2000, "DM")->SetCodeText(v.raw);
    TPNDFactory::AddBasePDF417(*doc, 2000, 2000, "PDF")->SetCodeText(v.raw);
    TPNDFactory::AddBaseBarcode(*doc, 2000, 2000, "A1", TQZLBarType::btCODE128AUTO)->SetCodeText(v.raw);
  }
  doc->RecalcBeforeOutput();
  auto codeText = [](const TPNDBaseItem& aItem) {
    if (const auto* bar = dynamic_cast<const TPNDBaseBarcode*>(&aItem)) return bar->CodeText();
    return dynamic_cast<const TPNDBase2DCode&>(aItem).CodeText();
  };
  auto expectValues = [&](const TPNDBaseLabel& aDoc, int aFirst, const char* aHow) {
    SCOPED_TRACE(aHow);
    ASSERT_EQ(aDoc.ItemsCount() - aFirst, static_cast<int>(3 * Values().size()));
    for (int i = aFirst; i < aDoc.ItemsCount(); ++i)
      EXPECT_EQ(codeText(aDoc.ItemAt(i)), Typed(Values()[(i - aFirst) / 3])) << i;
  };
  expectValues(*doc, 0, "set");
  // JSON holds the values as typed.
  EXPECT_NE(doc->GetJsonString(false).find("\"Ελληνικό ελαιόλαδο\""), std::string::npos);
  auto fromJson = TPNDBaseLabel::Create<TPondariVCL>();
  fromJson->LoadFromJson(doc->GetJsonString(false));
  expectValues(*fromJson, 0, "JSON");
  auto fromRecord = TPNDBaseLabel::Create<TPondariVCL>();
  fromRecord->LoadFromStream(doc->SaveToStream());
  expectValues(*fromRecord, 0, "binary");
  doc->ClearSelection(false);
  for (int i = 0; i < doc->ItemsCount(); ++i) doc->AddToSelection(&doc->ItemAt(i), false);
  doc->CopySelection();
  const int before = doc->ItemsCount();
  doc->PasteSelection();
  expectValues(*doc, before, "pasted");

  // A value Windows-1252 holds: today's bytes, getters and symbol; the Greek one: its UTF-8.
  const auto& dm1252 = dynamic_cast<const TPNDDataMatrix&>(fromJson->ItemAt(3 * 15));
  EXPECT_EQ(dm1252.GetCode(), Utf8ToWin1252(Values()[15].raw));
  EXPECT_FALSE(dm1252.CodeIsUtf8());
  std::vector<uint8_t> modules;
  int16_t cols = 0, rows = 0;
  const std::string bytes = Utf8ToWin1252(Values()[15].raw);
  ECC200_Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                TECC200Size::ecc200_Autosize, TECC200Shape::ecc200_Square, modules, cols, rows);
  EXPECT_EQ(dm1252.Modules(), modules);
  const auto& barGreek = dynamic_cast<const TPNDBaseBarcode&>(fromRecord->ItemAt(2));
  EXPECT_EQ(barGreek.GetBarCode(), "Ελληνικό ελαιόλαδο");
  EXPECT_TRUE(barGreek.CodeIsUtf8());
}

// A poly text encoded as a Data Matrix carries its joined texts as the Data Matrix item does;
// GS1 data, whose characters are ASCII, refuse a character Windows-1252 lacks.
TEST(CodesInEveryScript, PolyTextDataMatrixCarriesTheValueAsTyped) {
  test::EnsureGuiApp();
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  TPNDPolyText* poly = TPNDFactory::AddBasePolyText(*doc, 2000, 2000);
  poly->AddElement("Ελληνικό ", "");
  poly->AddElement("ελαιόλαδο", "");
  poly->SetPolyType(TQZLPolyType::poDataMatrix);
  TPNDDataMatrix* dm = TPNDFactory::AddBaseDataMatrix(*doc, 2000, 2000, "DM");
  dm->SetCodeText("Ελληνικό ελαιόλαδο");
  doc->RecalcBeforeOutput();
  poly->Recalc(2);
  EXPECT_EQ(poly->MatrixText(), "Ελληνικό ελαιόλαδο");
  EXPECT_TRUE(poly->BarCodeIsUtf8());
  const TCodeBars polyBars = poly->StoredBars(), dmBars = dm->StoredBars();
  EXPECT_EQ(polyBars.modulesX, dmBars.modulesX);
  ASSERT_EQ(polyBars.bars.size(), dmBars.bars.size());
  for (size_t i = 0; i < polyBars.bars.size(); ++i) {
    EXPECT_EQ(polyBars.bars[i].x, dmBars.bars[i].x);
    EXPECT_EQ(polyBars.bars[i].y, dmBars.bars[i].y);
  }
  // The identifier makes GS1 data of the texts: the refusal reaches the edit, as for any code
  // the symbol cannot hold, and printing would name it.
  EXPECT_THROW(poly->GetItem(1)->SetIA("(10)"), EPondari);
  EXPECT_TRUE(poly->Gs1Data());
  TCodeBars bars;
  EXPECT_FALSE(poly->EncodeBars(poly->MatrixText(), bars));
}

}  // namespace
}  // namespace pnd
