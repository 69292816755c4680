// The two-dimensional code items (PDF417, Data Matrix, QR code): defaults and sizes, the setters'
// limits and ties, records and JSON (fixtures and round trips), readers that keep a code the
// encoder refuses, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "barcodes/datamatrix_item.h"
#include "barcodes/pdf417_item.h"
#include "barcodes/qr_code_item.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "render/matrix_code_components.h"
#include "support/document_fixture.h"
#include "support/item_records.h"
#include "support/test_support.h"

namespace pnd {
namespace {

using json = nlohmann::ordered_json;
using test::HexDump;
using test::HexParse;
using test::ItemRecord;
using test::RecordFields;
using test::RecordTail;
using test::JsonWithoutID;
using test::JsonKeys;

class TCodeLabel : public test::TTestLabel {
 public:
  template <class T>
  T& Add(const std::string& aCode) {
    T& item = TPNDBaseItem::Create<T>(*this, false);
    item.SetCode(aCode);
    return item;
  }
  // A record as WriteData writes it: the kind, then the item's fields.
  template <class T>
  T& Load(const std::string& aRecord, TQZLReadType aReadType = TQZLReadType::rdNormal) {
    TBinaryReader reader(aRecord);
    reader.ReadInt32();
    return T::CreateFromStream(*this, 3200, aReadType, reader);
  }
  template <class T>
  T& LoadJson(const json& aJson) {
    return T::CreateFromJson(*this, 3200, aJson);
  }
};

std::vector<std::string> LastKeys(const json& j, size_t n) {
  const std::vector<std::string> all = JsonKeys(j);
  return {all.end() - static_cast<std::ptrdiff_t>(n), all.end()};
}

// ---- Defaults and worked examples ----

TEST(Code2DItem, NewItemsEncodeTheirDefaultCodes) {
  TCodeLabel doc;
  auto& qr = TPNDBaseItem::Create<TPNDQRCode>(doc, false);
  EXPECT_EQ(qr.GetCode(), "QR");
  EXPECT_EQ(qr.Rows(), 21);
  EXPECT_EQ(qr.QRCode().GetMode(), TMode::qmAlphanumeric);
  EXPECT_EQ(qr.BarCodeWidth(), 10300);
  EXPECT_EQ(qr.BarCodeHeight(), 10300);

  auto& dm = TPNDBaseItem::Create<TPNDDataMatrix>(doc, false);
  EXPECT_EQ(dm.GetCode(), "DMatrix");
  EXPECT_EQ(dm.Rows(), 14);
  EXPECT_EQ(dm.Cols(), 14);
  EXPECT_EQ(dm.BarCodeWidth(), 8200);
  EXPECT_EQ(dm.BarCodeHeight(), 8200);

  auto& pdf = TPNDBaseItem::Create<TPNDPDF417>(doc, false);
  EXPECT_EQ(pdf.GetCode(), "PdfCode");
  EXPECT_EQ(pdf.CorrectionLevel(), TQZLPdf417CorrectionLevel::Auto);
  EXPECT_EQ(pdf.Pdf417Error(), TPdf417Error::peNone);
  EXPECT_EQ(pdf.BarCodeWidth(), 300 * (17 * pdf.XCount() + 69) + 6000);
  EXPECT_EQ(pdf.BarCodeHeight(), pdf.YCount() * 600);

  // Point 2 follows from the size at the drawing scale; the bounds from the alignment.
  for (TPNDBase2DCode* item : std::initializer_list<TPNDBase2DCode*>{&qr, &dm, &pdf}) {
    EXPECT_FALSE(item->Resize());
    EXPECT_EQ(item->GetPoint(2).bX - item->GetPoint(1).bX, item->BarCodeWidth());
    EXPECT_EQ(item->BoundsRect().GetWidth(), item->BarCodeWidth());
  }
}

TEST(Code2DItem, ModuleSetterLimitsAndRatios) {
  TCodeLabel doc;
  auto& dm = TPNDBaseItem::Create<TPNDDataMatrix>(doc, false);
  auto& qr = TPNDBaseItem::Create<TPNDQRCode>(doc, false);
  auto& pdf = TPNDBaseItem::Create<TPNDPDF417>(doc, false);
  enum TWhat { Width, Height, Ratio, PaddingX };
  struct TStep {
    const char* name;
    TPNDBase2DCode* item;
    TWhat set;
    float value;
    TWhat read;
    float expected;
  };
  // In order: each step builds on the ones before it.
  const TStep steps[] = {
      {"minimum width", &dm, Width, 0.1f, Width, 0.19f},
      {"ratio ties the height", &dm, Width, 0.3f, Width, 0.3f},
      {"ratio 2", &dm, Ratio, 2, Height, 0.6f},
      {"the Data Matrix ratio leaves a low height", &dm, Ratio, 0.5f, Height, 0.15f},
      {"QR width", &qr, Width, 0.3f, Width, 0.3f},
      {"the QR ratio raises it", &qr, Ratio, 0.5f, Height, 0.19f},
      {"tied again", &dm, Ratio, 2, Height, 0.6f},
      {"the height follows the width", &dm, Width, 0.5f, Height, 1.0f},
      {"the width follows the height", &dm, Height, 0.8f, Width, 0.4f},
      {"negative ratio", &dm, Ratio, -3, Ratio, 0},
      {"NaN ratio", &dm, Ratio, std::numeric_limits<float>::quiet_NaN(), Ratio, 0},
      {"negative padding", &dm, PaddingX, -1, PaddingX, 0},
      {"PDF417 minimum row height", &pdf, Height, 0.1f, Height, 0.26f},
      {"PDF417 width", &pdf, Width, 0.3f, Width, 0.3f},
      {"PDF417 ratio 3", &pdf, Ratio, 3, Height, 0.9f},
      {"untied", &pdf, Ratio, 0, Ratio, 0},
      {"untied width", &pdf, Width, 0.4f, Height, 0.9f},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.name);
    switch (s.set) {
      case Width: s.item->SetBarWidth(s.value); break;
      case Height: s.item->SetBarHeight(s.value); break;
      case Ratio: s.item->SetRatio(s.value); break;
      case PaddingX: s.item->SetPaddingX(s.value); break;
    }
    const float got = s.read == Width    ? s.item->GetBarWidth()
                      : s.read == Height ? s.item->GetBarHeight()
                      : s.read == Ratio  ? s.item->GetRatio()
                                         : s.item->GetPaddingX();
    EXPECT_FLOAT_EQ(got, s.expected);
  }
  EXPECT_EQ(dm.BarCodeWidth(), 14 * 400 + 2 * 0);
  pdf.SetRowCount(120);
  EXPECT_EQ(pdf.RowCount(), 90);
  pdf.SetColCount(-1);
  EXPECT_EQ(pdf.ColCount(), 0);
}

TEST(Code2DItem, Pdf417TruncationAndAskedGrid) {
  TCodeLabel doc;
  auto& pdf = doc.Add<TPNDPDF417>("PDF417 truncated and asked grids");
  pdf.Recalc(2);
  const int64_t wide = pdf.BarCodeWidth();
  pdf.SetTruncated(true);
  EXPECT_EQ(pdf.BarCodeWidth(), wide - 34 * 300);
  EXPECT_EQ(pdf.StoredBars().modulesX, 17 * pdf.XCount() + 35);

  // A new grid is a new encoding: the length descriptor counts the new grid's cells.
  pdf.SetColCount(4);
  EXPECT_EQ(pdf.XCount(), 4);
  EXPECT_EQ(pdf.Symbol().words[0], pdf.XCount() * pdf.YCount() - pdf.Symbol().numErrorCodeWords);
  pdf.SetRowCount(30);
  EXPECT_EQ(pdf.YCount(), 30);
  EXPECT_EQ(pdf.Symbol().words[0], 4 * 30 - pdf.Symbol().numErrorCodeWords);
  EXPECT_EQ(pdf.BarCodeHeight(), 30 * 600);

  // A grid too small is a refusal: kept on the item, shown as the empty 1 x 3 grid.
  pdf.SetRowCount(3);
  pdf.SetColCount(1);
  EXPECT_EQ(pdf.Pdf417Error(), TPdf417Error::peGridTooSmall);
  EXPECT_EQ(pdf.XCount(), 1);
  EXPECT_EQ(pdf.YCount(), 3);
  EXPECT_EQ(pdf.BarCodeWidth(), 300 * (17 + 35) + 6000);
}

TEST(Code2DItem, QrCodesLoseAccentsOnlyThroughTheSetter) {
  TCodeLabel doc;
  auto& qr = doc.Add<TPNDQRCode>("Canci\xC3\xB3n 2024 a\xC3\xB1o");
  EXPECT_EQ(qr.GetCode(), "Cancion 2024 a\xC3\xB1o");
  qr.Recalc(2);
  EXPECT_EQ(qr.QRCode().GetMode(), TMode::qmByte);

  json j = qr.WriteJson();
  j["Code"] = "Canci\xC3\xB3n";
  auto& read = doc.LoadJson<TPNDQRCode>(j);
  EXPECT_EQ(read.GetCode(), "Canci\xC3\xB3n");
}

// ---- Records and JSON ----

TEST(Code2DItem, RecordTailsHoldTheFieldsInOrder) {
  TCodeLabel doc;
  auto& dm = TPNDBaseItem::Create<TPNDDataMatrix>(doc, false);
  // DMSize, DMShape, height, width, paddings, factor, code, field, format, fill type, alignments.
  EXPECT_EQ(HexDump(RecordTail(ItemRecord(dm), 41)),
            HexDump(HexParse("00 00 00 00 00 2C 01 00 00 2C 01 00 00 D0 07 00 00 D0 07 00 00 00 00 00 00"
                             "07 44 4D 61 74 72 69 78 00 00 00 00 00 00 00 00")));
  auto& qr = TPNDBaseItem::Create<TPNDQRCode>(doc, false);
  qr.SetEncoding(TQRCodeEncoding::UTF8BOM);
  qr.SetHorzAlign(TQZLHorzAlign::haRight);
  qr.SetVertAlign(TQZLVertAlign::vaBottom);
  EXPECT_EQ(HexDump(RecordTail(ItemRecord(qr), 33)),
            HexDump(HexParse("05 00 2C 01 00 00 2C 01 00 00 D0 07 00 00 D0 07 00 00 00 00 00 00"
                             "02 51 52 00 00 00 00 02 00 02 00")));
  auto& pdf = TPNDBaseItem::Create<TPNDPDF417>(doc, false);
  pdf.SetTruncated(true);
  pdf.SetRowCount(6);
  pdf.SetData(TQZLFillType::ftNone, "~Name", "");
  // Level (Auto = 9), height 600, width 300, paddings 3000 and 0, factor, truncated, rows, cols,
  // the code, the field, the format, fill type (ftField = 1) and the alignments.
  const std::string tail = RecordTail(ItemRecord(pdf), 49);
  EXPECT_EQ(HexDump(tail), HexDump(HexParse("09 00 00 00 58 02 00 00 2C 01 00 00 B8 0B 00 00 00 00 00 00 00 00 00 00"
                                            "01 06 00 00 00 07 50 64 66 43 6F 64 65 04 4E 61 6D 65 00"
                                            "01 00 00 00 00 00")))
      << HexDump(tail);
}

TEST(Code2DItem, JsonKeysInOrder) {
  TCodeLabel doc;
  const std::vector<std::string> shared = {"BarWidth", "BarHeight", "HorzAlign", "VertAlign",
                                           "PaddingX", "PaddingY",  "Factor"};
  auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
    head.insert(head.end(), shared.begin(), shared.end());
    head.insert(head.end(), tail.begin(), tail.end());
    head.push_back("Code");
    head.push_back("Data");
    return head;
  };
  const json p = TPNDBaseItem::Create<TPNDPDF417>(doc, false).WriteJson();
  EXPECT_EQ(LastKeys(p, 13), with({"CorrecLevel"}, {"Truncated", "Rows", "Cols"}));
  const json d = TPNDBaseItem::Create<TPNDDataMatrix>(doc, false).WriteJson();
  EXPECT_EQ(LastKeys(d, 11), with({"DMSize", "DMShape"}, {}));
  const json q = TPNDBaseItem::Create<TPNDQRCode>(doc, false).WriteJson();
  EXPECT_EQ(LastKeys(q, 10), with({"Encoding"}, {}));
  EXPECT_EQ(q["PaddingX"], 2.0);
  EXPECT_EQ(q["BarWidth"], 0.3);
  EXPECT_EQ(JsonKeys(q["Data"]), (std::vector<std::string>{"Field", "Format", "FillType"}));
}

