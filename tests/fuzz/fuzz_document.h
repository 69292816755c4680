// What the document fuzz targets share: a document that creates every item kind from its record or
// JSON object by type code through the component classes, as the component's creation table does,
// and the properties a damaged or hostile file must not break:
//   - a refused input leaves the document's own save (every item's record and JSON, the
//     selection and the undo stack) as it was;
//   - an accepted item reads back identically after writing, in both forms;
//   - its JSON and SVG are well-formed UTF-8;
//   - no two items share an internal id.
// A violated property aborts, which libFuzzer and the replay driver report.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "document/base_label.h"
#include "document/read_bracket.h"
#include "foundation/binary_stream.h"
#include "foundation/enums.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/svg_checks.h"
#include "render/barcode_component.h"
#include "render/dimension_component.h"
#include "render/image_component.h"
#include "render/gauge_components.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/package_component.h"
#include "render/point_component.h"
#include "render/poly_text_component.h"
#include "render/render_startup.h"
#include "render/rich_text_component.h"
#include "render/symbol_component.h"
#include "render/table_component.h"
#include "render/text_components.h"

namespace pnd::fuzz {

using json = nlohmann::ordered_json;

// The kinds that have component classes, in the order an input's selector byte picks them.
inline constexpr TQZLItemType kKinds[] = {
    TQZLItemType::itLine, TQZLItemType::itArrowLine, TQZLItemType::itRectangle, TQZLItemType::itPoint,
    TQZLItemType::itText, TQZLItemType::itPara,      TQZLItemType::itBarcode,
    TQZLItemType::itPolyLine, TQZLItemType::itArc, TQZLItemType::itPolygon, TQZLItemType::itBezier,
    TQZLItemType::itDim,
    TQZLItemType::itRichText,
    TQZLItemType::itPDF417, TQZLItemType::itDataMatrix, TQZLItemType::itQRCode,
    TQZLItemType::itCircle, TQZLItemType::itEllipse, TQZLItemType::itSector, TQZLItemType::itImage,
    TQZLItemType::itPolyText,
    TQZLItemType::itTable,
    TQZLItemType::itLevel, TQZLItemType::itRank, TQZLItemType::itNutriScore,
    TQZLItemType::itPackage,
    TQZLItemType::itSymbol,
};

class TFuzzLabel : public TPNDBaseLabel {
 public:
  TPNDBaseItem& FromStream(int32_t aKind, int32_t aVersion, TBinaryReader& aReader, TQZLReadType aReadType) {
    switch (EnumFromOrdinal<TQZLItemType>(aKind)) {
      case TQZLItemType::itLine: return TPNDLine::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itArrowLine: return TPNDArrowLine::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itRectangle: return TPNDRectangle::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itPoint: return TPNDPoint::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itText: return TPNDText::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itPara: return TPNDParagraph::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itBarcode: return TPNDBarcode::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itPolyLine: return TPNDPolyLine::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itArc: return TPNDArc::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itPolygon: return TPNDPolygon::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itBezier: return TPNDBezier::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itDim: return TPNDDim::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itRichText: return TPNDRichText::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itPDF417: return TPNDPDF417::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itDataMatrix: return TPNDDataMatrix::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itQRCode: return TPNDQRCode::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itCircle: return TPNDCircle::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itEllipse: return TPNDEllipse::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itSector: return TPNDSector::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itImage: return TPNDImage::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itPolyText: return TPNDPolyText::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itTable: return TPNDTable::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itLevel: return TPNDLevel::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itRank: return TPNDRank::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itNutriScore: return TPNDNutriScore::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itPackage: return TPNDPackage::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itSymbol: return TPNDSymbol::CreateFromStream(*this, aVersion, aReadType, aReader);
      default: throw EReadError("no item kind for this type code");
    }
  }
  TPNDBaseItem& FromJson(int32_t aVersion, const json& aJson) {
    const json& type = aJson.contains("Type") ? aJson["Type"] : json();
    const int32_t kind = type.is_number_integer() ? static_cast<int32_t>(type.get<int64_t>() & 0xFF) : -1;
    switch (EnumFromOrdinal<TQZLItemType>(kind)) {
      case TQZLItemType::itLine: return TPNDLine::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itArrowLine: return TPNDArrowLine::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itRectangle: return TPNDRectangle::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itPoint: return TPNDPoint::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itText: return TPNDText::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itPara: return TPNDParagraph::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itBarcode: return TPNDBarcode::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itPolyLine: return TPNDPolyLine::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itArc: return TPNDArc::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itPolygon: return TPNDPolygon::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itBezier: return TPNDBezier::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itDim: return TPNDDim::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itRichText: return TPNDRichText::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itPDF417: return TPNDPDF417::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itDataMatrix: return TPNDDataMatrix::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itQRCode: return TPNDQRCode::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itCircle: return TPNDCircle::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itEllipse: return TPNDEllipse::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itSector: return TPNDSector::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itImage: return TPNDImage::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itPolyText: return TPNDPolyText::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itTable: return TPNDTable::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itLevel: return TPNDLevel::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itRank: return TPNDRank::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itNutriScore: return TPNDNutriScore::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itPackage: return TPNDPackage::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itSymbol: return TPNDSymbol::CreateFromJson(*this, aVersion, aJson);
      default: throw EReadError("no item kind for this type code");
    }
  }

