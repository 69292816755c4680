/*
 * Keeps the sheet and label measures of a document as whole base points and converts, limits,
 * reports and saves them. A public setter turns its value into base points, raises or clamps it,
 * tests it against the drawing scale where the size of the sheet is at stake, and only then stores
 * it and tells the owner. Paper and label size move together while SheetFollowsLabel holds. The
 * two readers bypass the setters, so FitReadValues applies the limits afterwards. The owner's
 * editor mode must be set before either reader runs, and its units before ReadJson.
 */
#include "document/measure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "document/back_surface.h"
#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/part_restore.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/message_catalogue.h"
#include "foundation/paper_table.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "foundation/units.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

constexpr int32_t kMinSheetLength = 5000;  // 5 mm
constexpr int32_t kMinMargin = -5000;      // a margin may reach 5 mm off the sheet
// Files of this format version and later store the drawing scale in 64 bits.
constexpr int32_t kWideDrawScaleVersion = 3200;

// Millimetres to base points, held to the int32_t range so that a huge input cannot overflow the
// stored fields: 210 mm becomes 210000.
int32_t MMBase(float aMM) { return ClampToInt32(MMToBase(aMM)); }

// Outside labelling there is no grid of labels on a larger sheet. SheetFollowsLabel uses this to
// keep label and paper the same size.
bool DrawsOnOneSheet(TQZLEditorMode aMode) { return aMode != TQZLEditorMode::emLabelling; }

// The modes in which a scale other than 1:1 is tested against the paper size and written to JSON.
// Labelling and flow charts are pinned to 1 instead.
bool ChecksScale(TQZLEditorMode aMode) {
  return aMode == TQZLEditorMode::emDrawing || aMode == TQZLEditorMode::emInteractive;
}

// A length in document units with dm, m, ft and yd as millimetres, to three decimals.
double JsonLength(const TPNDBaseLabel& aDoc, int32_t aBase) {
  // In millimetres three decimals are exactly one base point, so the rounding removes float noise
  // without losing a stored step: 60000 is written as 60.
  return RoundTo(static_cast<double>(aDoc.GetVal(aBase, true)), -3);
}

float JsonFloat(const json& aJson, std::string_view aKey) { return static_cast<float>(JsonDouble(aJson, aKey)); }

}  // namespace

// The label name depends on the owner's editor mode, so the owner must be able to answer
// EditorMode() by the time it creates its measure. Sizes, grid and paper start from the defaults
// in the class.
TPNDMeasure::TPNDMeasure(TPNDBaseLabel& aOwner) : fOwner(&aOwner) { Reset(); }

void TPNDMeasure::Reset() {
  fLabelName = TPNDMsg::GetInfoValue(fOwner->EditorMode() == TQZLEditorMode::emLabelling ? "LabelName"
                                                                                          : "DrawingName");
  fLabelType = TPondariType::ltRect;
  Promoter.clear();
  Author.clear();
  Project.clear();
  Title.clear();
  Date.clear();
  Note.clear();
  fPlanNumber = 1;
  fInnerCircle = 0;
  fDrawScale = 1;
  fFormat.clear();
  fIncludeUnit = true;
}

// Sets no modified mark and sends no notification itself; reporting is left to the caller. The
// scale alone goes through TakeDrawScale, so that the owner's items are queued for layout when it
// differs.
void TPNDMeasure::Assign(const TPNDMeasure& aSource) {
  if (&aSource == this) return;
  fWidth = aSource.fWidth;
  fHeight = aSource.fHeight;
  fMarLeft = aSource.fMarLeft;
  fMarTop = aSource.fMarTop;
  fDiHor = aSource.fDiHor;
  fDiVer = aSource.fDiVer;
  fNuHor = aSource.fNuHor;
  fNuVer = aSource.fNuVer;
  fPaperWidth = aSource.fPaperWidth;
  fPaperHeight = aSource.fPaperHeight;
  fPaperSize = aSource.fPaperSize;
  fPaperName = aSource.fPaperName;
  fContinousPaper = aSource.fContinousPaper;
  TakeDrawScale(aSource.fDrawScale);
  fLabelName = aSource.fLabelName;
  fLabelType = aSource.fLabelType;
  fInnerCircle = aSource.fInnerCircle;
  Promoter = aSource.Promoter;
  Author = aSource.Author;
  Project = aSource.Project;
  Title = aSource.Title;
  Date = aSource.Date;
  Note = aSource.Note;
  fPlanNumber = aSource.fPlanNumber;
  fFormat = aSource.fFormat;
  fIncludeUnit = aSource.fIncludeUnit;
}

