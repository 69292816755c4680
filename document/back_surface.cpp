/*
 * Stores how a label's background and its line ends look, and carries both through binary blocks
 * and JSON objects. The colour setters drop an unchanged value, store a new one and tell the
 * owning label, which decides what to redraw. Line-end lengths are kept as whole micrometres and
 * turned into millimetres only on the way in and out. Each reader works under a TPartRestore and
 * calls Keep() as its last step, so a read that throws halfway leaves the former values. Writers
 * and readers come in pairs and have to change together.
 */
#include "document/back_surface.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/measure.h"
#include "document/part_restore.h"
#include "foundation/binary_stream.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

bool FileExists(const std::string& aName) {
  // An embedded zero byte would cut the path short at the system call, so another file than the
  // one named could be tested. The error_code overload turns a failing lookup into false instead
  // of an exception.
  if (aName.empty() || aName.find('\0') != std::string::npos) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(aName, ec);
}

}  // namespace

// ---- Background surface ----

void TPNDBackSurf::Assign(const TPNDBackSurf& aSource) {
  // The copy is silent: the owner gets no notice, and fNeedPaint and fCreateImage keep their own
  // values.
  if (&aSource == this) return;
  fColor = aSource.fColor;
  fStyle = aSource.fStyle;
  fAlignColor = aSource.fAlignColor;
  fToColor = aSource.fToColor;
  fFileName = aSource.fFileName;
  fAlignLeft = aSource.fAlignLeft;
  fAlignTop = aSource.fAlignTop;
  fShowAlign = aSource.fShowAlign;
  fPrint = aSource.fPrint;
}

// Each group of styles is refused on one shape only: biGradHor fails on ltCircle, biQuarter fails
// on ltRect. A shape that is neither accepts both groups, and a style not listed fits every shape.
bool TPNDBackSurf::StyleFitsShape(TQZLBackStyle aStyle, TPondariType aShape) {
  switch (aStyle) {
    case TQZLBackStyle::biGradHor:
    case TQZLBackStyle::biGradVer:
      return aShape != TPondariType::ltCircle;
    case TQZLBackStyle::biGraCircle:
    case TQZLBackStyle::biHalf1:
    case TQZLBackStyle::biHalf2:
    case TQZLBackStyle::biQuarter:
      return aShape != TPondariType::ltRect;
    default:
      return true;
  }
}

void TPNDBackSurf::FitStyleToShape(TPondariType aShape) {
  // Writes the field directly and reports nothing; SetStyle marks the document modified itself
  // after calling this.
  if (!StyleFitsShape(fStyle, aShape)) fStyle = TQZLBackStyle::biNone;
}

void TPNDBackSurf::SetStyle(TQZLBackStyle aValue) {
  if (aValue == fStyle) return;
  fStyle = EnumFromOrdinal<TQZLBackStyle>(Ord(aValue));
  // While the owner is loading, the style is kept as given, without a check against the file name
  // or the shape.
  if (fOwner->ComponentLoading()) return;
  // The image file has to be set before the style: biImage with an empty fFileName ends as biNone
  // at once.
  if (fStyle == TQZLBackStyle::biImage && fFileName.empty()) fStyle = TQZLBackStyle::biNone;
  FitStyleToShape(fOwner->Measure().LabelType());
  fOwner->SetModified(true);
}

void TPNDBackSurf::SetColor(TAlphaColor aValue) {
  if (aValue == fColor) return;
  fColor = aValue;
  // Both background colours report the same change code, so an observer can't tell from it which
  // one changed.
  fOwner->Notify(ChangeCode(TQZChangeKind::ckBackColor));
}

void TPNDBackSurf::SetToColor(TAlphaColor aValue) {
  if (aValue == fToColor) return;
  fToColor = aValue;
  fOwner->Notify(ChangeCode(TQZChangeKind::ckBackColor));
}

void TPNDBackSurf::NotifyAlign() {
  // Hidden marks need no redraw, so a change to them goes out only while they are shown.
  if (fShowAlign) fOwner->Notify(ChangeCode(TQZChangeKind::ckAlignMarks));
}

void TPNDBackSurf::SetAlignColor(TAlphaColor aValue) {
  if (aValue == fAlignColor) return;
  fAlignColor = aValue;
  // Marks the document modified separately, because NotifyAlign sends nothing while the marks are
  // hidden.
  fOwner->SetModified(true);
  NotifyAlign();
}

