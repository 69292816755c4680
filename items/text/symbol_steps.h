// The steps a symbol definition replays: style steps change the running pen and font state, shape
// steps draw with it, path steps open and close a path that joins lines, polylines, arcs and
// Bezier curves. Coordinates are base points of the symbol's own drawing space; point access is in
// the owning definition's unit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/colors.h"
#include "foundation/enums.h"

namespace pnd {

// The header handles these types by pointer or reference alone, so forward declarations are
// enough; a member held by value or an inline call into one of them would need its full header
// here.
class TBinaryReader;
class TBinaryWriter;
class TPNDBaseDraw;
class TPNDBaseLibSymbol;

// A point of a polyline or Bezier curve, base points.
struct TQZLSymPoint {
  // The point is 32-bit, unlike the int64_t coordinates of lines, circles, rectangles and arcs, so
  // a value moved from one of those shapes into a point list has to fit int32_t.
  int32_t X = 0;
  int32_t Y = 0;
};

// Base class of the steps. It holds the step's kind and the definition it belongs to, gives
// geometry access that does nothing by default, and leaves reading and writing of the fields to
// the derived class. Code that walks a definition works with references to this class and reaches
// the concrete one through SymType.
class TPNDBaseSym {
 public:
  // Point counts of polylines and curves are Int16 in records.
  static constexpr int kMaxPoints = 32767;

  // The owner arrives as a reference and is kept as a pointer, so it is never null, but the step
  // does not own it. The definition has to outlive its steps, since the reference that Owner
  // returns points into it.
  TPNDBaseSym(const TPNDBaseLibSymbol& aOwner, TQZLSymEle aType) : fType(aType), fOwner(&aOwner) {}
  // Virtual because NewSymStep hands steps out as std::unique_ptr to this base; deleting through
  // it has to reach the strings and vectors of the derived classes.
  virtual ~TPNDBaseSym() = default;
  // A step is tied to one owner and one kind for its lifetime, and copying through the base would
  // slice off the derived fields. To duplicate a step, create a new one for the target owner and
  // transfer the fields.
  TPNDBaseSym(const TPNDBaseSym&) = delete;
  TPNDBaseSym& operator=(const TPNDBaseSym&) = delete;

  // The kind is set by the constructor and has no setter. VisitSymShape casts on its word alone,
  // so a class must pass the kind that belongs to it.
  TQZLSymEle SymType() const { return fType; }
  const TPNDBaseLibSymbol& Owner() const { return *fOwner; }

  // Values in the owner's unit; see each class for what an Index addresses.
  virtual float GetPointX(int) const { return 0; }
  // The defaults make point access harmless on steps without geometry: a read gives 0 and a write
  // is dropped without an error. A caller can therefore loop over mixed steps, but cannot tell
  // from the result whether the index meant anything.
  virtual void SetPointX(int, float) {}
  virtual float GetPointY(int) const { return 0; }
  virtual void SetPointY(int, float) {}
  // Device pixels and paper millimetres of the value that aPos chooses.
  virtual float DrawX(int, const TPNDBaseDraw&) const { return 0; }
  virtual int32_t PrintX(int, const TPNDBaseDraw&) const { return 0; }
  virtual float DrawY(int, const TPNDBaseDraw&) const { return 0; }
  virtual int32_t PrintY(int, const TPNDBaseDraw&) const { return 0; }
  // Ellipses, arcs and texts do not override the millimetre pair, so it gives 0 for them. Code
  // that needs their position in millimetres has to convert the raw fields itself, as the SVG
  // replay does.
  virtual float PointMMX(int, const TPNDBaseDraw&) const { return 0; }
  virtual float PointMMY(int, const TPNDBaseDraw&) const { return 0; }
  // Appends the element's keys after "Type" (which the caller wrote).
  virtual void WriteJson(nlohmann::ordered_json& jo) const = 0;
  // The step's code as Int32, then its fields.
  void Write(TBinaryWriter& bW) const;
  // Fills a step that already exists, and the kind of an existing step is fixed. The kind code
  // that Write puts in front must therefore have been consumed before this call, to know which
  // class to create.
  virtual void ReadData(TBinaryReader& bR) = 0;
  // False when a required member is missing, of the wrong kind or out of range.
  virtual bool ReadJsonFields(const nlohmann::ordered_json& aJson) = 0;

