// Two small parts of every document: the background surface of the label (colour, gradient,
// halves, quarter or image, and the alignment marks) and the line-end and connector settings.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/colors.h"
#include "foundation/enums.h"

namespace pnd {

class TPNDBaseLabel;

class TPNDBackSurf {
 public:
  // aCreateImage: the painter keeps an image of the background.
  TPNDBackSurf(TPNDBaseLabel& aOwner, bool aCreateImage) : fOwner(&aOwner), fCreateImage(aCreateImage) {}
  virtual ~TPNDBackSurf() = default;
  TPNDBackSurf(const TPNDBackSurf&) = delete;
  TPNDBackSurf& operator=(const TPNDBackSurf&) = delete;

  // Copies the values of another surface; the owner stays.
  void Assign(const TPNDBackSurf& aSource);

  TPNDBaseLabel& Owner() const { return *fOwner; }
  TQZLBackStyle Style() const { return fStyle; }
  TAlphaColor Color() const { return fColor; }
  TAlphaColor ToColor() const { return fToColor; }
  TAlphaColor AlignColor() const { return fAlignColor; }
  const std::string& FileImage() const { return fFileName; }
  int32_t BaseAlignX() const { return fAlignLeft; }
  int32_t BaseAlignY() const { return fAlignTop; }
  bool ShowAlign() const { return fShowAlign; }
  bool Print() const { return fPrint; }
  bool CreateImage() const { return fCreateImage; }

 private:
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
  TPNDSettings(const TPNDSettings&) = delete;
  TPNDSettings& operator=(const TPNDSettings&) = delete;

  // Copies the four values of other settings; the owner stays.
  void Assign(const TPNDSettings& aSource);

  TPNDBaseLabel& Owner() const { return *fOwner; }
  TAlphaColor TermColor() const { return fTermColor; }
  TAlphaColor FillTermColor() const { return fFillTermColor; }
  int32_t BaseTermSize() const { return fTermSize; }
  int32_t BaseLinkGap() const { return fLinkGap; }

 private:
  TPNDBaseLabel* fOwner;
  TAlphaColor fTermColor = 0xFF000000;
  TAlphaColor fFillTermColor = 0xFFFFFFFF;
  int32_t fTermSize = 2500;
  int32_t fLinkGap = 5000;
};

}  // namespace pnd