void TPNDBackSurf::SetFileImage(const std::string& aValue) {
  if (aValue == fFileName) return;
  // The name is taken as text: the document keeps it, and a save must write it back.
  const std::string name = ValidUtf8(aValue);
  // A missing file also clears the name held before; the old image isn't kept as a fallback.
  fFileName = FileExists(name) ? name : std::string();
  // Set even when the name became empty, since the former image then has to disappear from the
  // background.
  fNeedPaint = true;
  fOwner->SetModified(true);
}

float TPNDBackSurf::AlignX() const { return fOwner->GetVal(fAlignLeft, true); }
float TPNDBackSurf::AlignY() const { return fOwner->GetVal(fAlignTop, true); }

void TPNDBackSurf::SetAlignX(float aValue) {
  // The upper bound is raised to at least 0 because std::clamp is undefined when its upper limit
  // lies below the lower one. With a base width of 50000, a value that converts to 60000 is stored
  // as 50000 and a negative one as 0.
  fAlignLeft = std::clamp(fOwner->SetVal(aValue, false), 0, std::max(fOwner->Measure().BaseWidth(), 0));
  NotifyAlign();
}

void TPNDBackSurf::SetAlignY(float aValue) {
  fAlignTop = std::clamp(fOwner->SetVal(aValue, false), 0, std::max(fOwner->Measure().BaseHeight(), 0));
  NotifyAlign();
}

void TPNDBackSurf::SetShowAlign(bool aValue) {
  if (aValue == fShowAlign) return;
  fShowAlign = aValue;
  if (!fOwner->ComponentLoading() && fShowAlign) fOwner->Notify(ChangeCode(TQZChangeKind::ckAlignMarks));
}

void TPNDBackSurf::SetPrint(bool aValue) {
  if (aValue == fPrint) return;
  fPrint = aValue;
  fOwner->SetModified(true);
}

void TPNDBackSurf::WriteData(TBinaryWriter& aWriter) const {
  // The order and widths here are the block's format; ReadData takes the fields back in the same
  // sequence. The alignment colour, position and visibility are not part of it.
  aWriter.WriteString(fFileName);
  aWriter.WriteUInt32(fColor);
  aWriter.WriteUInt32(fToColor);
  aWriter.WriteInt32(Ord(fStyle));
  aWriter.WriteBoolean(fPrint);
}

void TPNDBackSurf::ReadData(int32_t /*aVersion*/, TBinaryReader& aReader) {
  TPartRestore<TPNDBackSurf> restore(*this);
  fFileName = aReader.ReadString();
  fColor = aReader.ReadUInt32();
  fToColor = aReader.ReadUInt32();
  fStyle = EnumFromOrdinal<TQZLBackStyle>(aReader.ReadInt32());
  fPrint = aReader.ReadBoolean();
  restore.Keep();
}

void TPNDBackSurf::WriteJson(json& aParent) const {
  json j = json::object();
  JsonPut(j, "Color", AlphaColorToJson(fColor));
  JsonPut(j, "ToColor", AlphaColorToJson(fToColor));
  JsonPut(j, "Print", fPrint);
  JsonPut(j, "FileNameImg", fFileName);
  JsonPut(j, "Style", Ord(fStyle));
  JsonPut(aParent, "BackSurface", std::move(j));
}

void TPNDBackSurf::ReadJson(int32_t /*aVersion*/, const json& aJson) {
  TPartRestore<TPNDBackSurf> restore(*this);
  // The colours go through their setters, so a differing colour notifies the owner before the rest
  // of the object has been read.
  SetColor(JsonColor(JsonMember(aJson, "Color")));
  SetToColor(JsonColor(JsonMember(aJson, "ToColor")));
  fPrint = JsonBool(aJson, "Print");
  SetFileImage(JsonString(aJson, "FileNameImg"));
  // Assigned directly rather than through SetStyle, so neither the image name nor the label's
  // shape is checked here.
  fStyle = EnumFromOrdinal<TQZLBackStyle>(JsonInt64(aJson, "Style"));
  restore.Keep();
}

// ---- Line-end and connector settings ----