// Only reports; unlike Changed it leaves the owner's modified mark alone.
void TPNDMeasure::SendInfo() { fOwner->Notify(ChangeCode(TQZChangeKind::ckInfo)); }

// The longer side decides, because it is the first to overflow when multiplied by the scale. For
// A4 that is INT64_MAX / 297000 = 31055124703214.
int64_t TPNDMeasure::MaxScaleFor(int64_t aWidth, int64_t aHeight) {
  // |INT64_MIN| does not fit: a size that large allows no scale above 0 anyway.
  auto magnitude = [](int64_t v) -> int64_t {
    return v == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : std::llabs(v);
  };
  const int64_t m = std::max(magnitude(aWidth), magnitude(aHeight));
  // A sheet without extent cannot overflow at any scale, and the division below needs a divisor
  // other than 0.
  if (m == 0) return std::numeric_limits<int64_t>::max();
  return std::numeric_limits<int64_t>::max() / m;
}

void TPNDMeasure::SetLabelName(const std::string& aValue) {
  if (aValue == fLabelName) return;
  fLabelName = ValidUtf8(aValue);
  if (!fOwner->ComponentLoading()) fOwner->SetModified(true);
}

void TPNDMeasure::SetContinousPaper(bool aValue) {
  if (aValue == fContinousPaper) return;
  // Outside labelling the request is overridden with true, so a call with false there still runs
  // the reset below.
  fContinousPaper = fOwner->EditorMode() == TQZLEditorMode::emLabelling ? aValue : true;
  // The earlier margins, gaps and grid are overwritten, not set aside: switching continuous paper
  // off again leaves zero spacing and a grid of one by one.
  if (fContinousPaper) {
    fMarLeft = fMarTop = fDiHor = fDiVer = 0;
    fNuHor = fNuVer = 1;
    fWidth = fPaperWidth;
    fHeight = fPaperHeight;
  }
  fOwner->SetModified(true);
}

void TPNDMeasure::SetDrawScale(int64_t aValue) {
  const TQZLEditorMode mode = fOwner->EditorMode();
  // Replaced before the range check, so in these modes any request, even 0 or a huge one, ends as
  // 1 instead of raising.
  if (mode == TQZLEditorMode::emLabelling || mode == TQZLEditorMode::emFlowChart) aValue = 1;
  const int64_t maxScale = MaxDrawScale();
  if (aValue < 1 || aValue > maxScale) {
    char msg[160];
    std::snprintf(msg, sizeof msg, "Drawing scale must be between 1:1 and 1:%lld for the current paper size",
                  static_cast<long long>(maxScale));
    throw EArgumentOutOfRangeException(msg);
  }
  // Comes after the range check, so asking for the current scale still raises if that scale does
  // not fit the paper.
  if (aValue == fDrawScale) return;
  TakeDrawScale(aValue);
  // While properties or a document are being loaded, the scale is stored and the layout queued,
  // but the document is not marked modified and no editor is told.
  if (!fOwner->ComponentLoading() && !Reading()) {
    fOwner->Notify(ChangeCode(TQZChangeKind::ckMeasure));
    fOwner->SetModified(true);
  }
}

void TPNDMeasure::ResetDrawScale() { TakeDrawScale(1); }

void TPNDMeasure::TakeDrawScale(int64_t aValue) {
  if (aValue == fDrawScale) return;
  fDrawScale = aValue;
  fOwner->QueueAllForLayout();
}

bool TPNDMeasure::Labelling() const { return fOwner->EditorMode() == TQZLEditorMode::emLabelling; }

bool TPNDMeasure::Reading() const { return fOwner->States().Contains(TPondariState::lsReading); }

bool TPNDMeasure::SheetFollowsLabel() const { return fContinousPaper || DrawsOnOneSheet(fOwner->EditorMode()); }

// SheetLength and SheetBase are inverse conversions and must choose the unit by the same test.
// Otherwise reading a size and setting it again would change it.
float TPNDMeasure::SheetLength(int32_t aBase) const {
  return Labelling() ? fOwner->GetVal(aBase, true) : BaseToMM(aBase);
}

