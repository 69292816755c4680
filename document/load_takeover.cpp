// Loading through a fresh document, and the copy buffer that a paste reads.
//
// A file is read into a fresh document; the open one takes over the result only after the whole
// read has succeeded. A damaged file therefore never leaves the open document half emptied, and
// its history, selection and Modified flag survive a failed load untouched.
#include <utility>

#include "document/back_surface.h"
#include "document/base_label.h"
#include "document/change_kinds.h"
#include "document/command_base.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/dim_style.h"
#include "document/layer.h"
#include "document/lib_symbol.h"
#include "document/mapping.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/binary_stream.h"

namespace pnd {

void TPNDBaseLabel::PrepareLoadTarget(TPNDBaseLabel& aTarget) const {
  // What lives outside the file stays the document's own across a load.
  aTarget.fOptions = fOptions;
  aTarget.ImageFolder = ImageFolder;
  aTarget.OpenImgFolder = OpenImgFolder;
  aTarget.LibraryFolder = LibraryFolder;
  aTarget.fLayerZOrder = fLayerZOrder;
  aTarget.fMapping->Assign(*fMapping);
  // The binary form restores only part of the print information; the rest is kept.
  aTarget.fPrintInfo->Assign(*fPrintInfo);
  // Labelling and flow-chart files carry no styles: their first style is the document's.
  if (!fDimStyles.empty() && !aTarget.fDimStyles.empty()) {
    TPNDDimStyle& first = *aTarget.fDimStyles.front();
    first.Assign(*fDimStyles.front());
    first.fOwner = &aTarget;
    first.fID = fDimStyles.front()->fID;
    first.fChanged = fDimStyles.front()->fChanged;
  }
  // The host's data sources; the load's emptying then forgets the stored source as usual.
  aTarget.fData->Assign(*fData);
  aTarget.fLoadTarget = true;
}

void TPNDBaseLabel::PointPartsHere() {
  fMeasure->fOwner = this;
  fBackSurf->fOwner = this;
  fSettings->fOwner = this;
  fPrintInfo->fOwner = this;
  fData->fOwner = this;
  for (const auto& layer : fLayers) layer->fOwner = this;
  for (const auto& style : fDimStyles) style->fOwner = this;
  for (const auto& counter : fCounters) counter->fOwner = this;
  for (auto* list : {&fItems, &fPreview})
    for (const auto& item : *list) item->fOwner = this;
}

void TPNDBaseLabel::TakeOverLoaded(TPNDBaseLabel& aLoaded) {
  const bool hadSelection = !fSelection.empty();
  const bool hadItems = !fItems.empty();

  // What refers to the old items goes first, while they still live.
  for (TPNDBaseItem* item : fSelection) item->fState = TQZLItemState::isNormal;
  for (TPNDBaseItem* item : fLinks) item->fState = TQZLItemState::isNormal;
  fSelection.clear();
  fLinks.clear();
  fSelPoint.clear();
  fCalcs.Clear();
  fUndo.clear();
  fRedo.clear();
  fUnReID = 0;
  ClearRefLines();
  ClearIntersections();
  aLoaded.StopIntersections();  // its run would cross the items handed over here
  std::optional<TIntersectSnapshot> shots = aLoaded.TakeReadShots();

  std::swap(fItems, aLoaded.fItems);
  std::swap(fPreview, aLoaded.fPreview);
  std::swap(fKindsAdded, aLoaded.fKindsAdded);
  std::swap(fLayers, aLoaded.fLayers);
  std::swap(fDimStyles, aLoaded.fDimStyles);
  std::swap(fCounters, aLoaded.fCounters);
  std::swap(fSymbols, aLoaded.fSymbols);
  std::swap(fCurrentLibSym, aLoaded.fCurrentLibSym);
  std::swap(fMeasure, aLoaded.fMeasure);
  std::swap(fBackSurf, aLoaded.fBackSurf);
  std::swap(fSettings, aLoaded.fSettings);
  std::swap(fPrintInfo, aLoaded.fPrintInfo);
  std::swap(fData, aLoaded.fData);
  PointPartsHere();
  aLoaded.PointPartsHere();

  fEditorMode = aLoaded.fEditorMode;
  fUnits = aLoaded.fUnits;
  fAngle = aLoaded.fAngle;
  fReadedVer = aLoaded.fReadedVer;
  fActiveLayer = aLoaded.fActiveLayer;
  fActiveDimStyle = aLoaded.fActiveDimStyle;
  fMaxID = aLoaded.fMaxID;
  fIdxBack = aLoaded.fIdxBack;
  fNeedReadImg = aLoaded.fNeedReadImg;
  fModified = false;
  StartIntersections(std::move(shots));

  // The observers hear what a load into this document would have told them.
  if (OnUndoRedoEvent) OnUndoRedoEvent(this, true, true);
  Notify(ChangeCode(TQZChangeKind::ckSelectionCleared));
  if (hadSelection || hadItems) Notify(ChangeCode(TQZChangeKind::ckSelection));
  Notify(ChangeCode(TQZChangeKind::ckUnits));
  Notify(ChangeCode(TQZChangeKind::ckMeasure));
}

void TPNDBaseLabel::CopySelection() {
  TBinaryWriter writer;
  writer.WriteInt32(SelectionCount());
  for (TPNDBaseItem* item : fSelection) item->Write(writer);
  const std::string& bytes = writer.Bytes();
  fMemCopy.assign(bytes.begin(), bytes.end());
}

}  // namespace pnd
