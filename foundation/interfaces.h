// Capability interfaces: the facets that items of different kinds share. The document, its undo
// commands, the property inspector, the factory and the painters ask an item for a facet
// (`Supports<IQZLBack>(item)`) instead of testing its class.
//
// Interfaces are abstract classes without data. A pointer to one never owns: the document owns
// and frees its items, and asking for a facet never creates anything. Lengths are Single values
// in the document's display unit unless an operation's name says Base (base points).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/colors.h"
#include "foundation/enum_set.h"
#include "foundation/enums.h"
#include "foundation/points.h"
#include "foundation/records.h"

namespace pnd {

class TPNDBaseDraw;

// Root of the engine's objects that fire events; event handlers receive the sender as one.
class TObject {
 public:
  virtual ~TObject() = default;
};

// The font style set of a painted text.
enum class TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
PND_ENUM_COUNT(TFontStyle, 4);
using TFontStyles = TSet<TFontStyle>;

// A list of texts filled by a host (font names, value-list entries).
using TStrings = std::vector<std::string>;

// Events. Sender is the document or component that fires them.
using TQZLInfoMsgEvent = std::function<void(TObject* Sender, const std::string& Action, const std::string& State)>;
using TQZLGetFontListEvent = std::function<void(TObject* Sender, TStrings& List)>;
using TQZLReadSymEvent = std::function<void(TObject* Sender, const std::string& aFile, bool& aRead)>;
using TQZLUndoRedoEvent = std::function<void(TObject* Sender, bool emptyUndo, bool emptyRedo)>;
using TQZLGetListValues =
    std::function<void(TObject* Sender, const std::string& aName, TStrings& ListValues, bool& aFill)>;
using TQZLGMLCoordinateTransformEvent = std::function<void(TObject* Sender, int32_t EPSG, double X, double Y,
                                                           double& Latitude, double& Longitude, bool& Handled)>;

// Every item.
class IQZLStroke {
 public:
  virtual float GetPenWidth() const = 0;
  virtual TAlphaColor GetColor() const = 0;
  virtual void SetColor(TAlphaColor Value) = 0;
  virtual void SetPenWidth(float Value) = 0;
 protected:
  ~IQZLStroke() = default;
};

// Items drawn with a dash pattern.
class IQZLStyle {
 public:
  virtual TQZLineType GetLineType() const = 0;
  virtual void SetLineType(TQZLineType Value) = 0;
 protected:
  ~IQZLStyle() = default;
};

// The two line ends; From is the start, To the end.
class IQZLSTerm {
 public:
  virtual float GetSizeFrom() const = 0;
  virtual float GetSizeTo() const = 0;
  virtual TAlphaColor GetFromColor() const = 0;
  virtual TAlphaColor GetToColor() const = 0;
  virtual TQZLTermType GetFromType() const = 0;
  virtual TQZLTermType GetToType() const = 0;
  virtual int32_t BaseSizeFrom() const = 0;
  virtual int32_t BaseSizeTo() const = 0;
  virtual void SetFromType(TQZLTermType Value) = 0;
  virtual void SetToType(TQZLTermType Value) = 0;
  virtual void SetFromColor(TAlphaColor Value) = 0;
  virtual void SetToColor(TAlphaColor Value) = 0;
  virtual void SetSizeFrom(float Value) = 0;
  virtual void SetSizeTo(float Value) = 0;
  virtual void SetBaseSizeFrom(int32_t aValue) = 0;
  virtual void SetBaseSizeTo(int32_t aValue) = 0;
 protected:
  ~IQZLSTerm() = default;
};

class IQZLFont {
 public:
  // Line spacing (paragraphs, flow boxes); a text answers its horizontal scale; others 1.0.
  virtual float GetInterline() const = 0;
  virtual std::string GetFontName() const = 0;
  virtual float GetFontHeight() const = 0;
  virtual bool GetBold() const = 0;
  virtual bool GetItalic() const = 0;
  virtual bool GetUnderline() const = 0;
  virtual TAlphaColor GetFontColor() const = 0;
  virtual void SetFontName(const std::string& Value) = 0;
  virtual void SetFontColor(TAlphaColor Value) = 0;
  virtual void SetFontHeight(float Value) = 0;  // no undo step on any kind; UpdateProp's edit is one
  virtual void SetInterline(float Value) = 0;
  virtual void SetBold(bool Value) = 0;
  virtual void SetItalic(bool Value) = 0;
  virtual void SetUnderline(bool Value) = 0;
  virtual void SetStrikeout(bool Value) = 0;
 protected:
  ~IQZLFont() = default;
};

// What the drawing layer reads to paint a text.
class IQZLText {
 public:
  // Always empty: the styles come from IsBold to IsStrikeOut.
  virtual TFontStyles Style() const = 0;
  virtual std::string FName() const = 0;
  virtual bool IsBold() const = 0;
  virtual bool IsItalic() const = 0;
  virtual bool IsUnderline() const = 0;
  virtual bool IsStrikeOut() const = 0;
  virtual float GetHeight() const = 0;
  virtual float GetScaleX() const = 0;
  virtual std::string GetText() const = 0;
  // The item's first point in device pixels.
  virtual TQZLSPoint Position(const TPNDBaseDraw& drw) const = 0;
  // The item's colour (the stroke colour), not its font colour.
  virtual TAlphaColor FAColor() const = 0;
  virtual void SetText(const std::string& Value) = 0;
 protected:
  ~IQZLText() = default;
};

// A single text carried by a non-text item.
class IQZLSText {
 public:
  virtual std::string GetText() const = 0;
  virtual void SetText(const std::string& Value) = 0;
 protected:
  ~IQZLSText() = default;
};

class IQZLAlign {
 public:
  virtual TQZLHorzAlign GetHorzAlign() const = 0;
  virtual TQZLVertAlign GetVertAlign() const = 0;
  virtual void SetHorzAlign(TQZLHorzAlign Value) = 0;
  virtual void SetVertAlign(TQZLVertAlign Value) = 0;
 protected:
  ~IQZLAlign() = default;
};

// X is the horizontal, Y the vertical inner distance.
class IQZLPadding {
 public:
  virtual float GetPaddingX() const = 0;
  virtual float GetPaddingY() const = 0;
  virtual void SetPaddingX(float Value) = 0;
  virtual void SetPaddingY(float Value) = 0;
 protected:
  ~IQZLPadding() = default;
};

// A radius: of circles, sectors and gauges, or the corner radius of boxes.
class IQZLRadio {
 public:
  virtual float GetRadio() const = 0;
  virtual int32_t GetBaseRadio() const = 0;
  virtual void SetBaseRadio(int32_t Value) = 0;
  virtual void SetRadio(float Value) = 0;
 protected:
  ~IQZLRadio() = default;
};

// The base-point centre is (X1 + (X2 - X1) div 2, Y1 + (Y2 - Y1) div 2) of the first two points.
class IQZLCenter {
 public:
  virtual float GetCenterX() const = 0;
  virtual float GetCenterY() const = 0;
  virtual int64_t GetBaseCenterX() const = 0;
  virtual int64_t GetBaseCenterY() const = 0;
  virtual void SetCenterX(float Value) = 0;
  virtual void SetCenterY(float Value) = 0;
 protected:
  ~IQZLCenter() = default;
};

class IQZLBack {
 public:
  virtual TAlphaColor GetBackColor() const = 0;
  virtual bool GetFilled() const = 0;
  virtual void SetFilled(bool Value) = 0;
  virtual void SetBackColor(TAlphaColor Value) = 0;
 protected:
  ~IQZLBack() = default;
};

// The colour of a chart's value (a gauge's liquid), restored by colour commands of index 5.
class IQZLValueColor {
 public:
  virtual TAlphaColor GetValueColor() const = 0;
  virtual void SetValueColor(TAlphaColor Value) = 0;
 protected:
  ~IQZLValueColor() = default;
};

class IQZLWidthHeight {
 public:
  virtual float GetHeight() const = 0;
  virtual float GetWidth() const = 0;
  virtual void SetHeight(float Value) = 0;
  virtual void SetWidth(float Value) = 0;
 protected:
  ~IQZLWidthHeight() = default;
};

class IQZLSize {
 public:
  virtual float GetHeight() const = 0;
  virtual float GetWidth() const = 0;
  // |X2 - X1| and |Y2 - Y1| of the first two points.
  virtual int64_t BaseWidth() const = 0;
  virtual int64_t BaseHeight() const = 0;
  virtual void SetHeight(float Value) = 0;
  virtual void SetWidth(float Value) = 0;
  // Y2 := Y1 + Value; an unchanged value does nothing, otherwise a position undo step first.
  virtual void SetBaseHeight(int64_t Value) = 0;
  virtual void SetBaseWidth(int64_t Value) = 0;
 protected:
  ~IQZLSize() = default;
};

class IQZLAngle {
 public:
  virtual TQZLAngle GetAngle() const = 0;
  virtual void SetAngle(TQZLAngle Value) = 0;
 protected:
  ~IQZLAngle() = default;
};

// Data binding.
class IQZLData {
 public:
  virtual TQZLFillType FillType() const = 0;
  virtual std::string FillName() const = 0;
  // FillName with the one-character marker of its source.
  virtual std::string SymFillName() const = 0;
  virtual std::string GetFormat() const = 0;
  virtual void SetData(TQZLFillType aType, const std::string& aName, const std::string& aFormat) = 0;
 protected:
  ~IQZLData() = default;
};

// A target of connectors.
class IQZLLink {
 public:
  // The base-point position of connection point aPos.
  virtual TQZLBase LinkPoint(uint16_t aPos) const = 0;
  // Writes the position of aPos into aResult only when the item has that anchor; otherwise
  // aResult keeps what it held and the answer is false.
  virtual bool LinkPointInto(uint16_t aPos, TQZLBase& aResult) const {
    aResult = LinkPoint(aPos);
    return true;
  }
  virtual int32_t InternalID() const = 0;
  // Whether (bx, by) hits one of the item's connection points; aLink is filled for the hit.
  virtual bool CheckLink(int64_t bx, int64_t by, TQZLink& aLink) const = 0;
 protected:
  ~IQZLLink() = default;
};

// The two line-end markers of a connector: their kinds and fill colours.
class IQZLLinkTerm {
 public:
  virtual TQZLTermType GetFromType() const = 0;
  virtual TQZLTermType GetToType() const = 0;
  virtual TAlphaColor GetFromColor() const = 0;
  virtual TAlphaColor GetToColor() const = 0;
  virtual void SetFromType(TQZLTermType Value) = 0;
  virtual void SetToType(TQZLTermType Value) = 0;
  virtual void SetFromColor(TAlphaColor Value) = 0;
  virtual void SetToColor(TAlphaColor Value) = 0;
 protected:
  ~IQZLLinkTerm() = default;
};

// What a one-dimensional barcode painter reads. Codes are 8-bit (Windows-1252) byte strings.
class IQZLBarcode {
 public:
  virtual float GetBarWidth() const = 0;
  virtual float GetBarHeight() const = 0;
  virtual float GetPaddingX() const = 0;
  virtual float GetPaddingY() const = 0;
  virtual float GetBarWidthFactor() const = 0;
  virtual TQZLHorzAlign GetHorzAlign() const = 0;
  virtual TQZLAngle GetAngle() const = 0;
  virtual float GetFontHeight() const = 0;
  virtual bool GetShowNumber() const = 0;
  virtual TQZLBarType GetCodeType() const = 0;
  virtual std::string GetCCode() const = 0;
  virtual std::string GetDrCode() const = 0;
  virtual std::string GetBarCode() const = 0;
  virtual std::string GetFontName() const = 0;
  // A length in the display unit as device pixels (whole pixels for printing).
  virtual float GetDrawValue(float aValue, int32_t dpi) const = 0;
  virtual int32_t GetPrintValue(float aValue, int32_t dpi) const = 0;
 protected:
  ~IQZLBarcode() = default;
};

// Bar and module sizes; two-dimensional codes answer their Ratio as the width factor.
class IQZLBar1D2D {
 public:
  virtual float GetBarWidth() const = 0;
  virtual float GetBarHeight() const = 0;
  virtual float GetBarWidthFactor() const = 0;
  virtual void SetBarWidthFactor(float Value) = 0;
  virtual void SetBarHeight(float Value) = 0;
  virtual void SetBarWidth(float Value) = 0;
 protected:
  ~IQZLBar1D2D() = default;
};

// A view attached to a document.
class IQZObserver {
 public:
  // 0 an editor, 1 a property panel, 2 a view.
  virtual uint8_t ObserverKind() const = 0;
  virtual void DocChanged(uint8_t aKind, const TQZChangeValue& aValue) = 0;
 protected:
  ~IQZObserver() = default;
};

// Asks an object for a facet: its implementation, or nullptr. Never owns, never creates.
template <typename I, typename T>
I* Supports(T* object) {
  return dynamic_cast<I*>(object);
}
template <typename I, typename T>
const I* Supports(const T* object) {
  return dynamic_cast<const I*>(object);
}

}  // namespace pnd