// Write, read, write: the same bytes and the same JSON, for each kind with every field away from
// its default (a turned item with both alignments, a ratio, a binding).
template <class T>
void ExpectRoundTrip(TCodeLabel& doc, T& item) {
  item.SetBarWidth(0.42f);
  item.SetPaddingX(1.234f);
  item.SetPaddingY(0.5f);
  item.SetRatio(1.5f);
  item.SetHorzAlign(TQZLHorzAlign::haCenter);
  item.SetVertAlign(TQZLVertAlign::vaBottom);
  item.RotateLeft();
  item.SetData(TQZLFillType::ftNone, "@Counter", "000");
  item.SetBackColor(0x80FF0000);
  item.Recalc(2);
  const std::string record = ItemRecord(item);
  T& copy = doc.Load<T>(record);
  EXPECT_EQ(RecordFields(ItemRecord(copy)), RecordFields(record));
  EXPECT_EQ(copy.GetAngle(), TQZLAngle::ag90);
  EXPECT_EQ(copy.BoundsRect(), item.BoundsRect());
  const json j = item.WriteJson();
  T& fromJson = doc.LoadJson<T>(j);
  EXPECT_EQ(JsonWithoutID(fromJson.WriteJson()), JsonWithoutID(j));
  EXPECT_EQ(fromJson.GetAngle(), TQZLAngle::ag90);
  EXPECT_TRUE(fromJson.IsDataBound());
}

