/*
 * Keeps a dash pattern and two end markers on behalf of an item and carries them through undo,
 * records, JSON and SVG. Setters record a command against that item before they assign. The
 * setters for the dash, the marker kinds and the colours then call LineEndsChanged, while the size
 * setters do not. Sizes are held in base points, 1000 to the millimetre; setters clamp them,
 * whereas readers keep what was stored. Record fields carry no names, so each reader must follow
 * its writer's order exactly.
 */
#include "items/lines/line_ends.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "document/back_surface.h"
#include "document/base_label.h"
#include "document/commands.h"
#include "document/item_base.h"
#include "document/item_json.h"
#include "foundation/binary_stream.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/svg_writers.h"
#include "foundation/units.h"
#include "items/lines/line_common.h"

namespace pnd {

namespace {
// Markers open by pi / 8 to each side.
constexpr int16_t kArrowDivisor = 8;
}  // namespace

int32_t TPNDLineEnds::ClampTermSize(int64_t aValue) {
  // Takes 64 bits so that a converted size is limited before it is narrowed: 120 becomes 500 and
  // 70000 becomes 50000.
  return static_cast<int32_t>(std::clamp<int64_t>(aValue, kMinTermSize, kMaxTermSize));
}

void TPNDLineEnds::InitLineEnds() {
  const TPNDSettings& settings = fEndsItem.QZLab().Settings();
  // The colours are assigned directly and record nothing. The label is reached through fEndsItem,
  // so the item's base must be constructed before this runs.
  fFromColor = fToColor = settings.FillTermColor();
  // The size fields of a new item are still 0, so a setting above zero differs from them and gets
  // past the setter's early return.
  SetSizeFrom(settings.TermSize());
  SetSizeTo(settings.TermSize());
}

void TPNDLineEnds::SetLineType(TQZLineType aValue) {
  if (aValue == fLineType) return;
  // The command is added while the field still holds the old value; the other setters here keep
  // the same order.
  TPNDEnumValueCmd::AddCommand(fEndsItem, 0);
  fLineType = aValue;
  LineEndsChanged();
}

void TPNDLineEnds::SetFromType(TQZLTermType aValue) {
  if (aValue == fFromType) return;
  TPNDEnumValueCmd::AddCommand(fEndsItem, 1);
  fFromType = aValue;
  LineEndsChanged();
}

void TPNDLineEnds::SetToType(TQZLTermType aValue) {
  if (aValue == fToType) return;
  TPNDEnumValueCmd::AddCommand(fEndsItem, 2);
  fToType = aValue;
  LineEndsChanged();
}

void TPNDLineEnds::SetFromColor(TAlphaColor aValue) {
  if (aValue == fFromColor) return;
  TPNDColorCmd::AddCommand(fEndsItem, 6);
  fFromColor = aValue;
  LineEndsChanged();
}

void TPNDLineEnds::SetToColor(TAlphaColor aValue) {
  if (aValue == fToColor) return;
  TPNDColorCmd::AddCommand(fEndsItem, 7);
  fToColor = aValue;
  LineEndsChanged();
}

float TPNDLineEnds::GetSizeFrom() const { return BaseToMM(fSizeFrom); }
float TPNDLineEnds::GetSizeTo() const { return BaseToMM(fSizeTo); }

void TPNDLineEnds::SetSizeFrom(float aValue) {
  const int64_t base = MMToBase(aValue);
  // The unclamped value is compared. With 50000 stored, 60 mm becomes 60000, passes this test,
  // records a command and is then clamped back to 50000.
  if (base == fSizeFrom) return;
  TPNDBaseValueCmd::AddCommand(fEndsItem, 3);
  fSizeFrom = ClampTermSize(base);
}

void TPNDLineEnds::SetSizeTo(float aValue) {
  const int64_t base = MMToBase(aValue);
  if (base == fSizeTo) return;
  TPNDBaseValueCmd::AddCommand(fEndsItem, 4);
  fSizeTo = ClampTermSize(base);
}

void TPNDLineEnds::SetBaseSizeFrom(int32_t aValue) {
  TPNDBaseValueCmd::AddCommand(fEndsItem, 3);
  fSizeFrom = ClampTermSize(aValue);
}

void TPNDLineEnds::SetBaseSizeTo(int32_t aValue) {
  TPNDBaseValueCmd::AddCommand(fEndsItem, 4);
  fSizeTo = ClampTermSize(aValue);
}

// ---- Persistence ----

void TPNDLineEnds::WriteEndTypes(TBinaryWriter& bW) const {
  // Each kind takes an Int16, although the reader uses only its low byte as the ordinal: a stored
  // 0x0103 is read as 3.
  bW.WriteInt16(Ord(fFromType));
  bW.WriteInt16(Ord(fToType));
}

void TPNDLineEnds::ReadEndTypes(TBinaryReader& bR) {
  fFromType = lines::StoredEnum<TQZLTermType>(bR.ReadInt16());
  fToType = lines::StoredEnum<TQZLTermType>(bR.ReadInt16());
}

void TPNDLineEnds::WriteEndLooks(TBinaryWriter& bW) const {
  bW.WriteUInt32(fFromColor);
  bW.WriteUInt32(fToColor);
  bW.WriteInt32(fSizeFrom);
  bW.WriteInt32(fSizeTo);
}

void TPNDLineEnds::ReadEndLooks(TBinaryReader& bR) {
  // The fields are assigned without the setters, so loading records no undo command, calls no
  // LineEndsChanged and applies no 500 to 50000 limit.
  fFromColor = bR.ReadUInt32();
  fToColor = bR.ReadUInt32();
  // What the JSON form (millimetres as Single) holds of them, so that both forms agree.
  fSizeFrom = SingleMMBase(bR.ReadInt32());
  fSizeTo = SingleMMBase(bR.ReadInt32());
}

void TPNDLineEnds::WriteStyleAndEnds(TBinaryWriter& bW) const {
  // The sequence is one Int32, two Int16 for the kinds, two UInt32 for the colours and two Int32
  // for the sizes. Changing a width or the order here shifts everything the reader takes after it.
  bW.WriteInt32(Ord(fLineType));
  WriteEndTypes(bW);
  WriteEndLooks(bW);
}

void TPNDLineEnds::ReadStyleAndEnds(TBinaryReader& bR) {
  fLineType = lines::StoredEnum<TQZLineType>(bR.ReadInt32());
  ReadEndTypes(bR);
  ReadEndLooks(bR);
}

void TPNDLineEnds::WriteStyleAndEndsJson(nlohmann::ordered_json& j) const {
  JsonPut(j, "LineType", Ord(fLineType));
  WriteEndsJson(j);
}

void TPNDLineEnds::ReadStyleAndEndsJson(const nlohmann::ordered_json& j) {
  fLineType = lines::StoredEnum<TQZLineType>(JsonInt64(j, "LineType"));
  ReadEndsJson(j);
}

void TPNDLineEnds::WriteEndsJson(nlohmann::ordered_json& j) const {
  JsonPut(j, "FromType", Ord(fFromType));
  // Three decimals of a millimetre are exactly one base point, so a size of 12345 is written as
  // 12.345 and converts back to 12345.
  JsonPut(j, "SizeFrom", JsonThreeDecimals(GetSizeFrom()));
  JsonPut(j, "FromColor", AlphaColorToJson(fFromColor));
  JsonPut(j, "ToType", Ord(fToType));
  JsonPut(j, "SizeTo", JsonThreeDecimals(GetSizeTo()));
  JsonPut(j, "ToColor", AlphaColorToJson(fToColor));
}

void TPNDLineEnds::ReadEndsJson(const nlohmann::ordered_json& j) {
  fFromType = lines::StoredEnum<TQZLTermType>(JsonInt64(j, "FromType"));
  // Sizes are kept as stored, as the record readers keep them, so that a record and its JSON
  // object give the same item; a kind that limits stored sizes does so after either read.
  fSizeFrom = ClampToInt32(MMToBase(static_cast<float>(JsonDouble(j, "SizeFrom"))));
  fFromColor = ItemJsonColor(j, "FromColor");
  fToType = lines::StoredEnum<TQZLTermType>(JsonInt64(j, "ToType"));
  // The clamp only makes the value fit the field, not the range of the setters: 0.2 mm becomes 200
  // and stays below kMinTermSize. The cast to float matches the single precision that ReadEndLooks
  // applies to a record.
  fSizeTo = ClampToInt32(MMToBase(static_cast<float>(JsonDouble(j, "SizeTo"))));
  fToColor = ItemJsonColor(j, "ToColor");
}

void TPNDLineEnds::AppendSVGMarkers(std::vector<std::string>& svg, TQZLExportSVG ExportType, float Factor,
                                    float aFromX, float aFromY, float aFromRefX, float aFromRefY, float aToX,
                                    float aToY, float aToRefX, float aToRefY, bool aUseDirection) const {
  const TAlphaColor color = fEndsItem.GetColor();
  const float pen = fEndsItem.GetPenWidth();
  // Colour and pen width are the item's own for both markers, while size and fill colour belong to
  // each end. An end set to ttNone adds nothing, so svg grows by zero to two entries, the start
  // marker first.
  if (fFromType != TQZLTermType::ttNone)
    svg.push_back(SVGTerminator(fFromType, ExportType, color, aFromX, aFromY, aFromRefX, aFromRefY, pen, Factor,
                                GetSizeFrom(), fFromColor, kArrowDivisor, aUseDirection));
  if (fToType != TQZLTermType::ttNone)
    svg.push_back(SVGTerminator(fToType, ExportType, color, aToX, aToY, aToRefX, aToRefY, pen, Factor, GetSizeTo(),
                                fToColor, kArrowDivisor, aUseDirection));
}

}  // namespace pnd
