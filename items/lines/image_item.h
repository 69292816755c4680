// The picture item (item type itImage): a picture in the rectangle of its two corners, from a file
// copied into the document's image folder, from encoded bytes the item keeps itself ("embedded"),
// or at print time from the data binding. It adds a colour filter, a frame (rounded rectangle,
// circle, or a circle that crops the picture), a padding inside the frame, an aspect-ratio fit with
// an alignment, the item's quarter turn, and sixteen anchors for connectors. The model never
// decodes: the component's TPNDImage decodes the picture and records its pixel size here, which
// the SVG writer needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/item_2d.h"
#include "foundation/image_facet.h"

namespace pnd {

class TPNDBaseImage : public TPND2DItem,
                      public IQZLLink,
                      public IQZLWidthHeight,
                      public IQZLData,
                      public IQZLAngle,
                      public IQZLImageLook {
 public:
  // Build through TPNDBaseItem::Create. A new item asks the component to decode (fNeedRead).
  TPNDBaseImage(TPNDBaseLabel& aOwner, bool aPreview);
  TPNDBaseImage(TPNDBaseLabel& aOwner, bool aPreview, TPNDLayer* aLayer);

  // ---- Properties ----
  const std::string& GetFileName() const { return fFile; }
  // Copies the file aValue into the image folder unless a file of that name is there, then takes
  // its name (without folder) and its type from the extension, compared case-sensitively (".png",
  // ".gif", anything else JPEG), empties the bytes and asks for a new decode. An empty or the same
  // name does nothing; a failing copy raises and changes nothing.
  void SetFileName(const std::string& aValue);
  bool GetAspectRatio() const { return fAspectRatio; }
  void SetAspectRatio(bool aValue) { fAspectRatio = aValue; }
  bool GetEmbeded() const { return fEmbeded; }
  void SetEmbeded(bool aValue) { fEmbeded = aValue; }
  TQZLImgAlign GetImageAlign() const { return fImgAlign; }
  void SetImageAlign(TQZLImgAlign aValue) { fImgAlign = aValue; }
  TQZLImgType ImageType() const { return fImageType; }
  // "none", "jpeg", "png" or "gif".
  std::string ImageTypeName() const;
  // In document units. The padding is limited to a quarter of the height, the radius to the
  // height; both are stored even when unchanged, without undo.
  float GetPadding() const;
  void SetPadding(float aValue);
  float GetRadio() const;
  void SetRadio(float aValue);
  int32_t BasePadding() const { return fPadding; }
  int32_t BaseRadio() const { return fRadio; }

  // IQZLImageLook: a new frame or filter records an enumeration command (21, 22) first.
  TQZLFrame GetFrame() const override { return fFrame; }
  void SetFrame(TQZLFrame aValue) override;
  TQZLImgFilter GetFilter() const override { return fFilter; }
  void SetFilter(TQZLImgFilter aValue) override;

  // The picture as the component decoded it: pixel size (0 when not decoded or unreadable), the
  // size turned by the item's angle, and the encoded bytes.
  int32_t ImgWidth() const { return fImgWidth; }
  int32_t ImgHeight() const { return fImgHeight; }
  int32_t ImgAngWidth() const { return fImgAngWidth; }
  int32_t ImgAngHeight() const { return fImgAngHeight; }
  const std::vector<uint8_t>& Bytes() const { return fArrayB; }
  // The bytes := the whole content of aStream (for hosts).
  void LoadStream(const std::vector<uint8_t>& aStream);
  // The file the item names, in the image folder as every picture lookup resolves it; empty for
  // no name or one that no file can have.
  std::string ImagePath() const;
  // Whether the component is asked to decode again.
  bool NeedRead() const { return fNeedRead; }

  // IQZLWidthHeight.
  float GetHeight() const override { return TPND2DItem::GetHeight(); }
  float GetWidth() const override { return TPND2DItem::GetWidth(); }
  void SetHeight(float aValue) override { TPND2DItem::SetHeight(aValue); }
  void SetWidth(float aValue) override { TPND2DItem::SetWidth(aValue); }

  // IQZLAngle: the item base's angle.
  TQZLAngle GetAngle() const override { return TPNDBaseItem::GetAngle(); }
  void SetAngle(TQZLAngle aValue) override { TPNDBaseItem::SetAngle(aValue); }

  // IQZLData. The name markers are the picture's own: "6" a Base64 field (ftImg64), "[" a field
  // (ftField); a name containing the catalogue's "Unassign" text unbinds.
  TQZLFillType FillType() const override;
  std::string FillName() const override { return fField; }
  std::string SymFillName() const override { return {}; }
  std::string GetFormat() const override { return {}; }
  void SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) override;

