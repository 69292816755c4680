#include "items/lines/image_item.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "document/base_label.h"
#include "document/commands.h"
#include "document/data.h"
#include "document/item_json.h"
#include "foundation/base64.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/image_folder.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/rounding.h"
#include "foundation/svg_writers.h"
#include "foundation/text_encoding.h"
#include "items/lines/line_common.h"

namespace pnd {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// The picture's type from its file name's extension, compared case-sensitively: ".png" and ".gif"
// name their formats, every other extension (".PNG" too) is taken as JPEG.
TQZLImgType TypeFromExtension(const std::string& aFileName) {
  const std::string ext = fs::path(aFileName).extension().string();
  if (ext == ".png") return TQZLImgType::itPng;
  if (ext == ".gif") return TQZLImgType::itGif;
  return TQZLImgType::itJpeg;
}

const char* TypeName(TQZLImgType aType) {
  switch (aType) {
    case TQZLImgType::itJpeg: return "jpeg";
    case TQZLImgType::itPng: return "png";
    case TQZLImgType::itGif: return "gif";
    default: return "none";
  }
}

// The format the bytes' signature shows; itNone when none of the three.
TQZLImgType TypeFromSignature(const std::vector<uint8_t>& b) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 8 && std::equal(std::begin(kPng), std::end(kPng), b.begin())) return TQZLImgType::itPng;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return TQZLImgType::itJpeg;
  if (b.size() >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' && (b[4] == '7' || b[4] == '9') &&
      b[5] == 'a')
    return TQZLImgType::itGif;
  return TQZLImgType::itNone;
}

std::string_view BytesView(const std::vector<uint8_t>& aBytes) {
  return {reinterpret_cast<const char*>(aBytes.data()), aBytes.size()};
}

std::vector<uint8_t> TextBytes(const std::string& aText) { return {aText.begin(), aText.end()}; }

// A rectangle in paper millimetres.
struct TBox {
  double left, top, right, bottom;
  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  double CenterX() const { return (left + right) / 2; }
  double CenterY() const { return (top + bottom) / 2; }
  void Shrink(double d) {
    left += d;
    top += d;
    right -= d;
    bottom -= d;
  }
};

// Anchor aPos (1 .. 16) clockwise from the top-left corner of aBounds.
bool Anchor(const TQZLRect& b, uint16_t aPos, TQZLBase& aResult) {
  const int64_t L = b.Left, T = b.Top, R = b.Right, B = b.Bottom;
  const auto q = [](int64_t lo, int64_t hi, int d) {
    return static_cast<int64_t>((static_cast<__int128>(hi) - lo) / d);
  };
  const int64_t w4 = q(L, R, 4), w2 = q(L, R, 2), h4 = q(T, B, 4), h2 = q(T, B, 2);
  int64_t x = 0, y = 0;
  switch (aPos) {
    case 1: x = L; y = T; break;
    case 2: x = SatAdd(L, w4); y = T; break;
    case 3: x = SatAdd(L, w2); y = T; break;
    case 4: x = SatSub(R, w4); y = T; break;
    case 5: x = R; y = T; break;
    case 6: x = R; y = SatAdd(T, h4); break;
    case 7: x = R; y = SatAdd(T, h2); break;
    case 8: x = R; y = SatSub(B, h4); break;
    case 9: x = R; y = B; break;
    case 10: x = SatSub(R, w4); y = B; break;
    case 11: x = SatAdd(L, w2); y = B; break;
    case 12: x = SatAdd(L, w4); y = B; break;
    case 13: x = L; y = B; break;
    case 14: x = L; y = SatSub(B, h4); break;
    case 15: x = L; y = SatAdd(T, h2); break;
    case 16: x = L; y = SatAdd(T, h4); break;
    default: return false;
  }
  aResult = TQZLBase::Create(x, y);
  return true;
}

}  // namespace

TPNDBaseImage::TPNDBaseImage(TPNDBaseLabel& aOwner, bool aPreview)
    : TPND2DItem(aOwner, aPreview, TQZLItemType::itImage) {
  fNeedRead = true;
}