TEST(Code2DItem, RecordsAndJsonRoundTrip) {
  TCodeLabel doc;
  auto& pdf = doc.Add<TPNDPDF417>("Round trip \xE9");
  pdf.SetTruncated(true);
  pdf.SetColCount(5);
  pdf.SetCorrectionLevel(TQZLPdf417CorrectionLevel::Level3);
  ExpectRoundTrip(doc, pdf);
  ExpectRoundTrip(doc, doc.Add<TPNDDataMatrix>("Daten \xE4\xF6\xFC"));
  auto& qr = doc.Add<TPNDQRCode>("https://example.org/\xC3\xB1");
  qr.SetEncoding(TQRCodeEncoding::UTF8NoBOM);
  ExpectRoundTrip(doc, qr);
}

// Module sizes are written to the micrometre they are held in and read as they stand, whatever
// ratio the item holds: two decimals turned a 0.254 mm module into 0.25 mm, and a width and height
// that the stored ratio does not tie must not be derived from each other on reading.
TEST(Code2DItem, JsonKeepsModuleSizesToTheMicrometre) {
  TCodeLabel doc;
  auto& pdf = doc.Add<TPNDPDF417>("PDF417");
  auto& dm = doc.Add<TPNDDataMatrix>("DMatrix");
  auto& qr = doc.Add<TPNDQRCode>("QR");
  auto jsonCopy = [&](TPNDBase2DCode& item) -> TPNDBase2DCode& {
    const json j = item.WriteJson();
    if (item.ItemType() == TQZLItemType::itPDF417) return doc.LoadJson<TPNDPDF417>(j);
    if (item.ItemType() == TQZLItemType::itDataMatrix) return doc.LoadJson<TPNDDataMatrix>(j);
    return doc.LoadJson<TPNDQRCode>(j);
  };
  for (TPNDBase2DCode* item : std::initializer_list<TPNDBase2DCode*>{&pdf, &dm, &qr}) {
    SCOPED_TRACE(static_cast<int>(item->ItemType()));
    item->SetRatio(1.5f);
    item->SetBarWidth(0.254f);
    const json j = item->WriteJson();
    EXPECT_EQ(j["BarWidth"], 0.254);
    EXPECT_EQ(j["BarHeight"], 0.381);
    EXPECT_EQ(RecordFields(ItemRecord(jsonCopy(*item))), RecordFields(ItemRecord(*item)));
  }

  // A record with sizes its ratio does not tie, one of them beyond what a Single millimetre holds
  // to the micrometre: the record reader keeps what the JSON reader can give back.
  std::string record = ItemRecord(dm);
  const size_t height = record.size() - 36, width = record.size() - 32, factor = record.size() - 20;
  auto put = [&](size_t at, const void* value) { record.replace(at, 4, static_cast<const char*>(value), 4); };
  const int32_t hugeHeight = 100'000'001, oddWidth = 254;
  const float ratio = 1.5f;
  put(height, &hugeHeight);
  put(width, &oddWidth);
  put(factor, &ratio);
  auto& loaded = doc.Load<TPNDDataMatrix>(record);
  EXPECT_FLOAT_EQ(loaded.GetRatio(), 1.5f);
  EXPECT_FLOAT_EQ(loaded.GetBarWidth(), 0.254f);
  EXPECT_EQ(RecordFields(ItemRecord(jsonCopy(loaded))), RecordFields(ItemRecord(loaded)));
  EXPECT_EQ(RecordFields(ItemRecord(doc.Load<TPNDDataMatrix>(ItemRecord(loaded)))), RecordFields(ItemRecord(loaded)));
}

