// A document for the barcode item tests: it builds barcodes the way the item factory does and reads
// records the way the component's loader does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "barcodes/barcode_item.h"
#include "document/base_label.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "foundation/units.h"
#include "render/barcode_component.h"
#include "support/document_fixture.h"

namespace pnd::test {

class TBarcodeLabel : public TTestLabel {
 public:
  // The factory's recipe for a barcode in document units: the component class, point 1 converted
  // to micrometres, the active layer's colour, font name and font height, then the code and the
  // symbology.
  TPNDBarcode& AddBarcode(float x1, float y1, const std::string& aCode, TQZLBarType aType) {
    TPNDBarcode& item = TPNDBaseItem::Create<TPNDBarcode>(*this, false);
    item.AssignPoints({TQZLPto{UnitToBase(Units(), x1), UnitToBase(Units(), y1)}});
    const TPNDLayer& layer = ActiveLayer();
    item.SetColor(layer.Color());
    item.SetFontName(layer.FontName());
    item.SetFontHeight(layer.FontHeight());
    item.SetBarCode(aCode);
    item.SetCodeType(aType);
    SortItemsZLayer();
    return item;
  }

  // The base-point builder, which leaves the item's own font.
  TPNDBaseItem* NewBarcode(int64_t x1, int64_t y1, const std::string& aCode, TQZLBarType aType) override {
    TPNDBarcode& item = TPNDBaseItem::Create<TPNDBarcode>(*this, false);
    item.AssignPoints({TQZLPto{x1, y1}});
    item.SetColor(ActiveLayer().Color());
    item.SetBarCode(aCode);
    item.SetCodeType(aType);
    SortItemsZLayer();
    return &item;
  }

  size_t UndoCount() { return UndoStack().size(); }

  // A record as WriteData writes it: the kind, then the item's fields.
  TPNDBarcode& Load(const std::string& aRecord, TQZLReadType aReadType = TQZLReadType::rdNormal) {
    TBinaryReader reader(aRecord);
    const int32_t kind = reader.ReadInt32();
    if (kind != Ord(TQZLItemType::itBarcode)) throw EReadError("not a barcode record");
    return TPNDBarcode::CreateFromStream(*this, 3200, aReadType, reader);
  }
};

// The item's own record, without the kind header a document file puts before it.
inline std::string DataRecord(const TPNDBaseItem& aItem) {
  TBinaryWriter w;
  aItem.WriteData(w);
  return w.Bytes();
}

}  // namespace pnd::test