TPNDBaseImage::TPNDBaseImage(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer)
    : TPND2DItem(aOwner, aPreview, TQZLItemType::itImage, aLayer) {
  fNeedRead = true;
}

// ---- Properties ----

void TPNDBaseImage::SetFileName(const std::string& aValue) {
  // The name is taken as text: the item keeps it, and a save must write it back.
  const std::string name = ValidUtf8(aValue);
  if (name.empty() || name == fFile) return;
  CopyUnlessPresent(name, ImageFilePath(QZLab().ImageFolder, name, ExecutableFolder()));
  // Only now is the picture safe in the image folder: dropping the bytes before the copy
  // succeeded would lose the picture when the copy fails.
  fArrayB.clear();
  fFile = fs::path(name).filename().string();
  fImageType = TypeFromExtension(name);
  fNeedRead = true;
}

std::string TPNDBaseImage::ImageTypeName() const { return TypeName(fImageType); }

std::string TPNDBaseImage::ImagePath() const {
  if (fFile.empty()) return {};
  try {
    return ImageFilePath(QZLab().ImageFolder, fFile, ExecutableFolder());
  } catch (const EPondari&) {
    return {};  // a name no file can have (a damaged file's)
  }
}

float TPNDBaseImage::GetPadding() const { return QZLab().GetVal(fPadding, false); }

void TPNDBaseImage::SetPadding(float aValue) {
  const float limit = GetHeight() / 4;
  if (aValue > limit) aValue = limit;
  fPadding = QZLab().SetVal(aValue, false);
}

float TPNDBaseImage::GetRadio() const { return QZLab().GetVal(fRadio, false); }

void TPNDBaseImage::SetRadio(float aValue) {
  const float limit = GetHeight();
  if (aValue > limit) aValue = limit;
  fRadio = QZLab().SetVal(aValue, false);
}

void TPNDBaseImage::SetFrame(TQZLFrame aValue) {
  if (aValue == fFrame) return;
  TPNDEnumValueCmd::AddCommand(*this, 21);
  fFrame = aValue;
}

void TPNDBaseImage::SetFilter(TQZLImgFilter aValue) {
  if (aValue == fFilter) return;
  TPNDEnumValueCmd::AddCommand(*this, 22);
  fFilter = aValue;
}

void TPNDBaseImage::LoadStream(const std::vector<uint8_t>& aStream) { fArrayB = aStream; }

void TPNDBaseImage::SetDecodedSize(int32_t aWidth, int32_t aHeight) {
  fImgWidth = aWidth;
  fImgHeight = aHeight;
  const TQZLAngle a = TPNDBaseItem::GetAngle();
  const bool turned = a == TQZLAngle::ag90 || a == TQZLAngle::ag270;
  fImgAngWidth = turned ? aHeight : aWidth;
  fImgAngHeight = turned ? aWidth : aHeight;
}

// ---- Data binding ----

TQZLFillType TPNDBaseImage::FillType() const {
  return QZLab().Data().LinkData() ? fFillType : TQZLFillType::ftNone;
}

void TPNDBaseImage::SetData(TQZLFillType aType, const std::string& aName, const std::string&) {
  if (DataNameUnassigns(aName)) {
    fFillType = TQZLFillType::ftNone;
    fField.clear();
  } else if (!aName.empty() && (aName.front() == '6' || aName.front() == '[')) {
    fFillType = aName.front() == '6' ? TQZLFillType::ftImg64 : TQZLFillType::ftField;
    fField = ValidUtf8(aName.substr(1));
  } else {
    fFillType = aType;
    fField = ValidUtf8(aName);
  }
  aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
}

bool TPNDBaseImage::GetIsData() const { return aIsData && QZLab().Data().IsValidData(fFillType, fField); }