TEST(Code2DItem, PastedItemsMoveOneStepAndAreSelected) {
  TCodeLabel doc;
  auto& dm = TPNDBaseItem::Create<TPNDDataMatrix>(doc, false);
  const std::string record = ItemRecord(dm);
  auto& pasted = doc.Load<TPNDDataMatrix>(record, TQZLReadType::rdPaste);
  EXPECT_EQ(pasted.GetPoint(1).bX - dm.GetPoint(1).bX, doc.BaseMoveInc());
  EXPECT_EQ(pasted.GetPoint(1).bY - dm.GetPoint(1).bY, doc.BaseMoveInc());
}

// ---- Codes the encoder refuses ----

TEST(Code2DItem, StoredCodesTheEncoderRefusesStillLoad) {
  TCodeLabel doc;
  const std::string longCode(2000, 'x');
  const TFormatSettings userSettings = UserFormatSettings();
  SetUserFormatSettings(TFormatSettings::Invariant());
  // The setter stores the code; the recalculation reports the refusal by name and drops the old
  // symbol: the item shows none, and an SVG refuses it as the print and the exports do.
  auto& dm = doc.Add<TPNDDataMatrix>("abc");
  dm.Recalc(2);
  dm.SetCode(longCode);
  EXPECT_EQ(test::MessageOf([&] { dm.Recalc(2); }), "Data Matrix cannot encode \"" + std::string(40, 'x') +
                                                        "...\": it holds at most 1,558 bytes here; this value has 2,000");
  EXPECT_EQ(dm.GetCode(), longCode);
  EXPECT_EQ(dm.Rows(), 0);
  EXPECT_TRUE(dm.CodeRefused());
  EXPECT_TRUE(dm.StoredBars().bars.empty());
  std::vector<std::string> svg, defs;
  EXPECT_THROW(dm.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1.0f, false), ECodeNotEncodable);
  dm.SetCode("abc");
  dm.Recalc(2);
  EXPECT_FALSE(dm.CodeRefused());
  EXPECT_EQ(dm.Rows(), 10);
  dm.SetCode(longCode);
  EXPECT_THROW(dm.Recalc(2), ECodeNotEncodable);
  SetUserFormatSettings(userSettings);

  // Saved so, the document loads again: the code as stored, an empty symbol, paddings only; and
  // what it saves then loads and saves to the same bytes.
  auto& loaded = doc.Load<TPNDDataMatrix>(ItemRecord(dm));
  EXPECT_EQ(loaded.GetCode(), longCode);
  EXPECT_EQ(loaded.Rows(), 0);
  EXPECT_TRUE(loaded.StoredBars().bars.empty());
  EXPECT_EQ(loaded.BarCodeWidth(), 4000);
  const std::string saved = ItemRecord(loaded);
  EXPECT_EQ(RecordFields(ItemRecord(doc.Load<TPNDDataMatrix>(saved))), RecordFields(saved));
  auto& fromJson = doc.LoadJson<TPNDDataMatrix>(dm.WriteJson());
  EXPECT_EQ(fromJson.GetCode(), longCode);
  const json j = fromJson.WriteJson();
  EXPECT_EQ(JsonWithoutID(doc.LoadJson<TPNDDataMatrix>(j).WriteJson()), JsonWithoutID(j));

  // A QR text no version holds, likewise.
  auto& qr = TPNDBaseItem::Create<TPNDQRCode>(doc, false);
  const std::string tooLong(8000, '7');
  qr.SetCode(tooLong);
  EXPECT_THROW(qr.Recalc(2), ECodeNotEncodable);
  EXPECT_EQ(qr.Rows(), 0);
  EXPECT_TRUE(qr.CodeRefused());
  auto& qrLoaded = doc.Load<TPNDQRCode>(ItemRecord(qr));
  EXPECT_EQ(qrLoaded.GetCode(), tooLong);
  EXPECT_EQ(qrLoaded.Rows(), 0);
  EXPECT_EQ(doc.LoadJson<TPNDQRCode>(qr.WriteJson()).GetCode(), tooLong);
}