void TPNDSettings::Assign(const TPNDSettings& aSource) {
  if (&aSource == this) return;
  fTermColor = aSource.fTermColor;
  fFillTermColor = aSource.fFillTermColor;
  fTermSize = aSource.fTermSize;
  fLinkGap = aSource.fLinkGap;
}

void TPNDSettings::SetTermColor(TAlphaColor aValue) {
  if (aValue == fTermColor) return;
  fTermColor = aValue;
  fOwner->Notify(ChangeCode(TQZChangeKind::ckRepaint));
}

void TPNDSettings::SetFillTermColor(TAlphaColor aValue) {
  if (aValue == fFillTermColor) return;
  fFillTermColor = aValue;
  fOwner->Notify(ChangeCode(TQZChangeKind::ckRepaint));
}

float TPNDSettings::PaperMM(int32_t aBase) const {
  // Works in long double and rounds to float once, at the end. A stored 2500 reads as 2.5 at
  // drawing scale 1 and as 1.25 at scale 2.
  return static_cast<float>(static_cast<long double>(aBase) /
                            (1000.0L * static_cast<long double>(fOwner->Measure().DrawScale())));
}

float TPNDSettings::TermSize() const { return PaperMM(fTermSize); }
float TPNDSettings::LinkGap() const { return PaperMM(fLinkGap); }

void TPNDSettings::SetTermSize(float aValue) {
  const int64_t v = MMToBase(aValue);
  if (v == fTermSize) return;
  // Clamped in 64 bits before the cast, so a huge size can't wrap to a negative one. For example,
  // 0.2 mm gives 200 and is raised to 500.
  fTermSize = static_cast<int32_t>(std::clamp<int64_t>(v, 500, INT32_MAX));
}

void TPNDSettings::SetLinkGap(float aValue) {
  const int64_t v = MMToBase(aValue);
  if (v == fLinkGap) return;
  // The same narrowing with 0 as the lower end: -1 mm gives -1000 and is stored as 0.
  fLinkGap = static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX));
}

void TPNDSettings::WriteData(TBinaryWriter& aWriter) const {
  aWriter.WriteUInt32(fTermColor);
  aWriter.WriteUInt32(fFillTermColor);
  aWriter.WriteInt32(fTermSize);
  aWriter.WriteInt32(fLinkGap);
}

void TPNDSettings::ReadData(int32_t /*aVersion*/, TBinaryReader& aReader) {
  TPartRestore<TPNDSettings> restore(*this);
  fTermColor = aReader.ReadUInt32();
  fFillTermColor = aReader.ReadUInt32();
  // The setters' lower ends, as the JSON reader (through the setters) applies them.
  fTermSize = std::max(aReader.ReadInt32(), 500);
  fLinkGap = std::max(aReader.ReadInt32(), 0);
  restore.Keep();
}

void TPNDSettings::WriteJson(json& aParent) const {
  json j = json::object();
  JsonPut(j, "TermColor", AlphaColorToJson(fTermColor));
  JsonPut(j, "FillTermColor", AlphaColorToJson(fFillTermColor));
  // Lengths are written as plain millimetres without the drawing scale, unlike TermSize(): 2500
  // becomes 2.5.
  JsonPut(j, "TermSize", RoundTo(fTermSize / 1000.0, -3));
  JsonPut(j, "LinkGap", RoundTo(fLinkGap / 1000.0, -3));
  JsonPut(aParent, "Settings", std::move(j));
}

void TPNDSettings::ReadJson(int32_t /*aVersion*/, const json& aJson) {
  TPartRestore<TPNDSettings> restore(*this);
  SetTermColor(JsonColor(JsonMember(aJson, "TermColor")));
  SetFillTermColor(JsonColor(JsonMember(aJson, "FillTermColor")));
  // Millimetres with three decimals name every micrometre exactly; a float would not for large
  // sizes, so the lengths are converted from the double, within the setters' ranges.
  auto base = [&](const char* key, int32_t low) {
    // For example, 12.345 becomes 12345, while 0.3 gives 300 and is raised to 500 for the marker
    // size.
    return static_cast<int32_t>(std::clamp<int64_t>(Round(JsonDouble(aJson, key) * 1000.0L), low, INT32_MAX));
  };
  fTermSize = base("TermSize", 500);
  fLinkGap = base("LinkGap", 0);
  restore.Keep();
}

}  // namespace pnd
