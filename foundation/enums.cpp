/*
 * Looks up an item type code's name and starting point count in one constant table; the enum
 * overloads pass their ordinal to the int versions, so both paths share the range checks.
 */
#include "foundation/enums.h"

#include <array>

namespace pnd {

namespace {
struct ItemTypeInfo {
  std::string_view name;
  // Zero for Polyline, Polygon and Bezier, so a new one starts without points.
  int16_t points;
};
// Indexed by the item type code.
constexpr std::array<ItemTypeInfo, 30> kItemTypes = {{
    {"Undefined", 1}, {"Point", 1},     {"Line", 2},       {"ArrowLine", 4},   {"Polyline", 0},
    {"Arc", 2},       {"Rectangle", 2}, {"Polygon", 0},    {"Circle", 2},      {"Ellipse", 2},
    {"Text", 2},      {"Paragraph", 2}, {"Barcode", 2},    {"PDF417", 2},      {"DataMatrix", 2},
    {"QRCode", 2},    {"Image", 2},     {"FlowDiagram", 2}, {"Link", 1},       {"Table", 2},
    {"Polytext", 2},  {"Rank", 2},      {"NutriScore", 2}, {"Level", 2},       {"Symbol", 3},
    {"Bezier", 0},    {"Dimension", 10}, {"Sector", 2},    {"Package", 2},     {"RichText", 2},
}};
}  // namespace

std::string_view ItemTypeNameView(int aTypeCode) {
  // Tested while still signed, because -1 cast to size_t would index far past the table.
  if (aTypeCode < 0 || aTypeCode >= static_cast<int>(kItemTypes.size())) return "None";
  return kItemTypes[static_cast<size_t>(aTypeCode)].name;
}
std::string ItemTypeName(int aTypeCode) { return std::string(ItemTypeNameView(aTypeCode)); }
std::string ItemTypeName(TQZLItemType aType) { return ItemTypeName(Ord(aType)); }

int16_t ItemPointCount(int aTypeCode) {
  // Code 30 is out of range and answers 1, the same count as Undefined at code 0.
  if (aTypeCode < 0 || aTypeCode >= static_cast<int>(kItemTypes.size())) return 1;
  return kItemTypes[static_cast<size_t>(aTypeCode)].points;
}
int16_t ItemPointCount(TQZLItemType aType) { return ItemPointCount(Ord(aType)); }

}  // namespace pnd
