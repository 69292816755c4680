/*
 * Dispatches a stored type code to the creator of the matching component class. Row fills a
 * compile-time table whose index is the type code; both Create functions read the code, find the
 * row through RowOfCode and pass the input on to the row's function pointer. An unlisted code
 * yields nullptr before anything is created, and the caller decides what that means: the binary
 * loader raises an error, the JSON loader skips the element. A new kind needs its row at the
 * position of its enum value.
 */
#include "component/item_creation.h"

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "document/stored_id.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/json_values.h"
#include "render/barcode_component.h"
#include "render/dimension_component.h"
#include "render/image_component.h"
#include "render/gauge_components.h"
#include "render/chart_components.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/package_component.h"
#include "render/point_component.h"
#include "render/poly_text_component.h"
#include "render/rich_text_component.h"
#include "render/symbol_component.h"
#include "render/table_component.h"
#include "render/text_components.h"

namespace pnd {

namespace {

using TStreamCreator = TPNDBaseItem& (*)(TPNDBaseLabel&, int32_t, TQZLReadType, TBinaryReader&);
using TJsonCreator = TPNDBaseItem& (*)(TPNDBaseLabel&, int32_t, const nlohmann::ordered_json&);

// One kind: its type code, its name in messages and the creators of its component class.
struct TItemCreationRow {
  // Read only by the compile-time order check; lookups rely on the index alone.
  TQZLItemType Type;
  const char* Kind;
  // Both creators are null in row 0 alone, which RowOfCode never returns, so they are called
  // without a test.
  TStreamCreator FromStream;
  TJsonCreator FromJson;
};

// Lambdas without captures convert to plain function pointers, which lets the whole table be a
// constant. T must offer both static creators, or the row does not compile.
template <class T>
constexpr TItemCreationRow Row(TQZLItemType aType, const char* aKind) {
  return {aType, aKind,
          [](TPNDBaseLabel& o, int32_t v, TQZLReadType t, TBinaryReader& r) -> TPNDBaseItem& {
            return T::CreateFromStream(o, v, t, r);
          },
          [](TPNDBaseLabel& o, int32_t v, const nlohmann::ordered_json& j) -> TPNDBaseItem& {
            return T::CreateFromJson(o, v, j);
          }};
}

using K = TQZLItemType;

// Index = type code; code 0 (itUndefined) has no row.
constexpr std::array<TItemCreationRow, EnumCount<TQZLItemType>()> kRows{{
    {K::itUndefined, "undefined", nullptr, nullptr},
    Row<TPNDPoint>(K::itPoint, "point"),
    Row<TPNDLine>(K::itLine, "line"),
    Row<TPNDArrowLine>(K::itArrowLine, "arrow line"),
    Row<TPNDPolyLine>(K::itPolyLine, "polyline"),
    Row<TPNDArc>(K::itArc, "arc"),
    Row<TPNDRectangle>(K::itRectangle, "rectangle"),
    Row<TPNDPolygon>(K::itPolygon, "polygon"),
    Row<TPNDCircle>(K::itCircle, "circle"),
    Row<TPNDEllipse>(K::itEllipse, "ellipse"),
    Row<TPNDText>(K::itText, "text"),
    Row<TPNDParagraph>(K::itPara, "paragraph"),
    Row<TPNDBarcode>(K::itBarcode, "barcode"),
    Row<TPNDPDF417>(K::itPDF417, "PDF417"),
    Row<TPNDDataMatrix>(K::itDataMatrix, "Data Matrix"),
    Row<TPNDQRCode>(K::itQRCode, "QR code"),
    Row<TPNDImage>(K::itImage, "image"),
    Row<TPNDFlow>(K::itFlow, "flow-chart box"),
    Row<TPNDLink>(K::itLink, "connector"),
    Row<TPNDTable>(K::itTable, "table"),
    Row<TPNDPolyText>(K::itPolyText, "poly text"),
    Row<TPNDRank>(K::itRank, "rating"),
    Row<TPNDNutriScore>(K::itNutriScore, "Nutri-Score"),
    Row<TPNDLevel>(K::itLevel, "level gauge"),
    Row<TPNDSymbol>(K::itSymbol, "symbol"),
    Row<TPNDBezier>(K::itBezier, "Bezier curve"),
    Row<TPNDDim>(K::itDim, "dimension"),
    Row<TPNDSector>(K::itSector, "sector"),
    Row<TPNDPackage>(K::itPackage, "packaging"),
    Row<TPNDRichText>(K::itRichText, "rich text"),
}};

// Also catches a missing row: the array's size comes from the enum, so a row left out at the end
// is zero-filled, and its Type 0 differs from its index 29.
constexpr bool RowsInCodeOrder() {
  for (size_t i = 0; i < kRows.size(); ++i)
    if (static_cast<size_t>(kRows[i].Type) != i) return false;
  return true;
}
static_assert(RowsInCodeOrder(), "one row per type code, in code order");

// The row of a stored code, masked to its low seven bits; nullptr outside the table.
const TItemCreationRow* RowOfCode(int32_t aCode) {
  // The unsigned cast gives negative codes a defined bit pattern: -127 masks to 1, a point, while
  // -1 masks to 127 and 128 to 0, which both find no row.
  const uint32_t code = static_cast<uint32_t>(aCode) & 0x7Fu;
  if (code == 0 || code >= kRows.size()) return nullptr;
  return &kRows[code];
}

}  // namespace

// Takes the code unmasked, unlike RowOfCode. Row 0 and values beyond the table give the same word,
// so the result is never null; it is a string literal and must not be freed.
const char* ItemKindName(TQZLItemType aType) {
  const size_t code = static_cast<size_t>(aType);
  return code < kRows.size() ? kRows[code].Kind : "undefined";
}

TPNDBaseItem* CreateItemFromStream(TPNDBaseLabel& aOwner, int32_t aVersion, TQZLReadType aReadType,
                                   TBinaryReader& aReader) {
  // Reading the code moves the reader on, so the creator starts at the field after it.
  const TItemCreationRow* row = RowOfCode(aReader.ReadInt32());
  if (row == nullptr) return nullptr;
  // Never read, but it has to be a named local: it then lives until the creator has returned,
  // where an unnamed temporary would be gone before the call.
  const TStoredIDCreation storedID;
  // Creators return references, so a null result means an unlisted code and nothing else.
  return &row->FromStream(aOwner, aVersion, aReadType, aReader);
}

TPNDBaseItem* CreateItemFromJson(TPNDBaseLabel& aOwner, int32_t aVersion, const nlohmann::ordered_json& aJson) {
  const TItemCreationRow* row = RowOfCode(JsonInt32(aJson, "Type"));
  if (row == nullptr) return nullptr;
  const TStoredIDCreation storedID;
  // The creator gets the whole object, "Type" included, since members are found by name and not by
  // position.
  return &row->FromJson(aOwner, aVersion, aJson);
}

}  // namespace pnd
