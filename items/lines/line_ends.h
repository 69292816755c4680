// The dash pattern and the two line-end markers that the arrow line, the polyline, the arc and the
// Bezier curve share: the fields, the IQZLStyle and IQZLSTerm accessors with their size rules and
// undo commands, and the pieces of the record, the JSON object and the SVG that carry them.
//
// A kind derives from its item base first and from TPNDLineEnds second, handing its own item to
// the constructor, and calls InitLineEnds in its constructor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/colors.h"
#include "foundation/enums.h"
#include "foundation/interfaces.h"

namespace pnd {

class TBinaryReader;
class TBinaryWriter;
class TPNDBaseItem;

class TPNDLineEnds : public IQZLStyle, public IQZLSTerm {
 public:
  TPNDLineEnds(const TPNDLineEnds&) = delete;
  TPNDLineEnds& operator=(const TPNDLineEnds&) = delete;

  // Marker sizes stay within 0.5 .. 50 mm when set.
  static constexpr int32_t kMinTermSize = 500;
  static constexpr int32_t kMaxTermSize = 50000;
  static int32_t ClampTermSize(int64_t aValue);

  // ---- IQZLStyle ----
  TQZLineType GetLineType() const override { return fLineType; }
  // A different value records an enumeration command (index 0).
  void SetLineType(TQZLineType aValue) override;

  // ---- IQZLSTerm; sizes in millimetres unless Base ----
  TQZLTermType GetFromType() const override { return fFromType; }
  TQZLTermType GetToType() const override { return fToType; }
  // A different value records an enumeration command (indexes 1 and 2).
  void SetFromType(TQZLTermType aValue) override;
  void SetToType(TQZLTermType aValue) override;
  TAlphaColor GetFromColor() const override { return fFromColor; }
  TAlphaColor GetToColor() const override { return fToColor; }
  // A different value records a colour command (indexes 6 and 7).
  void SetFromColor(TAlphaColor aValue) override;
  void SetToColor(TAlphaColor aValue) override;
  float GetSizeFrom() const override;
  float GetSizeTo() const override;
  int32_t BaseSizeFrom() const override { return fSizeFrom; }
  int32_t BaseSizeTo() const override { return fSizeTo; }
  // Clamped to 0.5 .. 50 mm; a different value (compared before the clamp) records a base-value
  // command (indexes 3 and 4).
  void SetSizeFrom(float aValue) override;
  void SetSizeTo(float aValue) override;
  // Clamped to 500 .. 50000 base points; records a command on every call.
  void SetBaseSizeFrom(int32_t aValue) override;
  void SetBaseSizeTo(int32_t aValue) override;

 protected:
  explicit TPNDLineEnds(TPNDBaseItem& aItem) : fEndsItem(aItem) {}
  ~TPNDLineEnds() = default;

  // The marker colours of the document settings, then both sizes through the setters, so that a
  // new item records its two size commands while undo is on.
  void InitLineEnds();
  // Runs after a setter changed a value; the arrow line asks for a repaint.
  virtual void LineEndsChanged() {}

  // Record pieces: the two kinds as Int16 each; the two colours and the two sizes. Stored values
  // go straight into the fields; a kind outside its enumeration raises ERangeError.
  void WriteEndTypes(TBinaryWriter& bW) const;
  void ReadEndTypes(TBinaryReader& bR);
  void WriteEndLooks(TBinaryWriter& bW) const;
  void ReadEndLooks(TBinaryReader& bR);
  // The line type as Int32, then both of the above (the polyline's and the curve's order).
  void WriteStyleAndEnds(TBinaryWriter& bW) const;
  void ReadStyleAndEnds(TBinaryReader& bR);
  // "FromType", "SizeFrom", "FromColor", "ToType", "SizeTo", "ToColor"; the sizes are read
  // through their setters.
  void WriteEndsJson(nlohmann::ordered_json& j) const;
  void ReadEndsJson(const nlohmann::ordered_json& j);
  // "LineType", then the six members above.
  void WriteStyleAndEndsJson(nlohmann::ordered_json& j) const;
  void ReadStyleAndEndsJson(const nlohmann::ordered_json& j);
  // The markers that are set, each as one SVG entry. Without aUseDirection each marker points
  // away from its reference point; with it aFromRefX and aToRefX are directions in radians.
  void AppendSVGMarkers(std::vector<std::string>& svg, TQZLExportSVG ExportType, float Factor, float aFromX,
                        float aFromY, float aFromRefX, float aFromRefY, float aToX, float aToY, float aToRefX,
                        float aToRefY, bool aUseDirection) const;

  TQZLTermType fFromType = TQZLTermType::ttNone;
  TQZLTermType fToType = TQZLTermType::ttNone;
  TQZLineType fLineType = TQZLineType::iiSolid;
  TAlphaColor fFromColor = 0;
  TAlphaColor fToColor = 0;
  int32_t fSizeFrom = 0;
  int32_t fSizeTo = 0;

 private:
  TPNDBaseItem& fEndsItem;
};

}  // namespace pnd