int32_t TPNDMeasure::SheetBase(float aValue) const {
  return Labelling() ? fOwner->SetVal(aValue, true) : MMBase(aValue);
}

void TPNDMeasure::FitReadValues() {
  // Both readers store what the block holds and then keep it to what the setters allow, so that a
  // block read in either form writes the same again in both. A sheet holds at least one row of one
  // label; a damaged file or a missing key must not leave a grid without cells for the print
  // planning to divide by.
  fNuHor = std::max(fNuHor, 1);
  // Sizes are raised first, because the steps below build on them: the inner circle is clamped to
  // fWidth, and MaxDrawScale divides by the paper size.
  fNuVer = std::max(fNuVer, 1);
  for (int32_t* length : {&fWidth, &fHeight, &fPaperWidth, &fPaperHeight}) *length = std::max(*length, kMinSheetLength);
  fMarLeft = std::max(fMarLeft, kMinMargin);
  fMarTop = std::max(fMarTop, kMinMargin);
  fDiHor = std::max(fDiHor, 0);
  fDiVer = std::max(fDiVer, 0);
  // std::clamp needs its lower bound not above its upper one; fWidth is at least kMinSheetLength
  // by now.
  fInnerCircle = std::clamp(fInnerCircle, 0, fWidth);
  // A scale stored by a block read in these modes is dropped before the checks below, so it cannot
  // make the load fail.
  const TQZLEditorMode mode = fOwner->EditorMode();
  if (mode == TQZLEditorMode::emLabelling || mode == TQZLEditorMode::emFlowChart) fDrawScale = 1;
  // Every length is divided by the scale somewhere: a scale below 1:1 is no drawing.
  if (fDrawScale < 1) throw EReadError("Invalid drawing scale " + std::to_string(fDrawScale));
  // Raising is enough here: both readers hold a TPartRestore that has not been told to keep the
  // new values yet.
  if (ChecksScale(mode) && fDrawScale > MaxDrawScale())
    throw EReadError("Drawing scale 1:" + std::to_string(fDrawScale) + " does not fit the paper size");
}

void TPNDMeasure::Changed() {
  fOwner->SetModified(true);
  fOwner->Notify(ChangeCode(TQZChangeKind::ckMeasure));
}

// Takes the size the sheet is about to get, not the current one. Callers run it before they assign
// a field, so that a refusal leaves the measure unchanged.
void TPNDMeasure::CheckDrawScale(int64_t aWidth, int64_t aHeight) const {
  if (!ChecksScale(fOwner->EditorMode())) return;
  const int64_t maxScale = MaxScaleFor(aWidth, aHeight);
  if (fDrawScale <= maxScale) return;
  char msg[200];
  std::snprintf(msg, sizeof msg,
                "Drawing scale 1:%lld cannot be represented with Int64 base coordinates for this paper size; "
                "maximum is 1:%lld",
                static_cast<long long>(fDrawScale), static_cast<long long>(maxScale));
  throw EInvalidOpException(msg);
}

void TPNDMeasure::SetPaperSizeMM(float aMMWidth, float aMMHeight) {
  const int32_t w = MMBase(aMMWidth);
  const int32_t h = MMBase(aMMHeight);
  // Tested even if the size turns out to be the current one, and before either field is written.
  CheckDrawScale(w, h);
  if (w == fPaperWidth && h == fPaperHeight) return;
  fPaperWidth = w;
  fPaperHeight = h;
  if (SheetFollowsLabel()) {
    fWidth = w;
    fHeight = h;
    fOwner->Notify(ChangeCode(TQZChangeKind::ckMeasure));
  }
  Changed();
}

void TPNDMeasure::SetLabelSizeMM(float aMMWidth, float aMMHeight) {
  const int32_t w = MMBase(aMMWidth);
  const int32_t h = MMBase(aMMHeight);
  if (w == fWidth && h == fHeight) return;
  // The label itself needs no check, but a sheet that follows it must keep the drawing scale
  // representable, as every other way of sizing the sheet does.
  const bool follows = SheetFollowsLabel();
  if (follows) CheckDrawScale(w, h);
  fWidth = w;
  fHeight = h;
  if (follows) {
    fPaperWidth = w;
    fPaperHeight = h;
    fOwner->Notify(ChangeCode(TQZChangeKind::ckMeasure));
  }
  Changed();
}