TPNDBaseImage::TRecordPicture TPNDBaseImage::RecordPicture() const {
  using S = TRecordPicture::TSource;
  TRecordPicture r;
  if (fField.empty() || !GetIsData()) return r;
  const TPNDData& data = QZLab().Data();
  using F = TPNDData::TFieldPicture;
  std::vector<uint8_t> bytes;
  const F held = data.FieldPicture(fField, bytes);
  if (held == F::None) return r;
  if (fFillType == TQZLFillType::ftImg64) {
    // The field's text (or a blob's bytes taken as text) is the picture in Base64.
    const std::string text = held == F::Bytes ? std::string(bytes.begin(), bytes.end()) : data.DataValue(fField, "");
    try {
      bytes = TextBytes(Base64Decode(text));
    } catch (const EConvertError& e) {
      r.source = S::Refused;
      r.why = "field " + fField + " holds no picture in Base64: " + e.what();
      return r;
    }
    if (bytes.empty()) return r;
  } else if (held == F::Text) {
    r.source = S::Refused;
    r.why = "field " + fField + " holds text, not a picture";
    return r;
  }
  r.source = S::Record;
  r.bytes = std::move(bytes);
  return r;
}

void TPNDBaseImage::FillData(bool) {
  TRecordPicture shown = RecordPicture();
  fShown = shown.source;
  fRefusal = std::move(shown.why);
  if (fShown == TRecordPicture::TSource::Record) {
    fArrayB = std::move(shown.bytes);
  } else if (FromPreview()) {
    // The previous record's bytes must not stay. A record without a picture shows the item's
    // own, which a print copy does not keep itself.
    fArrayB.clear();
    const auto* design = dynamic_cast<const TPNDBaseImage*>(QZLab().FindItemByInID(InID()));
    if (fShown == TRecordPicture::TSource::Own && design != nullptr) fArrayB = design->fArrayB;
  }
  // Until decoded, the size is the new picture's, not the previous record's.
  SetDecodedSize(0, 0);
  fNeedRead = true;
}

// ---- Links ----

TQZLBase TPNDBaseImage::LinkPoint(uint16_t aPos) const {
  TQZLBase result = TQZLBase::Create(0, 0);
  Anchor(fBoundsRect, aPos, result);
  return result;
}

bool TPNDBaseImage::CheckLink(int64_t bx, int64_t by, TQZLink& aLink) const {
  static constexpr uint16_t kOrder[] = {1, 16, 15, 14, 13, 5, 6, 7, 8, 9, 2, 3, 4, 12, 11, 10};
  for (uint16_t pos : kOrder) {
    TQZLBase a;
    Anchor(fBoundsRect, pos, a);
    if (SatDistance(bx, a.X) > 1000 || SatDistance(by, a.Y) > 1000) continue;
    aLink.ID = InID();
    aLink.draw = true;
    aLink.SetPos(static_cast<int16_t>(pos));
    aLink.bX = static_cast<int32_t>(static_cast<uint32_t>(a.X));
    aLink.bY = static_cast<int32_t>(static_cast<uint32_t>(a.Y));
    return true;
  }
  return false;
}

// ---- Persistence ----

json TPNDBaseImage::WriteJson() const {
  json j = TPND2DItem::WriteJson();
  JsonPut(j, "ImageType", Ord(fImageType));
  JsonPut(j, "ImageAlign", Ord(fImgAlign));
  JsonPut(j, "Frame", Ord(fFrame));
  JsonPut(j, "ImgWidth", fImgWidth);
  JsonPut(j, "ImgHeight", fImgHeight);
  JsonPut(j, "File", fFile);
  JsonPut(j, "Radio", JsonThreeDecimals(GetRadio()));
  JsonPut(j, "Padding", JsonThreeDecimals(GetPadding()));
  JsonPut(j, "Filter", Ord(fFilter));
  JsonPut(j, "AspectRatio", fAspectRatio);
  JsonPut(j, "Embeded", fEmbeded);
  JsonPut(j, "Data", json{{"Field", fField}, {"FillType", Ord(fFillType)}});
  if (fEmbeded) JsonPut(j, "Img", Base64Encode(BytesView(fArrayB)));
  return j;
}