 protected:
  // Protected so that records are written through Write, which puts the kind code first. An
  // override has to write its fields in the order and widths in which its ReadData takes them
  // back.
  virtual void WriteData(TBinaryWriter& bW) const = 0;
  // The owner's conversions of one base-point value.
  float ToUnit(int64_t v) const;
  // Values in the owner's unit are float, which carries about seven significant digits, while base
  // points are 64-bit integers. A large coordinate that is read with GetPointX and set again need
  // not come back as the same base point.
  int64_t FromUnit(float v) const;
  float DevX(int64_t v, const TPNDBaseDraw& dw) const;
  float DevY(int64_t v, const TPNDBaseDraw& dw) const;
  int32_t PrnX(int64_t v, const TPNDBaseDraw& dw) const;
  int32_t PrnY(int64_t v, const TPNDBaseDraw& dw) const;
  float MM(int64_t v, const TPNDBaseDraw& dw) const;

 private:
  TQZLSymEle fType;
  // Not owned and never deleted here.
  const TPNDBaseLibSymbol* fOwner;
};

// ---- Style steps ----------------------------------------------------------------------------

class TPNDSymPenWidth : public TPNDBaseSym {
 public:
  explicit TPNDSymPenWidth(const TPNDBaseLibSymbol& o) : TPNDBaseSym(o, TQZLSymEle::syPenW) {}
  float PenWidth() const;  // mm
  void SetPenWidth(float aMM);
  // This is the stored integer, not millimetres; PenWidth and SetPenWidth are the millimetre view
  // of it. As the field is public, code that assigns it directly goes past SetPenWidth and must
  // supply the stored form.
  int32_t fPenWidth = 100;
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
};

// The Boolean style and path steps: Fill, RoundCap, ScalePen, Bold, Italic, Underline and Path.
class TPNDSymFlag : public TPNDBaseSym {
 public:
  // The seven kinds share this one storage and serialisation; aType tells them apart and aDefault
  // is the value a newly created step has before anything is read into it. The derived classes add
  // just a constructor and a named getter.
  TPNDSymFlag(const TPNDBaseLibSymbol& o, TQZLSymEle aType, bool aDefault)
      : TPNDBaseSym(o, aType), fValue(aDefault) {}
  bool Value() const { return fValue; }
  void SetValue(bool aValue) { fValue = aValue; }
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
 private:
  bool fValue;
};

class TPNDSymFill : public TPNDSymFlag {
 public:
  // A new fill step switches filling on, so a step meant to switch it off needs SetValue(false).
  // Bold, italic and underline steps start as true in the same way, whereas round cap, scale pen
  // and path steps start as false.
  explicit TPNDSymFill(const TPNDBaseLibSymbol& o) : TPNDSymFlag(o, TQZLSymEle::syFill, true) {}
  bool Fill() const { return Value(); }
};
class TPNDSymRoundCap : public TPNDSymFlag {
 public:
  explicit TPNDSymRoundCap(const TPNDBaseLibSymbol& o) : TPNDSymFlag(o, TQZLSymEle::syRoundCap, false) {}
  bool Round() const { return Value(); }
};
class TPNDSymScalePen : public TPNDSymFlag {
 public:
  explicit TPNDSymScalePen(const TPNDBaseLibSymbol& o) : TPNDSymFlag(o, TQZLSymEle::syScalePen, false) {}
  bool ScalePen() const { return Value(); }
};
class TPNDSymBold : public TPNDSymFlag {
 public:
  explicit TPNDSymBold(const TPNDBaseLibSymbol& o) : TPNDSymFlag(o, TQZLSymEle::syFontBold, true) {}
  bool Bold() const { return Value(); }
};
class TPNDSymItalic : public TPNDSymFlag {
 public:
  explicit TPNDSymItalic(const TPNDBaseLibSymbol& o) : TPNDSymFlag(o, TQZLSymEle::syFontItalic, true) {}
  bool Italic() const { return Value(); }
};
class TPNDSymUnderline : public TPNDSymFlag {
 public:
  explicit TPNDSymUnderline(const TPNDBaseLibSymbol& o) : TPNDSymFlag(o, TQZLSymEle::syFontUnderline, true) {}
  bool Underline() const { return Value(); }
};
class TPNDSymPath : public TPNDSymFlag {
 public:
  // True opens a path and false closes it. The default is false, so a newly created path step is a
  // closing one until SetValue(true) is called; a path thus takes two steps, with the joined
  // shapes between them.
  explicit TPNDSymPath(const TPNDBaseLibSymbol& o) : TPNDSymFlag(o, TQZLSymEle::syPath, false) {}
  bool Open() const { return Value(); }
};

// ForeColor, FillColor and FontColor.
class TPNDSymColor : public TPNDBaseSym {
 public:
  // As with the flags, one class stores and serialises the three colour kinds, and the derived
  // constructors supply the kind and the starting colour.
  TPNDSymColor(const TPNDBaseLibSymbol& o, TQZLSymEle aType, TAlphaColor aDefault)
      : TPNDBaseSym(o, aType), fColor(aDefault) {}
  TAlphaColor Color() const { return fColor; }
  void SetColor(TAlphaColor aValue) { fColor = aValue; }
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
 private:
  TAlphaColor fColor;
};
class TPNDSymFColor : public TPNDSymColor {
 public:
  explicit TPNDSymFColor(const TPNDBaseLibSymbol& o) : TPNDSymColor(o, TQZLSymEle::syFColor, 0xFF000000) {}
};
class TPNDSymBColor : public TPNDSymColor {
 public:
  // The fill colour starts from a different value than the line and font colours, which share
  // theirs, so that a default fill can be told from its outline.
  explicit TPNDSymBColor(const TPNDBaseLibSymbol& o) : TPNDSymColor(o, TQZLSymEle::syBColor, 0xFFFFFFFF) {}
};
class TPNDSymFontColor : public TPNDSymColor {
 public:
  explicit TPNDSymFontColor(const TPNDBaseLibSymbol& o) : TPNDSymColor(o, TQZLSymEle::syFontColor, 0xFF000000) {}
};

class TPNDSymLineType : public TPNDBaseSym {
 public:
  explicit TPNDSymLineType(const TPNDBaseLibSymbol& o) : TPNDBaseSym(o, TQZLSymEle::syLineType) {}
  TQZLineType LineType() const { return fLineType; }
  // Raises ERangeError outside the enumeration.
  void SetLineType(TQZLineType aValue);
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
 private:
  // Private, so other classes can change it only through SetLineType and its range check.
  TQZLineType fLineType = TQZLineType::iiSolid;
};

class TPNDSymFontHeight : public TPNDBaseSym {
 public:
  explicit TPNDSymFontHeight(const TPNDBaseLibSymbol& o) : TPNDBaseSym(o, TQZLSymEle::syFontHeight) {}
  float FontHeight() const;  // mm
  void SetFontHeight(float aMM);
  // Stored integer behind FontHeight and SetFontHeight, which speak millimetres. It is public like
  // fPenWidth, so a direct assignment skips the conversion.
  int32_t fFontHeight = 1000;
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
};

class TPNDSymFontName : public TPNDBaseSym {
 public:
  explicit TPNDSymFontName(const TPNDBaseLibSymbol& o) : TPNDBaseSym(o, TQZLSymEle::syFontName) {}
  const std::string& Name() const { return fName; }
  // Takes the string by value and moves it into place, so a caller that passes a temporary or a
  // moved string pays for no copy. An empty name is accepted as it is.
  void SetName(std::string aValue) { fName = std::move(aValue); }
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
 private:
  // A font name step has a usable name from the start, before SetName or a read replaces it.
  std::string fName = "Arial";
};

class TPNDSymFontScale : public TPNDBaseSym {
 public:
  explicit TPNDSymFontScale(const TPNDBaseLibSymbol& o) : TPNDBaseSym(o, TQZLSymEle::syFontScale) {}
  float Scale() const { return fScale; }
  // 2 or more is kept as 2, 0.4 or less as 0.4.
  void SetScale(float aValue);
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
 private:
  // SetScale keeps this within 0.4 to 2: a request for 3 is stored as 2, and one for 0.1 as 0.4.
  // The value 1 leaves the text at its normal width.
  float fScale = 1.0f;
};

// ---- Shape steps ----------------------------------------------------------------------------

class TPNDSymLine : public TPNDBaseSym {
 public:
  explicit TPNDSymLine(const TPNDBaseLibSymbol& o) : TPNDBaseSym(o, TQZLSymEle::syLine) {}
  // Two end points in base points. They are public and depend on nothing else, so they may be
  // assigned directly and in any order.
  int64_t fX1 = 0, fX2 = 0, fY1 = 0, fY2 = 0;
  float GetPointX(int Index) const override;
  void SetPointX(int Index, float aValue) override;
  float GetPointY(int Index) const override;
  void SetPointY(int Index, float aValue) override;
  float DrawX(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintX(int aPos, const TPNDBaseDraw& dw) const override;
  float DrawY(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintY(int aPos, const TPNDBaseDraw& dw) const override;
  float PointMMX(int aPos, const TPNDBaseDraw& dw) const override;
  float PointMMY(int aPos, const TPNDBaseDraw& dw) const override;
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
 private:
  // Position 2 is the second end; any other position, 0 and negatives included, falls back to the
  // first end instead of failing.
  int64_t X(int aPos) const { return aPos == 2 ? fX2 : fX1; }
  int64_t Y(int aPos) const { return aPos == 2 ? fY2 : fY1; }
};

// Circles and sectors: a centre and a radius.
class TPNDSymRound : public TPNDBaseSym {
 public:
  using TPNDBaseSym::TPNDBaseSym;
  // Centre and radius share the point interface: positions address the centre, except 3, which
  // addresses the radius. Circles and sectors add only their own serialisation and, for sectors,
  // the angles.
  int64_t fX1 = 0, fY1 = 0, fR = 0;
  float GetPointX(int Index) const override;
  void SetPointX(int Index, float aValue) override;
  float GetPointY(int Index) const override;
  void SetPointY(int Index, float aValue) override;
  float DrawX(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintX(int aPos, const TPNDBaseDraw& dw) const override;
  float DrawY(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintY(int aPos, const TPNDBaseDraw& dw) const override;
  float PointMMX(int aPos, const TPNDBaseDraw& dw) const override;
  float PointMMY(int aPos, const TPNDBaseDraw& dw) const override;
 protected:
  // Position 3 gives the radius on either axis, so the radius goes through the same unit, pixel
  // and millimetre conversions as a coordinate. Position 2 has no meaning of its own and gives the
  // centre.
  int64_t X(int aPos) const { return aPos == 3 ? fR : fX1; }
  int64_t Y(int aPos) const { return aPos == 3 ? fR : fY1; }
};

class TPNDSymCircle : public TPNDSymRound {
 public:
  explicit TPNDSymCircle(const TPNDBaseLibSymbol& o) : TPNDSymRound(o, TQZLSymEle::syCircle) {}
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
};

// A pie slice: the centre and radius of TPNDSymRound plus a start angle and a sweep in degrees.
// The two setters limit each other, so the order in which they are called can change the result.
class TPNDSymSector : public TPNDSymRound {
 public:
  explicit TPNDSymSector(const TPNDBaseLibSymbol& o) : TPNDSymRound(o, TQZLSymEle::sySector) {}
  float Start() const { return fStart; }
  float Sweep() const { return fSweep; }
  // Start: outside -359..359 kept as 359; then the sweep shrinks so that |Start| + Sweep <= 360.
  void SetStart(float aValue);
  // Sweep: negative kept as 0; past 360 - |Start| kept as that.
  void SetSweep(float aValue);
  // Both as given (records and JSON keep what was stored).
  void SetAngles(float aStart, float aSweep) { fStart = aStart; fSweep = aSweep; }
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
 private:
  // The default is a full turn from 0. Example of the setters' limit: SetStart(90) on a new sector
  // cuts the sweep from 360 to 270, and a later SetStart(0) does not widen it again, because
  // SetStart only shrinks; SetSweep has to follow it. Values stored through SetAngles skip these
  // limits, so readers cannot take them for granted.
  float fStart = 0;
  float fSweep = 360;
};

class TPNDSymEllipse : public TPNDBaseSym {
 public:
  explicit TPNDSymEllipse(const TPNDBaseLibSymbol& o) : TPNDBaseSym(o, TQZLSymEle::syEllipse) {}
  // Centre and the two half axes in base points. The SVG replay reads these fields directly, as
  // this class has no millimetre accessors of its own.
  int64_t fX1 = 0, fY1 = 0, fRX = 0, fRY = 0;
  float GetPointX(int Index) const override;
  void SetPointX(int Index, float aValue) override;
  float GetPointY(int Index) const override;
  void SetPointY(int Index, float aValue) override;
  float DrawX(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintX(int aPos, const TPNDBaseDraw& dw) const override;
  float DrawY(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintY(int aPos, const TPNDBaseDraw& dw) const override;
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
 private:
  // Unlike the circle, position 3 differs by axis: X gives the horizontal half axis and Y the
  // vertical one. Other positions give the centre.
  int64_t X(int aPos) const { return aPos == 3 ? fRX : fX1; }
  int64_t Y(int aPos) const { return aPos == 3 ? fRY : fY1; }
};

class TPNDSymRect : public TPNDBaseSym {
 public:
  explicit TPNDSymRect(const TPNDBaseLibSymbol& o) : TPNDBaseSym(o, TQZLSymEle::syRectangle) {}
  // Two opposite corners and a corner radius, where 0 means square corners. Width and height are
  // not stored; users take them as second corner minus first, so moving the first corner alone
  // also resizes the rectangle.
  int64_t fX1 = 0, fX2 = 0, fY1 = 0, fY2 = 0, fRadio = 0;
  float GetPointX(int Index) const override;
  void SetPointX(int Index, float aValue) override;
  float GetPointY(int Index) const override;
  void SetPointY(int Index, float aValue) override;
  float DrawX(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintX(int aPos, const TPNDBaseDraw& dw) const override;
  float DrawY(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintY(int aPos, const TPNDBaseDraw& dw) const override;
  float PointMMX(int aPos, const TPNDBaseDraw& dw) const override;
  float PointMMY(int aPos, const TPNDBaseDraw& dw) const override;
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
 private:
  // Position 2 is the second corner and 3 the corner radius, the same on both axes; anything else
  // gives the first corner.
  int64_t X(int aPos) const { return aPos == 2 ? fX2 : aPos == 3 ? fRadio : fX1; }
  int64_t Y(int aPos) const { return aPos == 2 ? fY2 : aPos == 3 ? fRadio : fY1; }
};

// Polylines and Bezier curves: a flag and a list of 32-bit points.
class TPNDSymPoints : public TPNDBaseSym {
 public:
  using TPNDBaseSym::TPNDBaseSym;
  // The vector counts from 0 but point positions count from 1, so position i is element i - 1. The
  // vector is public, and code that fills it without SetNumPoints has to stay within kMaxPoints
  // itself, because the count goes into records as Int16.
  std::vector<TQZLSymPoint> fPoints;
  int NumPoints() const { return static_cast<int>(fPoints.size()); }
  // Raises ERangeError for a negative count or one above kMaxPoints.
  void SetNumPoints(int aValue);
  float GetPointX(int Index) const override;
  void SetPointX(int Index, float aValue) override;
  float GetPointY(int Index) const override;
  void SetPointY(int Index, float aValue) override;
  float DrawX(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintX(int aPos, const TPNDBaseDraw& dw) const override;
  float DrawY(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintY(int aPos, const TPNDBaseDraw& dw) const override;
  float PointMMX(int aPos, const TPNDBaseDraw& dw) const override;
  float PointMMY(int aPos, const TPNDBaseDraw& dw) const override;
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
  // Points from consecutive x, y values in the owner's unit.
  void SetFromUnits(const std::vector<float>& aValues);

 protected:
  void WriteData(TBinaryWriter& bW) const override;
  // One stored flag with two readings: IsPolygon for a polyline and Close for a curve. Both say
  // that the outline is closed, which is also what lets a shape drawn on its own be filled.
  bool fFlag = false;
  // The JSON key under which the shared code stores fFlag. It is the one point where the two
  // classes differ in serialisation, so renaming a key makes existing JSON unreadable for that
  // shape.
  virtual const char* FlagKey() const = 0;

 private:
  // Position 0 and positions past the last point are out of range, and an empty list has no valid
  // position. This is stricter than the fixed shapes, which map an unknown position to their first
  // point.
  bool InRange(int aPos) const { return aPos >= 1 && aPos <= NumPoints(); }
};

class TPNDSymPolyline : public TPNDSymPoints {
 public:
  explicit TPNDSymPolyline(const TPNDBaseLibSymbol& o) : TPNDSymPoints(o, TQZLSymEle::syPolyline) {}
  bool IsPolygon() const { return fFlag; }
  void SetIsPolygon(bool aValue) { fFlag = aValue; }
 protected:
  const char* FlagKey() const override { return "Polygon"; }
};

class TPNDSymBezier : public TPNDSymPoints {
 public:
  explicit TPNDSymBezier(const TPNDBaseLibSymbol& o) : TPNDSymPoints(o, TQZLSymEle::syBezier) {}
  // A curve counts its points as a start followed by groups of three, two control points and an
  // end, so one segment needs 4 points and two need 7.
  bool Close() const { return fFlag; }
  void SetClose(bool aValue) { fFlag = aValue; }
 protected:
  const char* FlagKey() const override { return "Close"; }
};

class TPNDSymArc : public TPNDBaseSym {
 public:
  explicit TPNDSymArc(const TPNDBaseLibSymbol& o) : TPNDBaseSym(o, TQZLSymEle::syArc) {}
  // The three points are the definition of the arc and what an editor changes. Centre, radius,
  // angles and direction are derived from them, so after assigning these fields directly CalcArc
  // must run before the derived values are used.
  int64_t fX1 = 0, fX2 = 0, fX3 = 0, fY1 = 0, fY2 = 0, fY3 = 0;
  int64_t BaseX() const { return fBaseX; }
  int64_t BaseY() const { return fBaseY; }
  // In base points like the centre. Drawing code works from this, the centre and the angles, not
  // from the three points.
  int64_t BaseRadio() const { return fBaseRadio; }
  double StartAngle() const { return fStartAngle; }  // degrees
  double SweepAngle() const { return fSweepAngle; }  // degrees
  // Mind the units: the start and the sweep are in degrees, while the end is in radians.
  // Converting the end angle once more, or adding the sweep to it, gives a wrong point.
  double EndAngle() const { return fEndAngle; }      // radians
  bool ClockWise() const { return fClockWise; }
  // The centre, radius and angles of the arc through the three points.
  void CalcArc();
  float GetPointX(int Index) const override;
  void SetPointX(int Index, float aValue) override;
  float GetPointY(int Index) const override;
  void SetPointY(int Index, float aValue) override;
  float DrawX(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintX(int aPos, const TPNDBaseDraw& dw) const override;
  float DrawY(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintY(int aPos, const TPNDBaseDraw& dw) const override;
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
 private:
  // Returns a reference so that one setter can assign whichever of the three points Index names.
  // An index other than 2 or 3 means the first point, so a wrong index overwrites that one. XAt
  // and YAt are the reading twins and must keep the same mapping.
  int64_t& XRef(int Index) { return Index == 2 ? fX2 : Index == 3 ? fX3 : fX1; }
  int64_t& YRef(int Index) { return Index == 2 ? fY2 : Index == 3 ? fY3 : fY1; }
  int64_t XAt(int Index) const { return Index == 2 ? fX2 : Index == 3 ? fX3 : fX1; }
  int64_t YAt(int Index) const { return Index == 2 ? fY2 : Index == 3 ? fY3 : fY1; }
  // Results of CalcArc. Until it has run they are 0, which describes an arc of radius 0 at the
  // origin, whatever the three points hold.
  double fStartAngle = 0, fSweepAngle = 0, fEndAngle = 0;
  bool fClockWise = false;
  int64_t fBaseX = 0, fBaseY = 0, fBaseRadio = 0;
};

class TPNDSymText : public TPNDBaseSym {
 public:
  explicit TPNDSymText(const TPNDBaseLibSymbol& o) : TPNDBaseSym(o, TQZLSymEle::syText) {}
  // The anchor in base points. The alignments decide which part of the text sits on it, and the
  // angle turns the text about it.
  int64_t fX1 = 0, fY1 = 0;
  const std::string& Text() const { return fText; }
  void SetText(std::string aValue) { fText = std::move(aValue); }
  float Angle() const { return fAngle; }
  // Below 0 or above 360 is kept as 0.
  void SetAngle(float aValue);
  TQZLHorzAlign HorzAlign() const { return fHorzAlign; }
  TQZLVertAlign VertAlign() const { return fVertAlign; }
  // Raise ERangeError outside their enumerations.
  void SetHorzAlign(TQZLHorzAlign aValue);
  void SetVertAlign(TQZLVertAlign aValue);
  float GetPointX(int Index) const override;
  void SetPointX(int Index, float aValue) override;
  float GetPointY(int Index) const override;
  void SetPointY(int Index, float aValue) override;
  // The anchor, always divided by the drawing scale.
  float DrawX(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintX(int aPos, const TPNDBaseDraw& dw) const override;
  float DrawY(int aPos, const TPNDBaseDraw& dw) const override;
  int32_t PrintY(int aPos, const TPNDBaseDraw& dw) const override;
  void WriteJson(nlohmann::ordered_json& jo) const override;
  void ReadData(TBinaryReader& bR) override;
  bool ReadJsonFields(const nlohmann::ordered_json& aJson) override;
 protected:
  void WriteData(TBinaryWriter& bW) const override;
 private:
  std::string fText;
  // In degrees, and SetAngle keeps it within 0 to 360: both -90 and 400 are stored as 0, not
  // wrapped round to 270 or 40.
  float fAngle = 0;
  // A new text lies to the right of its anchor and below it. The SVG replay uses the ordinals of
  // both alignments as table indexes, so reordering either enumeration would change the output.
  TQZLHorzAlign fHorzAlign = TQZLHorzAlign::haLeft;
  TQZLVertAlign fVertAlign = TQZLVertAlign::vaTop;
};

// Calls aVisitor's member for the step's shape or path kind (Line, Circle, Ellipse, Rect, Poly,
// Arc, Text, Bezier, Path, Sector) with the step as its class; style steps call nothing. The SVG
// writer and the painter replay definitions through it.
template <class V>
void VisitSymShape(const TPNDBaseSym& s, V& v) {
  using E = TQZLSymEle;
  // The casts are static, with no check at run time: they hold because each class passes its own
  // kind to the base constructor. A new shape kind needs a case here and a member of that name in
  // each visitor; a visitor lacking a member fails to compile.
  switch (s.SymType()) {
    case E::syLine: v.Line(static_cast<const TPNDSymLine&>(s)); break;
    case E::syCircle: v.Circle(static_cast<const TPNDSymCircle&>(s)); break;
    case E::syEllipse: v.Ellipse(static_cast<const TPNDSymEllipse&>(s)); break;
    case E::syRectangle: v.Rect(static_cast<const TPNDSymRect&>(s)); break;
    case E::syPolyline: v.Poly(static_cast<const TPNDSymPolyline&>(s)); break;
    case E::syArc: v.Arc(static_cast<const TPNDSymArc&>(s)); break;
    case E::syText: v.Text(static_cast<const TPNDSymText&>(s)); break;
    case E::syBezier: v.Bezier(static_cast<const TPNDSymBezier&>(s)); break;
    case E::syPath: v.Path(static_cast<const TPNDSymPath&>(s)); break;
    case E::sySector: v.Sector(static_cast<const TPNDSymSector&>(s)); break;
    // Style steps end here, and so does a kind that has no case above, which is then skipped
    // without any error.
    default: break;
  }
}

// The JSON "Type" of a step kind ("PenWidth" ... "FontScale").
const char* SymStepTypeName(TQZLSymEle aType);
// Creates the step of kind aType for aOwner (not yet in any list).
std::unique_ptr<TPNDBaseSym> NewSymStep(TQZLSymEle aType, const TPNDBaseLibSymbol& aOwner);

}  // namespace pnd