int64_t TPNDMeasure::GetSize(TQZLMeasureType aType, bool aIncScale) const {
  // The starting value also answers for a type that matches no case. The 64-bit variable widens
  // the stored int32_t before it is multiplied by the scale.
  int64_t v = fPaperWidth;
  switch (aType) {
    case TQZLMeasureType::mtPaperWidth: v = fPaperWidth; break;
    case TQZLMeasureType::mtPaperHeight: v = fPaperHeight; break;
    case TQZLMeasureType::mtLabelWidth: v = fWidth; break;
    case TQZLMeasureType::mtLabelHeight: v = fHeight; break;
    case TQZLMeasureType::mtMarginLeft: v = fMarLeft; break;
    case TQZLMeasureType::mtMarginTop: v = fMarTop; break;
    case TQZLMeasureType::mtGapHorz: v = fDiHor; break;
    case TQZLMeasureType::mtGapVert: v = fDiVer; break;
  }
  return aIncScale ? SatMul(v, fDrawScale) : v;
}

// The product is taken in 64 bits and saturates before the conversion: a label of 60000 at 1:100
// gives 6000000 base points, which is 6 m.
float TPNDMeasure::WidthUnits() const { return BaseToUnit(fOwner->Units(), SatMul(fWidth, fDrawScale)); }

float TPNDMeasure::HeightUnits() const { return BaseToUnit(fOwner->Units(), SatMul(fHeight, fDrawScale)); }

void TPNDMeasure::SetWidth(float aValue) { SetBaseWidth(SheetBase(aValue)); }
void TPNDMeasure::SetHeight(float aValue) { SetBaseHeight(SheetBase(aValue)); }
void TPNDMeasure::SetPaperWidth(float aValue) { SetBasePaperWidth(SheetBase(aValue)); }
void TPNDMeasure::SetPaperHeight(float aValue) { SetBasePaperHeight(SheetBase(aValue)); }

// The four size setters below share one order: skip an unchanged value, raise to the minimum,
// check the scale, store, then carry the value to the side that follows. A request of 3 mm arrives
// as 3000 and is stored as 5000.
void TPNDMeasure::SetBaseWidth(int32_t v) {
  if (v == fWidth) return;
  v = std::max(v, kMinSheetLength);
  // The label width can stand in for the paper width here, because the check only acts in modes
  // where the sheet follows the label.
  CheckDrawScale(v, fPaperHeight);
  fWidth = v;
  // A circle keeps both sides equal, so either setter writes the other side too.
  if (fLabelType == TPondariType::ltCircle) fHeight = v;
  if (SheetFollowsLabel()) fPaperWidth = fWidth;
  Changed();
}

void TPNDMeasure::SetBaseHeight(int32_t v) {
  if (v == fHeight) return;
  v = std::max(v, kMinSheetLength);
  CheckDrawScale(fPaperWidth, v);
  fHeight = v;
  if (fLabelType == TPondariType::ltCircle) fWidth = v;
  if (SheetFollowsLabel()) fPaperHeight = fHeight;
  Changed();
}

void TPNDMeasure::SetBasePaperWidth(int32_t v) {
  if (v == fPaperWidth) return;
  v = std::max(v, kMinSheetLength);
  CheckDrawScale(v, fPaperHeight);
  fPaperWidth = v;
  // Here the label follows the paper, the reverse direction of SetBaseWidth. Editors are notified
  // only in this case; a change of the paper alone just marks the document modified.
  if (SheetFollowsLabel()) {
    fWidth = v;
    fOwner->Notify(ChangeCode(TQZChangeKind::ckMeasure));
  }
  fOwner->SetModified(true);
}

void TPNDMeasure::SetBasePaperHeight(int32_t v) {
  if (v == fPaperHeight) return;
  v = std::max(v, kMinSheetLength);
  CheckDrawScale(fPaperWidth, v);
  fPaperHeight = v;
  if (SheetFollowsLabel()) {
    fHeight = v;
    fOwner->Notify(ChangeCode(TQZChangeKind::ckMeasure));
  }
  fOwner->SetModified(true);
}