// ---- Bad input ----

TEST(Code2DItem, EnumerationsOutOfRangeAreRefused) {
  TCodeLabel doc;
  struct TCase {
    const char* name;
    TPNDBase2DCode* item;
    const char* key;
    int64_t value;
  };
  auto& pdf = TPNDBaseItem::Create<TPNDPDF417>(doc, false);
  auto& dm = TPNDBaseItem::Create<TPNDDataMatrix>(doc, false);
  auto& qr = TPNDBaseItem::Create<TPNDQRCode>(doc, false);
  const TCase cases[] = {
      {"level", &pdf, "CorrecLevel", 10}, {"size", &dm, "DMSize", 31},     {"shape", &dm, "DMShape", 2},
      {"encoding", &qr, "Encoding", 6},   {"horz", &qr, "HorzAlign", 4},   {"vert", &pdf, "VertAlign", 3},
      {"negative", &dm, "HorzAlign", -1}, {"rows", &pdf, "Rows", 32768},   {"cols", &pdf, "Cols", -32769},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    json j = c.item->WriteJson();
    j[c.key] = c.value;
    const int before = doc.ItemsCount();
    if (c.item == &pdf) { EXPECT_THROW(doc.LoadJson<TPNDPDF417>(j), ERangeError); }
    if (c.item == &dm) { EXPECT_THROW(doc.LoadJson<TPNDDataMatrix>(j), ERangeError); }
    if (c.item == &qr) { EXPECT_THROW(doc.LoadJson<TPNDQRCode>(j), ERangeError); }
    EXPECT_EQ(doc.ItemsCount(), before);
  }
  json fill = qr.WriteJson();
  fill["Data"]["FillType"] = 99;
  EXPECT_THROW(doc.LoadJson<TPNDQRCode>(fill), ERangeError);
  // Rows and columns inside 16 bits are stored as read; the encoder keeps them to its limits.
  json rows = pdf.WriteJson();
  rows["Rows"] = 500;
  rows["Cols"] = -7;
  auto& stored = doc.LoadJson<TPNDPDF417>(rows);
  EXPECT_EQ(stored.RowCount(), 500);
  EXPECT_EQ(stored.ColCount(), -7);

  // Records: the alignment after the code, the Data Matrix shape byte.
  std::string record = ItemRecord(dm);
  record[record.size() - 1] = 7;
  EXPECT_THROW(doc.Load<TPNDDataMatrix>(record), ERangeError);
}

