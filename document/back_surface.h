// Two small parts of every document: the background surface of the label (colour, gradient,
// halves, quarter or image, and the alignment marks) and the line-end and connector settings.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/colors.h"
#include "foundation/enums.h"

namespace pnd {

class TPNDBaseLabel;
class TBinaryReader;
class TBinaryWriter;
template <class T>
class TPartRestore;

class TPNDBackSurf {
 public:
  // aCreateImage: the painter keeps an image of the background.
  TPNDBackSurf(TPNDBaseLabel& aOwner, bool aCreateImage) : fOwner(&aOwner), fCreateImage(aCreateImage) {}
  virtual ~TPNDBackSurf() = default;

  // Copies the values of another surface; the owner stays.
  void Assign(const TPNDBackSurf& aSource);

  // Whether a background style can be painted on a label of that shape: gradients across need a
  // rectangle, circular gradients, halves and quarters need a circle.
  static bool StyleFitsShape(TQZLBackStyle aStyle, TPondariType aShape);
  // A style the new shape cannot show becomes biNone.
  void FitStyleToShape(TPondariType aShape);

  TPNDBaseLabel& Owner() const { return *fOwner; }
  TQZLBackStyle Style() const { return fStyle; }
  // biImage without an image file, and a style the label's shape cannot show, become biNone.
  void SetStyle(TQZLBackStyle aValue);
  TAlphaColor Color() const { return fColor; }
  void SetColor(TAlphaColor aValue);
  TAlphaColor ToColor() const { return fToColor; }
  void SetToColor(TAlphaColor aValue);
  TAlphaColor AlignColor() const { return fAlignColor; }
  void SetAlignColor(TAlphaColor aValue);
  const std::string& FileImage() const { return fFileName; }
  // A name that names no existing file is not kept.
  void SetFileImage(const std::string& aValue);
  int32_t BaseAlignX() const { return fAlignLeft; }
  int32_t BaseAlignY() const { return fAlignTop; }
  // Read in document units with dm, m, ft and yd as millimetres; set in document units, clamped
  // to the label.
  float AlignX() const;
  void SetAlignX(float aValue);
  float AlignY() const;
  void SetAlignY(float aValue);
  bool ShowAlign() const { return fShowAlign; }
  void SetShowAlign(bool aValue);
  bool Print() const { return fPrint; }
  void SetPrint(bool aValue);
  bool CreateImage() const { return fCreateImage; }
  // The background has to be painted again.
  bool NeedPaint() const { return fNeedPaint; }
  void SetNeedPaint(bool aValue) { fNeedPaint = aValue; }

  // The block in the document header; the reader stores the fields as they come (no file check,
  // no style reset). A truncated or malformed block raises and leaves the surface as it was.
  void WriteData(TBinaryWriter& aWriter) const;
  void ReadData(int32_t aVersion, TBinaryReader& aReader);
  // Adds the object "BackSurface" to the document object.
  void WriteJson(nlohmann::ordered_json& aParent) const;
  // Reads the "BackSurface" object; an image file that does not exist is dropped.
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson);

 private:
  friend class TPartRestore<TPNDBackSurf>;
  friend class TPNDBaseLabel;  // a load takes over the parts of the document that read it
  TPNDBackSurf(const TPNDBackSurf&) = default;
  TPNDBackSurf& operator=(const TPNDBackSurf&) = default;

  void NotifyAlign();

  TPNDBaseLabel* fOwner;
  TQZLBackStyle fStyle = TQZLBackStyle::biNone;
  TAlphaColor fColor = 0xFFFFFFFF;
  TAlphaColor fToColor = 0xFFFFFFFF;
  TAlphaColor fAlignColor = 0xFFFF0000;
  std::string fFileName;
  int32_t fAlignLeft = 0;
  int32_t fAlignTop = 0;
  bool fShowAlign = false;
  bool fPrint = false;
  bool fChangingAlign = false, fDrawAlign = false, fNeedPaint = false;
  bool fCreateImage;
};

class TPNDSettings {
 public:
  explicit TPNDSettings(TPNDBaseLabel& aOwner) : fOwner(&aOwner) {}
  virtual ~TPNDSettings() = default;

  // Copies the four values of other settings; the owner stays.
  void Assign(const TPNDSettings& aSource);

  TPNDBaseLabel& Owner() const { return *fOwner; }
  TAlphaColor TermColor() const { return fTermColor; }
  void SetTermColor(TAlphaColor aValue);
  TAlphaColor FillTermColor() const { return fFillTermColor; }
  void SetFillTermColor(TAlphaColor aValue);
  // Marker size and connector gap read as paper millimetres (divided by the drawing scale) and
  // are set in millimetres without it. The marker is at least 0.5 mm, the gap at least 0.
  float TermSize() const;
  void SetTermSize(float aValue);
  float LinkGap() const;
  void SetLinkGap(float aValue);
  int32_t BaseTermSize() const { return fTermSize; }
  int32_t BaseLinkGap() const { return fLinkGap; }

  void WriteData(TBinaryWriter& aWriter) const;
  void ReadData(int32_t aVersion, TBinaryReader& aReader);
  // Adds the object "Settings" to the document object.
  void WriteJson(nlohmann::ordered_json& aParent) const;
  // Reads the "Settings" object through the setters, so sizes below their minimum are raised.
  void ReadJson(int32_t aVersion, const nlohmann::ordered_json& aJson);

 private:
  friend class TPartRestore<TPNDSettings>;
  friend class TPNDBaseLabel;  // a load takes over the parts of the document that read it
  TPNDSettings(const TPNDSettings&) = default;
  TPNDSettings& operator=(const TPNDSettings&) = default;

  float PaperMM(int32_t aBase) const;

  TPNDBaseLabel* fOwner;
  TAlphaColor fTermColor = 0xFF000000;
  TAlphaColor fFillTermColor = 0xFFFFFFFF;
  int32_t fTermSize = 2500;
  int32_t fLinkGap = 5000;
};

}  // namespace pnd