// Unlike the sheet and label sizes, these values use the document's units in every editor mode, so
// they go through GetVal and SetVal directly and not through SheetLength and SheetBase.
float TPNDMeasure::MarginLeft() const { return fOwner->GetVal(fMarLeft, true); }
float TPNDMeasure::MarginTop() const { return fOwner->GetVal(fMarTop, true); }
float TPNDMeasure::GapRows() const { return fOwner->GetVal(fDiHor, true); }
float TPNDMeasure::GapColumns() const { return fOwner->GetVal(fDiVer, true); }
float TPNDMeasure::InnerCircle() const { return fOwner->GetVal(fInnerCircle, true); }

void TPNDMeasure::SetMarginLeft(float aValue) { SetBaseSpacing(fMarLeft, fML, aValue, kMinMargin); }
void TPNDMeasure::SetMarginTop(float aValue) { SetBaseSpacing(fMarTop, fMT, aValue, kMinMargin); }
// Writes fDiHor, the gap between labels side by side; SetGapColumns writes the gap between rows.
// Keep the pairing, since files store the fields under these names.
void TPNDMeasure::SetGapRows(float aValue) { SetBaseSpacing(fDiHor, fDH, aValue, 0); }
void TPNDMeasure::SetGapColumns(float aValue) { SetBaseSpacing(fDiVer, fDV, aValue, 0); }

// Shared by margins and gaps, which differ only in their lower limit: a margin of -8 mm arrives as
// -8000 and is stored as -5000, while a negative gap becomes 0. It marks the document modified but
// sends no notification.
void TPNDMeasure::SetBaseSpacing(int32_t& aField, float& aSetAside, float aValue, int32_t aMin) {
  // While the host streams the document's properties in, the value is only kept aside.
  if (fOwner->ComponentLoading()) {
    aSetAside = aValue;
    return;
  }
  const int32_t v = fOwner->SetVal(aValue, true);
  if (v == aField) return;
  aField = std::max(v, aMin);
  fOwner->SetModified(true);
}

void TPNDMeasure::SetInnerCircle(float aValue) { SetBaseInnerCircle(fOwner->SetVal(aValue, true)); }

void TPNDMeasure::SetBaseInnerCircle(int32_t v) {
  if (v == fInnerCircle) return;
  // SetLabelSizeMM applies no minimum, so fWidth may be 0 or negative; the inner std::max keeps
  // the bounds of std::clamp in order.
  fInnerCircle = std::clamp(v, 0, std::max(fWidth, 0));
  Changed();
}

void TPNDMeasure::SetRows(int32_t aValue) {
  if (aValue == fNuHor) return;
  // Zero and negative counts become 1, because the print planning divides by the grid.
  fNuHor = std::max(aValue, 1);
  fOwner->SetModified(true);
}

void TPNDMeasure::SetColumns(int32_t aValue) {
  if (aValue == fNuVer) return;
  fNuVer = std::max(aValue, 1);
  fOwner->SetModified(true);
}

void TPNDMeasure::SetPaperName(const std::string& aValue) {
  const std::string name = ValidUtf8(aValue);
  if (name == fPaperName) return;
  // During a load the name is only stored. Looking it up would replace the paper size and code
  // that come from the same source.
  if (fOwner->ComponentLoading() || Reading()) {
    fPaperName = name;
    return;
  }
  float mmWidth = 0, mmHeight = 0;
  const uint16_t code = FindPaper(name, mmWidth, mmHeight);
  // Three outcomes: an unknown name changes the name alone, the user-defined paper also sets the
  // code, and a listed paper sets code and size. A4 gives 210000 by 297000.
  const bool found = code != kNoPaperCode;
  const bool sized = found && code != kUserPaperCode;
  const int32_t w = sized ? std::max(MMBase(mmWidth), kMinSheetLength) : fPaperWidth;
  const int32_t h = sized ? std::max(MMBase(mmHeight), kMinSheetLength) : fPaperHeight;
  // A larger sheet may not fit the drawing scale: refuse before anything changes.
  if (sized) CheckDrawScale(w, h);
  fPaperName = name;
  if (found) {
    fPaperSize = static_cast<int16_t>(code);
    fPaperWidth = w;
    fPaperHeight = h;
    // The paper has the say here, so a label that shares its size with the sheet takes the new one
    // as well.
    if (SheetFollowsLabel()) {
      fWidth = fPaperWidth;
      fHeight = fPaperHeight;
    }
    fOwner->Notify(ChangeCode(TQZChangeKind::ckMeasure));
  }
  fOwner->SetModified(true);
}