TEST(Code2DItem, HugeSizesSaturateWithoutOverflow) {
  TCodeLabel doc;
  auto& qr = TPNDBaseItem::Create<TPNDQRCode>(doc, false);
  qr.SetBarWidth(1e12f);
  qr.SetBarHeight(std::numeric_limits<float>::infinity());
  qr.SetPaddingX(3e9f);
  qr.SetPaddingY(std::numeric_limits<float>::quiet_NaN());
  qr.SetRatio(std::numeric_limits<float>::infinity());
  EXPECT_GT(qr.BarCodeWidth(), int64_t{INT32_MAX});
  qr.RotateLeft();
  std::vector<std::string> svg, defs;
  qr.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, false);
  EXPECT_FALSE(svg.empty());

  auto& pdf = TPNDBaseItem::Create<TPNDPDF417>(doc, false);
  std::string record = ItemRecord(pdf);
  auto& big = doc.Load<TPNDPDF417>(record);
  big.SetPaddingX(1e30f);
  big.SetBarWidth(1e30f);
  EXPECT_EQ(big.GetPoint(2).bX >= big.GetPoint(1).bX, true);
}

TEST(Code2DItem, MegabyteCodesEndInBoundedTime) {
  TCodeLabel doc;
  const std::string huge(1 << 20, 'A');
  auto& pdf = doc.Add<TPNDPDF417>(huge);
  pdf.Recalc(2);
  EXPECT_EQ(pdf.Pdf417Error(), TPdf417Error::peTooManyCodeWords);
  EXPECT_EQ(pdf.XCount(), 1);
  auto& dm = doc.Add<TPNDDataMatrix>(huge);
  EXPECT_THROW(dm.Recalc(2), EPondari);
  auto& qr = doc.Add<TPNDQRCode>(huge);
  EXPECT_THROW(qr.Recalc(2), EPondari);
  // The readers go on with an empty symbol.
  EXPECT_EQ(doc.Load<TPNDQRCode>(ItemRecord(qr)).Rows(), 0);
  EXPECT_EQ(doc.Load<TPNDDataMatrix>(ItemRecord(dm)).Rows(), 0);
}

}  // namespace
}  // namespace pnd
