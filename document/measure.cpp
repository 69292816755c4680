#include "document/measure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "document/base_label.h"
#include "document/change_kinds.h"
#include "foundation/exceptions.h"
#include "foundation/message_catalogue.h"

namespace pnd {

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
  fDrawScale = aSource.fDrawScale;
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

void TPNDMeasure::SendInfo() { fOwner->Notify(ChangeCode(TQZChangeKind::ckInfo)); }

int64_t TPNDMeasure::MaxScaleFor(int64_t aWidth, int64_t aHeight) {
  // |INT64_MIN| does not fit: a size that large allows no scale above 0 anyway.
  auto magnitude = [](int64_t v) -> int64_t {
    return v == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : std::llabs(v);
  };
  const int64_t m = std::max(magnitude(aWidth), magnitude(aHeight));
  if (m == 0) return std::numeric_limits<int64_t>::max();
  return std::numeric_limits<int64_t>::max() / m;
}

void TPNDMeasure::SetLabelName(const std::string& aValue) {
  if (aValue == fLabelName) return;
  fLabelName = aValue;
  if (!fOwner->ComponentLoading()) fOwner->SetModified(true);
}

void TPNDMeasure::SetContinousPaper(bool aValue) {
  if (aValue == fContinousPaper) return;
  fContinousPaper = fOwner->EditorMode() == TQZLEditorMode::emLabelling ? aValue : true;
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
  if (mode == TQZLEditorMode::emLabelling || mode == TQZLEditorMode::emFlowChart) aValue = 1;
  const int64_t maxScale = MaxDrawScale();
  if (aValue < 1 || aValue > maxScale) {
    char msg[160];
    std::snprintf(msg, sizeof msg, "Drawing scale must be between 1:1 and 1:%lld for the current paper size",
                  static_cast<long long>(maxScale));
    throw EArgumentOutOfRangeException(msg);
  }
  if (aValue == fDrawScale) return;
  fDrawScale = aValue;
  if (!fOwner->ComponentLoading()) {
    fOwner->Notify(ChangeCode(TQZChangeKind::ckMeasure));
    fOwner->SetModified(true);
  }
}

}  // namespace pnd