void TPNDMeasure::SetLabelType(TPondariType aValue) {
  if (aValue == fLabelType) return;
  fLabelType = EnumFromOrdinal<TPondariType>(Ord(aValue));
  // A circle takes its diameter from the width. Any other shape loses its inner circle, which is
  // not brought back when the label becomes a circle again.
  if (fLabelType == TPondariType::ltCircle)
    fHeight = fWidth;
  else
    fInnerCircle = 0;
  // Called once the new shape is stored, so that the background style is matched to it.
  fOwner->BackSurf().FitStyleToShape(fLabelType);
  fOwner->SetModified(true);
}

void TPNDMeasure::SetPlanNumber(int32_t aValue) {
  if (aValue == fPlanNumber) return;
  fPlanNumber = aValue;
  fOwner->SetModified(true);
}

void TPNDMeasure::SetFormat(const std::string& aValue) {
  if (aValue == fFormat) return;
  fFormat = ValidUtf8(aValue);
  fOwner->SetModified(true);
}

void TPNDMeasure::SetIncludeUnit(bool aValue) {
  if (aValue == fIncludeUnit) return;
  fIncludeUnit = aValue;
  fOwner->SetModified(true);
}

// The block carries no keys or lengths of its own fields, so the order and width of these writes
// are the format. Any change here needs the same change in ReadData, made dependent on the
// version.
void TPNDMeasure::WriteData(TBinaryWriter& aWriter) const {
  aWriter.WriteString(fLabelName);
  aWriter.WriteString(Author);
  aWriter.WriteString(Note);
  for (int32_t v : {fWidth, fHeight, fMarLeft, fMarTop, fNuHor, fNuVer, fDiHor, fDiVer, fPaperWidth, fPaperHeight})
    aWriter.WriteInt32(v);
  aWriter.WriteInt16(fPaperSize);
  aWriter.WriteString(fPaperName);
  aWriter.WriteInt64(fDrawScale);
  aWriter.WriteBoolean(fContinousPaper);
  aWriter.WriteUInt8(static_cast<uint8_t>(Ord(fLabelType)));
  aWriter.WriteInt32(fInnerCircle);
  aWriter.WriteString(fFormat);
  aWriter.WriteBoolean(fIncludeUnit);
  // The title-block texts exist only outside labelling. The block does not record this, so the
  // reader must run under the same kind of editor mode to find its end.
  if (!Labelling()) {
    for (const std::string* text : {&Promoter, &Project, &Title, &Date}) aWriter.WriteString(*text);
    aWriter.WriteInt32(fPlanNumber);
  }
}

void TPNDMeasure::ReadData(int32_t aVersion, TBinaryReader& aReader) {
  // Puts the previous values back if anything below raises before Keep() is reached. The fields
  // can therefore be overwritten one at a time.
  TPartRestore<TPNDMeasure> restore(*this);
  fLabelName = aReader.ReadString();
  Author = aReader.ReadString();
  Note = aReader.ReadString();
  // Same sequence as the list in WriteData: rows and columns come before the two gaps.
  for (int32_t* field : {&fWidth, &fHeight, &fMarLeft, &fMarTop, &fNuHor, &fNuVer, &fDiHor, &fDiVer, &fPaperWidth,
                         &fPaperHeight})
    *field = aReader.ReadInt32();
  fPaperSize = aReader.ReadInt16();
  fPaperName = aReader.ReadString();
  // Version 3199 holds four bytes here and version 3200 eight. Reading the wrong width would shift
  // every field after it.
  fDrawScale = aVersion < kWideDrawScaleVersion ? aReader.ReadInt32() : aReader.ReadInt64();
  fContinousPaper = aReader.ReadBoolean();
  fLabelType = EnumFromOrdinal<TPondariType>(aReader.ReadUInt8());
  fInnerCircle = aReader.ReadInt32();
  fFormat = aReader.ReadString();
  fIncludeUnit = aReader.ReadBoolean();
  if (!Labelling()) {
    for (std::string* text : {&Promoter, &Project, &Title, &Date}) *text = aReader.ReadString();
    fPlanNumber = aReader.ReadInt32();
  }
  // Must come before Keep(), because it can still refuse the block.
  FitReadValues();
  restore.Keep();
}

