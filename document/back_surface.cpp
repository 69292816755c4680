#include "document/back_surface.h"

namespace pnd {

void TPNDBackSurf::Assign(const TPNDBackSurf& aSource) {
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

void TPNDSettings::Assign(const TPNDSettings& aSource) {
  if (&aSource == this) return;
  fTermColor = aSource.fTermColor;
  fFillTermColor = aSource.fFillTermColor;
  fTermSize = aSource.fTermSize;
  fLinkGap = aSource.fLinkGap;
}

}  // namespace pnd