void TPNDBaseImage::ReadJson(int32_t aVersion, const json& aJson) {
  TPND2DItem::ReadJson(aVersion, aJson);
  fImageType = lines::StoredEnum<TQZLImgType>(JsonInt64(aJson, "ImageType"));
  fImgAlign = lines::StoredEnum<TQZLImgAlign>(JsonInt64(aJson, "ImageAlign"));
  fFrame = lines::StoredEnum<TQZLFrame>(JsonInt64(aJson, "Frame"));
  fImgWidth = JsonInt32(aJson, "ImgWidth");
  fImgHeight = JsonInt32(aJson, "ImgHeight");
  fFile = JsonString(aJson, "File");
  // A stored radius and padding are kept as they are, as the binary reader keeps them; only an
  // edit is limited by the height.
  fRadio = QZLab().SetVal(static_cast<float>(JsonDouble(aJson, "Radio")), false);
  fPadding = QZLab().SetVal(static_cast<float>(JsonDouble(aJson, "Padding")), false);
  fFilter = lines::StoredEnum<TQZLImgFilter>(JsonInt64(aJson, "Filter"));
  fAspectRatio = JsonBool(aJson, "AspectRatio");
  fEmbeded = JsonBool(aJson, "Embeded");
  const json& data = JsonObject(aJson, "Data");
  fField = JsonString(data, "Field");
  fFillType = lines::StoredEnum<TQZLFillType>(JsonInt64(data, "FillType"));
  aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
  fArrayB.clear();
  if (fEmbeded) fArrayB = TextBytes(Base64Decode(JsonString(aJson, "Img")));
  SetDecodedSize(fImgWidth, fImgHeight);
  CalcBounds();
}

void TPNDBaseImage::WriteData(TBinaryWriter& bW) const {
  bW.WriteInt32(Ord(ItemType()));
  TPND2DItem::WriteData(bW);
  bW.WriteInt16(static_cast<int16_t>(Ord(fImageType)));
  bW.WriteInt16(static_cast<int16_t>(Ord(fImgAlign)));
  bW.WriteInt16(static_cast<int16_t>(Ord(fFrame)));
  bW.WriteInt32(fImgWidth);
  bW.WriteInt32(fImgHeight);
  bW.WriteInt32(fRadio);
  bW.WriteInt32(fPadding);
  bW.WriteInt16(static_cast<int16_t>(Ord(fFilter)));
  bW.WriteBoolean(fAspectRatio);
  bW.WriteBoolean(fEmbeded);
  bW.WriteString(fFile);
  bW.WriteString(fField);
  bW.WriteInt16(static_cast<int16_t>(Ord(fFillType)));
  const bool withBytes = fEmbeded && !fArrayB.empty();
  bW.WriteInt32(withBytes ? static_cast<int32_t>(fArrayB.size()) : 0);
  if (withBytes) bW.WriteBytes(fArrayB.data(), fArrayB.size());
}

void TPNDBaseImage::ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) {
  TPND2DItem::ReadData(aVersion, bR, aReadType);
  fImageType = lines::StoredEnum<TQZLImgType>(bR.ReadInt16());
  fImgAlign = lines::StoredEnum<TQZLImgAlign>(bR.ReadInt16());
  fFrame = lines::StoredEnum<TQZLFrame>(bR.ReadInt16());
  fImgWidth = bR.ReadInt32();
  fImgHeight = bR.ReadInt32();
  fRadio = bR.ReadInt32();
  fPadding = bR.ReadInt32();
  fFilter = lines::StoredEnum<TQZLImgFilter>(bR.ReadInt16());
  fAspectRatio = bR.ReadBoolean();
  fEmbeded = bR.ReadBoolean();
  fFile = bR.ReadString();
  fField = bR.ReadString();
  fFillType = lines::StoredEnum<TQZLFillType>(bR.ReadInt16());
  const size_t at = bR.Position();
  const int32_t count = bR.ReadInt32();
  if (count < 0 || static_cast<size_t>(count) > bR.Remaining())
    throw EReadError("Invalid picture byte count " + std::to_string(count) + " at offset " + std::to_string(at));
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  if (count > 0) bR.ReadBytes(bytes.data(), bytes.size());
  // A preview copy takes its picture from the data binding.
  fArrayB.clear();
  if (aReadType != TQZLReadType::rdPreview) fArrayB = std::move(bytes);
  aIsData = fFillType != TQZLFillType::ftNone && !fField.empty();
  SetDecodedSize(fImgWidth, fImgHeight);
  CalcBounds();
  if (aReadType == TQZLReadType::rdPaste) lines::PlacePasted(*this);
}