void TPNDMeasure::WriteJson(json& aParent) const {
  const TPNDBaseLabel& doc = *fOwner;
  const TQZLEditorMode mode = doc.EditorMode();
  json j = json::object();
  JsonPut(j, "LabelName", fLabelName);
  JsonPut(j, "Author", Author);
  JsonPut(j, "Note", Note);
  JsonPut(j, "LabelWidth", JsonLength(doc, fWidth));
  JsonPut(j, "LabelHeight", JsonLength(doc, fHeight));
  JsonPut(j, "MarginLeft", JsonLength(doc, fMarLeft));
  JsonPut(j, "MarginTop", JsonLength(doc, fMarTop));
  JsonPut(j, "Rows", fNuHor);
  JsonPut(j, "Columns", fNuVer);
  JsonPut(j, "RowGap", JsonLength(doc, fDiHor));
  JsonPut(j, "ColumnGap", JsonLength(doc, fDiVer));
  JsonPut(j, "PaperWidth", JsonLength(doc, fPaperWidth));
  JsonPut(j, "PaperHeight", JsonLength(doc, fPaperHeight));
  JsonPut(j, "PaperSize", fPaperSize);
  JsonPut(j, "PaperName", fPaperName);
  // Left out in the other modes; ReadJson takes a missing key as 1.
  if (ChecksScale(mode)) JsonPut(j, "DrawScale", fDrawScale);
  JsonPut(j, "ContinousPaper", fContinousPaper);
  JsonPut(j, "LabelType", Ord(fLabelType));
  JsonPut(j, "InnerCircle", JsonLength(doc, fInnerCircle));
  JsonPut(j, "Format", fFormat);
  JsonPut(j, "IncludeUnit", fIncludeUnit);
  if (!Labelling()) {
    JsonPut(j, "Promoter", Promoter);
    JsonPut(j, "Project", Project);
    JsonPut(j, "Title", Title);
    JsonPut(j, "Date", Date);
    JsonPut(j, "PlanNumber", fPlanNumber);
  }
  JsonPut(aParent, "Measures", std::move(j));
}

// Fields are found by key, so their order does not matter and the version is not needed. The
// lengths do depend on the owner's units, which must already be those the object was written with.
void TPNDMeasure::ReadJson(int32_t /*aVersion*/, const json& aJson) {
  TPartRestore<TPNDMeasure> restore(*this);
  fLabelName = JsonString(aJson, "LabelName");
  Author = JsonString(aJson, "Author");
  Note = JsonString(aJson, "Note");
  fContinousPaper = JsonBool(aJson, "ContinousPaper");
  fLabelType = EnumFromOrdinal<TPondariType>(JsonInt64(aJson, "LabelType"));
  // The writer used document units in every mode, so the lengths are converted from them here,
  // never taken as millimetres.
  auto base = [&](std::string_view aKey) { return fOwner->SetVal(JsonFloat(aJson, aKey), true); };
  fPaperWidth = base("PaperWidth");
  fPaperHeight = base("PaperHeight");
  fWidth = base("LabelWidth");
  fHeight = base("LabelHeight");
  fMarLeft = base("MarginLeft");
  fMarTop = base("MarginTop");
  fNuHor = JsonInt32(aJson, "Rows");
  fNuVer = JsonInt32(aJson, "Columns");
  fDiHor = base("RowGap");
  fDiVer = base("ColumnGap");
  fPaperSize = JsonInt16(aJson, "PaperSize");
  fPaperName = JsonString(aJson, "PaperName");
  // The default has to be 1: a 0 would be refused by FitReadValues in drawing and interactive
  // mode.
  fDrawScale = JsonHas(aJson, "DrawScale") ? JsonInt64(aJson, "DrawScale") : 1;
  fInnerCircle = base("InnerCircle");
  fFormat = JsonString(aJson, "Format");
  fIncludeUnit = JsonBool(aJson, "IncludeUnit");
  if (!Labelling()) {
    Promoter = JsonString(aJson, "Promoter");
    Project = JsonString(aJson, "Project");
    Title = JsonString(aJson, "Title");
    Date = JsonString(aJson, "Date");
    fPlanNumber = JsonInt32(aJson, "PlanNumber");
  }
  FitReadValues();
  restore.Keep();
}

}  // namespace pnd