  // The version, the type code, then the record, in an update bracket that closes also when the
  // record is refused.
  void CreateElementFromStream(const std::vector<uint8_t>& aStream) override {
    const std::string bytes(aStream.begin(), aStream.end());
    TBinaryReader reader(bytes);
    const int32_t version = reader.ReadInt32();
    const int32_t kind = reader.ReadInt32();
    BeginUpdate(true);
    try {
      FromStream(kind, version, reader, TQZLReadType::rdNormal);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }

  size_t UndoCount() { return UndoStack().size(); }
};

inline std::string Record(const TPNDBaseItem& aItem) {
  TBinaryWriter writer;
  aItem.WriteData(writer);
  return writer.TakeBytes();
}

// The JSON text of an item; nlohmann refuses to write text that is not UTF-8.
inline std::string JsonText(const TPNDBaseItem& aItem) {
  try {
    return aItem.WriteJson().dump(1, '\t');
  } catch (const json::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    PND_FUZZ_REQUIRE(!"the written JSON is UTF-8");
  }
}

// Every item's record and JSON, the selection and the size of the undo stack.
inline std::string Save(TFuzzLabel& aDoc) {
  std::string out;
  for (int i = 1; i <= aDoc.ItemsCount(); ++i) {
    const TPNDBaseItem& item = *aDoc.GetItem(i);
    out += Record(item) + JsonText(item) + (aDoc.IsSelected(&item) ? "S" : "-");
  }
  return out + "|" + std::to_string(aDoc.UndoCount());
}

inline void RequireUniqueIds(const TFuzzLabel& aDoc) {
  std::vector<int32_t> ids;
  for (int i = 1; i <= aDoc.ItemsCount(); ++i) ids.push_back(aDoc.GetItem(i)->InID());
  std::sort(ids.begin(), ids.end());
  PND_FUZZ_REQUIRE(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
}

inline void RequireWellFormedSvg(const TPNDBaseItem& aItem) {
  std::vector<std::string> svg, defs;
  try {
    aItem.WriteSVG(svg, defs, TQZLExportSVG::svCurrentUnit, 1, true);
  } catch (const ECodeNotEncodable& e) {
    // A stored code its encoder refuses is refused by the SVG as by every other output, never
    // written as an empty or earlier symbol; the refusal names the value in valid UTF-8.
    PND_FUZZ_REQUIRE(ValidUtf8(e.what()) == e.what());
    return;
  }
  std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\"><defs>";
  for (const std::string& d : defs) text += d;
  text += "</defs>";
  for (const std::string& s : svg) text += s;
  text += "</svg>";
  PND_FUZZ_REQUIRE(ValidUtf8(text) == text);
  pugi::xml_document xml;
  const pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) std::fprintf(stderr, "%s at %td in:\n%s\n", parsed.description(), parsed.offset, text.c_str());
  PND_FUZZ_REQUIRE(static_cast<bool>(parsed));
  RequireValidIds(xml);
}

// Reads one record (type code first) into a fresh document as a load does.
inline std::string RecordReadBack(const std::string& aRecord) {
  TFuzzLabel doc;
  TBinaryReader reader(aRecord);
  TPNDReadBracket bracket(doc, false);
  const int32_t kind = reader.ReadInt32();
  TPNDBaseItem& item = doc.FromStream(kind, 3200, reader, TQZLReadType::rdNormal);
  bracket.Commit(true);
  PND_FUZZ_REQUIRE(reader.AtEnd());
  return Record(item);
}

inline std::string JsonReadBack(const std::string& aJson) {
  TFuzzLabel doc;
  TPNDReadBracket bracket(doc, false);
  TPNDBaseItem& item = doc.FromJson(3200, json::parse(aJson));
  bracket.Commit(true);
  return JsonText(item);
}

// JSON writes coordinates as millimetre doubles, which hold the micrometre only up to 2^42 mm; an
// item beyond that (the model keeps the full Int64 range) cannot come back from JSON to the
// micrometre, so its JSON text is compared only within that range.
inline bool JsonHoldsCoordinates(const TPNDBaseItem& aItem) {
  constexpr int64_t kExact = (int64_t{1} << 42) * 1000;
  for (int i = 1; i <= aItem.NumPoints(); ++i) {
    const TQZLPto p = aItem.GetPoint(i);
    if (p.bX > kExact || p.bX < -kExact || p.bY > kExact || p.bY < -kExact) return false;
  }
  return true;
}

// An accepted item: writes and reads back identically in both forms, with well-formed output.
inline void RequireRoundTrips(const TPNDBaseItem& aItem) {
  const std::string record = Record(aItem);
  const std::string text = JsonText(aItem);
  RequireWellFormedSvg(aItem);
  try {
    PND_FUZZ_REQUIRE(RecordReadBack(record) == record);
    const std::string back = JsonReadBack(text);
    if (!JsonHoldsCoordinates(aItem)) return;
    if (back != text) std::fprintf(stderr, "written:\n%s\nread back:\n%s\n", text.c_str(), back.c_str());
    PND_FUZZ_REQUIRE(back == text);
  } catch (const EPondari& e) {
    std::fprintf(stderr, "%s\n", e.what());
    PND_FUZZ_REQUIRE(!"what the writers wrote reads back");
  }
}

// After an accepted read: exactly one item more, ids unique, every item round-trips.
inline void RequireAccepted(TFuzzLabel& aDoc, int aCountBefore) {
  PND_FUZZ_REQUIRE(aDoc.ItemsCount() == aCountBefore + 1);
  RequireUniqueIds(aDoc);
  for (int i = 1; i <= aDoc.ItemsCount(); ++i) RequireRoundTrips(*aDoc.GetItem(i));
}

// A document with a line and a text, as a paste finds it.
inline void Populate(TFuzzLabel& aDoc) {
  TPNDBaseItem& line = TPNDBaseItem::Create<TPNDLine>(aDoc, false);
  line.SetBase(1, 1000, 2000);
  line.SetBase(2, 30000, 4000);
  line.CalcBounds();
  TPNDText& text = TPNDBaseItem::Create<TPNDText>(aDoc, false);
  text.SetBase(1, 5000, 5000);
  text.SetText("Label");
  aDoc.RecalcQueued();
}

}  // namespace pnd::fuzz