  // IQZLLink: anchors 1 to 16 clockwise from the top-left corner of the bounds ((0, 0) for any
  // other), and the anchor within 1 mm of a point.
  TQZLBase LinkPoint(uint16_t aPos) const override;
  int32_t InternalID() const override { return InID(); }
  bool CheckLink(int64_t bx, int64_t by, TQZLink& aLink) const override;

  // ---- Item contract ----
  nlohmann::ordered_json WriteJson() const override;
  bool GetIsData() const override;
  // Enumerations out of range raise ERangeError, invalid Base64 in "Img" EConvertError.
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson) override;
  void WriteSVG(std::vector<std::string>& svg, std::vector<std::string>& defs, TQZLExportSVG ExportType,
                float Factor, bool attrID) const override;
  // What the picture shows on the label of the data's current record, decided here for print,
  // export and preview alike: the bound field's encoded picture (Record, its bytes; a Base64
  // field's text decoded), the item's own picture (Own: not bound, no data, or a NULL or empty
  // field), or a refusal (Refused, with the reason naming the field: it holds text, or text that
  // is not Base64). Whether Record's bytes are a picture a decoder reads is the component's check.
  struct TRecordPicture {
    enum class TSource : uint8_t { Own, Record, Refused };
    TSource source = TSource::Own;
    std::vector<uint8_t> bytes;
    std::string why;
  };
  TRecordPicture RecordPicture() const;
  // A print copy takes what RecordPicture gives the current record: the field's bytes, the
  // design item's own bytes (a NULL or empty field falls back to the item's own picture), or the
  // refusal, which the export raises.
  void FillData(bool aRecalc) override;
  void WriteData(TBinaryWriter& bW) const override;
  // Enumerations out of range raise ERangeError, a byte count below 0 or past the record
  // EReadError. A preview copy keeps no bytes of its own.
  void ReadData(int32_t aVersion, TBinaryReader& bR, TQZLReadType aReadType) override;
  TQZLBase CenterPoint() const override;
  void CheckProp(TQZLInpectorBaseTypes& aPropsBase, TQZLInpectorTypes& aProps) const override;
  void JsonInspector(TQZLInpectorBaseTypes aPropsBase, TQZLInpectorTypes aProps, nlohmann::ordered_json& jA) override;
  bool ApplyInspector(TInspectorEdit& aEdit) override;

 protected:
  // For the component: the decoded picture's pixel size (0 for none), turned by the item's angle.
  void SetDecodedSize(int32_t aWidth, int32_t aHeight);
  void StoreBytes(std::vector<uint8_t> aBytes) { fArrayB = std::move(aBytes); }
  void ClearNeedRead() { fNeedRead = false; }
  // Where a print copy's picture came from (FillData), and the refusal's reason.
  TRecordPicture::TSource ShownSource() const { return fShown; }
  const std::string& Refusal() const { return fRefusal; }

  std::string fFile;
  TQZLImgFilter fFilter = TQZLImgFilter::ifNone;
  bool fAspectRatio = true;
  bool fEmbeded = true;
  TQZLImgAlign fImgAlign = TQZLImgAlign::iaCenter;
  TQZLFrame fFrame = TQZLFrame::pfNone;
  std::string fField;
  TQZLFillType fFillType = TQZLFillType::ftNone;
  int32_t fImgWidth = 0, fImgHeight = 0;
  int32_t fImgAngWidth = 0, fImgAngHeight = 0;
  int32_t fRadio = 0;
  int32_t fPadding = 0;
  TQZLImgType fImageType = TQZLImgType::itNone;
  std::vector<uint8_t> fArrayB;
  TRecordPicture::TSource fShown = TRecordPicture::TSource::Own;
  std::string fRefusal;
};

}  // namespace pnd
