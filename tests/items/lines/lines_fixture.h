// A document that creates the component classes of lines, rectangles, arrow lines, polylines,
// arcs, polygons and Bezier curves, as the component does, with helpers that place items in paper millimetres and pass records and JSON
// objects through their readers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/command_base.h"
#include "document/measure.h"
#include "document/read_bracket.h"
#include "foundation/binary_stream.h"
#include "foundation/number_format.h"
#include "render/line_components.h"
#include "support/user_decimal.h"

namespace pnd::test {

class TLinesLabel : public TPNDBaseLabel {
 public:
  TLinesLabel() = default;

  TPNDBaseItem* NewLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override {
    return &Place(TPNDBaseItem::Create<TPNDLine>(*this, false), x1, y1, x2, y2);
  }
  TPNDBaseItem* NewArrowLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override {
    return &Place(TPNDBaseItem::Create<TPNDArrowLine>(*this, false), x1, y1, x2, y2);
  }
  TPNDBaseItem* NewRectangle(int64_t x1, int64_t y1, int64_t Width, int64_t Height) override {
    return &Place(TPNDBaseItem::Create<TPNDRectangle>(*this, false), x1, y1, x1 + Width, y1 + Height);
  }

  // A record's item by its type code, as the loaders choose the class.
  TPNDBaseItem& FromStream(int32_t aVersion, TBinaryReader& aReader, TQZLReadType aReadType) {
    switch (EnumFromOrdinal<TQZLItemType>(aReader.ReadInt32())) {
      case TQZLItemType::itLine: return TPNDLine::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itArrowLine: return TPNDArrowLine::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itRectangle: return TPNDRectangle::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itPolyLine: return TPNDPolyLine::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itArc: return TPNDArc::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itPolygon: return TPNDPolygon::CreateFromStream(*this, aVersion, aReadType, aReader);
      case TQZLItemType::itBezier: return TPNDBezier::CreateFromStream(*this, aVersion, aReadType, aReader);
      default: throw EReadError("not a kind of this fixture");
    }
  }
  TPNDBaseItem& FromJson(int32_t aVersion, const nlohmann::ordered_json& aJson) {
    switch (EnumFromOrdinal<TQZLItemType>(static_cast<int>(aJson.at("Type").get<int64_t>()))) {
      case TQZLItemType::itLine: return TPNDLine::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itArrowLine: return TPNDArrowLine::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itRectangle: return TPNDRectangle::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itPolyLine: return TPNDPolyLine::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itArc: return TPNDArc::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itPolygon: return TPNDPolygon::CreateFromJson(*this, aVersion, aJson);
      case TQZLItemType::itBezier: return TPNDBezier::CreateFromJson(*this, aVersion, aJson);
      default: throw EReadError("not a kind of this fixture");
    }
  }

  void CreateElementFromStream(const std::vector<uint8_t>& aStream) override {
    const std::string bytes(aStream.begin(), aStream.end());
    TBinaryReader reader(bytes);
    const int32_t version = reader.ReadInt32();
    BeginUpdate(true);
    FromStream(version, reader, TQZLReadType::rdNormal);
    EndUpdate();
  }

  // Read one record (type code first) or one JSON object inside a read bracket; a load (not a
  // paste) empties the document first.
  TPNDBaseItem& ReadRecord(const std::string& aBytes, int32_t aVersion = 3200,
                           TQZLReadType aReadType = TQZLReadType::rdNormal) {
    TPNDReadBracket bracket(*this, aReadType == TQZLReadType::rdPaste);
    TBinaryReader reader(aBytes);
    TPNDBaseItem& item = FromStream(aVersion, reader, aReadType);
    bracket.Commit(true);
    return item;
  }
  TPNDBaseItem& ReadJsonObject(const nlohmann::ordered_json& aJson, int32_t aVersion = 3200) {
    TPNDReadBracket bracket(*this, false);
    TPNDBaseItem& item = FromJson(aVersion, aJson);
    bracket.Commit(true);
    return item;
  }

  // A kind with a free number of points through the given points, in paper millimetres.
  template <class T>
  T& Chain(std::initializer_list<std::pair<double, double>> aMM) {
    T& item = TPNDBaseItem::Create<T>(*this, false, static_cast<int>(aMM.size()));
    int i = 1;
    for (const auto& [x, y] : aMM) item.SetBase(i++, MM(x), MM(y));
    item.Update();
    return item;
  }
  // An arc through three points in paper millimetres.
  TPNDArc& Arc3(double x1, double y1, double x2, double y2, double x3, double y3) {
    return TPNDBaseItem::Create<TPNDArc>(*this, false, MM(x1), MM(y1), MM(x2), MM(y2), MM(x3), MM(y3));
  }

  const std::vector<std::unique_ptr<TPNDCmd>>& UndoCommands() { return UndoStack(); }

  // Millimetres on paper to base points of the drawing.
  int64_t MM(double aMM) const {
    return static_cast<int64_t>(aMM * 1000.0 * static_cast<double>(Measure().DrawScale()) + (aMM < 0 ? -0.5 : 0.5));
  }

 private:
  template <class T>
  T& Place(T& aItem, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    aItem.SetBase(1, x1, y1);
    aItem.SetBase(2, x2, y2);
    aItem.CalcBounds();
    return aItem;
  }
};

inline std::string Record(const TPNDBaseItem& aItem) {
  TBinaryWriter writer;
  const_cast<TPNDBaseItem&>(aItem).Write(writer);
  return writer.TakeBytes();
}


}  // namespace pnd::test