TQZLBase TPNDBaseImage::CenterPoint() const {
  const TQZLRect& b = fBoundsRect;
  return TQZLBase::Create(Midway(b.Left, b.Right), Midway(b.Top, b.Bottom));
}

void TPNDBaseImage::CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const {
  using B = TQZLInsTypeBase;
  aPropsBase *= TQZLInpectorBaseTypes{B::iyID,     B::iyLayer, B::iy2D,    B::iyBack,       B::iyTwoPoint,
                                      B::iyBorder, B::iyAngle, B::iyFrame, B::iyWidthHeight};
  aProps *= TQZLInpectorTypes{TQZLInsType::iyDataImage, TQZLInsType::iyImage};
}

// ---- SVG ----

void TPNDBaseImage::WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs,
                             TQZLExportSVG ExportType, float Factor, bool attrID) const {
  auto n = [&](double v) { return SVGNumber(ExportType, static_cast<float>(v), Factor); };
  // 1. The filter's definition, once per document, also for a picture that is not written.
  std::string filter;
  auto define = [&](const char* aOpen, const char* aMatrix) {
    if (std::find(defs.begin(), defs.end(), aOpen) != defs.end()) return;
    defs.emplace_back(aOpen);
    defs.emplace_back(aMatrix);
    defs.emplace_back(" </filter>");
  };
  if (fFilter == TQZLImgFilter::ifGrayScale) {
    define(" <filter id=\"grayFilter\">",
           "  <feColorMatrix type=\"matrix\" values=\"0.3333 0.3333 0.3333 0 0 0.3333 0.3333 0.3333 0 0 0.3333 "
           "0.3333 0.3333 0 0 0 0 0 1 0\" />");
    filter = " filter=\"url(#grayFilter)\" ";
  } else if (fFilter == TQZLImgFilter::ifBlackWhite) {
    define(" <filter id=\"bwFilter\">",
           "  <feColorMatrix type=\"matrix\" values=\"1.5 1.5 1.5 0 0 1.5 1.5 1.5 0 0 1.5 1.5 1.5 0 0 0 0 0 1 0\" />");
    filter = " filter=\"url(#bwFilter)\" ";
  }
  // 2. Nothing to show before the picture was decoded.
  if (fImgWidth <= 0 || fImgHeight <= 0) return;

  // Corner to corner in either order, as the painter takes the item's rectangle.
  const double x1 = GetPointMMX(1), y1 = GetPointMMY(1), x2 = GetPointMMX(2), y2 = GetPointMMY(2);
  TBox r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  const double pen = BasePenWidth() / 1000.0, pad = fPadding / 1000.0, radius = fRadio / 1000.0;
  const std::string sw = SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, static_cast<float>(pen), Factor);
  const std::string stroke = SVGStroke(GetColor()) + " stroke-width=\"" + sw + "\"/>";
  const std::string fill = SVGFill(fBackColor, true) + " ";

  // 4. The frame, under the picture.
  if (fFrame == TQZLFrame::pfRectangle) {
    const std::string rx =
        fRadio > 0
            ? " rx=\"" + SVGMeasure(TQZLUnits::unMM, TQZLExportSVG::svCurUnitNoMed, static_cast<float>(radius), Factor) +
                  "\" "
            : std::string();
    svg.push_back("<rect x=\"" + n(r.left) + "\" y=\"" + n(r.top) + "\" width=\"" + n(r.Width()) + "\" height=\"" +
                  n(r.Height()) + "\" " + rx + (fFill ? fill : std::string(" fill=\"none\" ")) + stroke);
    r.Shrink(pad + pen / 2);
  } else if (fFrame == TQZLFrame::pfCircle || fFrame == TQZLFrame::pfCropCircle) {
    const double rad = std::min(r.Width(), r.Height()) / 2;
    const double cx = r.CenterX(), cy = r.CenterY();
    const std::string head = "<circle cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" r=\"" + n(rad) + "\" ";
    if (fFill)
      svg.push_back(head + fill + stroke);
    else if (BasePenWidth() > 0)
      svg.push_back(head + "fill=\"none\" " + stroke);
    const double half = fFrame == TQZLFrame::pfCircle ? rad * std::sqrt(2.0) / 2 : rad;
    r = TBox{cx - half, cy - half, cx + half, cy + half};
    r.Shrink(pad + pen / 2);
  }
  // A padding that leaves the picture no room inside its frame (values are kept as read, however
  // large) draws the frame alone, as the painter does: SVG has no negative sizes.
  if (!(r.Width() > 0 && r.Height() > 0)) return;

  // 5. The crop circle.
  std::string clip;
  if (fFrame == TQZLFrame::pfCropCircle) {
    const std::string id = std::to_string(InID());
    defs.push_back("<clipPath id=\"circle" + id + "\">");
    defs.push_back(" <circle cx=\"" + n(r.CenterX()) + "\" cy=\"" + n(r.CenterY()) + "\" r=\"" + n(r.Width() / 2) +
                   "\" />");
    defs.push_back("</clipPath>");
    clip = " clip-path=\"url(#circle" + id + ")\"";
  }

  // 6. The aspect-ratio fit, of the picture as turned.
  const int turns = static_cast<int>(Ord(TPNDBaseItem::GetAngle())) & 3;
  if (fAspectRatio) {
    const double w = r.Width(), h = r.Height();
    const double iw = turns % 2 ? fImgHeight : fImgWidth, ih = turns % 2 ? fImgWidth : fImgHeight;
    if (iw / ih >= w / h) {
      const double a = w * ih / iw, d = h - a;
      if (fImgAlign == TQZLImgAlign::iaLeftTop) r.bottom -= d;
      else if (fImgAlign == TQZLImgAlign::iaCenter) { r.top += d / 2; r.bottom -= d / 2; }
      else r.top += d;
    } else {
      const double a = h * iw / ih, d = w - a;
      if (fImgAlign == TQZLImgAlign::iaLeftTop) r.right -= d;
      else if (fImgAlign == TQZLImgAlign::iaCenter) { r.left += d / 2; r.right -= d / 2; }
      else r.left += d;
    }
  }

  // 7. The picture: its bytes, or a reference to its file in the image folder.
  // Built in place: an embedded picture makes this line megabytes long, and each concatenation
  // of it would copy it again.
  std::string target;
  if (fEmbeded && !fArrayB.empty()) {
    // The type the bytes hold: a decoded embedded picture holds PNG bytes whatever its file was.
    const TQZLImgType held = TypeFromSignature(fArrayB);
    target.reserve(Base64EncodedSize(fArrayB.size()) + 32);
    target += "data:image/";
    target += TypeName(held != TQZLImgType::itNone ? held : fImageType);
    target += ";base64,";
    Base64EncodeAppend(target, BytesView(fArrayB));
  } else {
    target = XMLEscape(PathAsUriReference(ImagePath()));
  }
  std::string line = "<image" + GetAttrID(attrID);
  AppendSVGHref(line, target);
  // A picture whose proportions are not kept fills the rectangle, as painted; a kept one was
  // fitted above, so it needs no more.
  const char* stretch = fAspectRatio ? "" : kSVGStretchPicture;
  if (turns == 0) {
    line += " x=\"" + n(r.left) + "\" y=\"" + n(r.top) + "\" width=\"" + n(r.Width()) + "\" height=\"" +
            n(r.Height()) + "\"" + stretch + clip + filter + "/>";
    svg.push_back(std::move(line));
    return;
  }
  // A quarter-turned picture is turned about the centre of its rectangle, as the painter turns
  // it; the crop circle stays where it is, outside the turn.
  const double cx = r.CenterX(), cy = r.CenterY();
  const double w = turns % 2 ? r.Height() : r.Width(), h = turns % 2 ? r.Width() : r.Height();
  line += " x=\"" + n(cx - w / 2) + "\" y=\"" + n(cy - h / 2) + "\" width=\"" + n(w) + "\" height=\"" + n(h) +
          "\"" + stretch + " transform=\"rotate(" + std::to_string(-90 * turns) + " " + n(cx) + " " + n(cy) + ")\"" +
          filter + "/>";
  if (!clip.empty()) line = "<g" + clip + ">" + line + "</g>";
  svg.push_back(std::move(line));
}

}  // namespace pnd
