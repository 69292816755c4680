/*
 * Owns a whole document: its parts, layers, dimension styles, counters, library symbols, items and
 * preview items. The owning lists hold unique_ptr, while the selection, the attached connectors,
 * the current symbol and each item's layer are plain pointers into them. Whatever frees an object
 * therefore first has to drop or redirect the pointers to it, and this dictates the order of steps
 * in Clear and RemoveLayerAt. Two flags quieten the document: fLoading holds back notices and
 * adjustments in the setters, and fDestroying those of the teardown.
 */
#include "document/base_label.h"
#include "editing/edit_action.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "document/back_surface.h"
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
#include "foundation/image_folder.h"
#include "foundation/message_catalogue.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {


// True as soon as one of the listed options is in the set. Clear uses it to let cleAll stand in
// for the narrower options.
bool HasAny(TQZLClearOpts aValue, std::initializer_list<TQZLClear> aOptions) {
  for (TQZLClear o : aOptions)
    if (aValue.Contains(o)) return true;
  return false;
}

}  // namespace

TPNDBaseLabel::TPNDBaseLabel() {
  // The fields above hold the first state; the parts are created in the order the document's
  // later steps depend on (the measure reads the editor mode, the style reads the units).
  fPrintInfo = std::make_unique<TPNDBasePrintInfo>(*this);
  fData = std::make_unique<TPNDData>(*this);
  fMeasure = std::make_unique<TPNDMeasure>(*this);
  fMapping = std::make_unique<TPNDMapping>(*this);
  fBackSurf = std::make_unique<TPNDBackSurf>(*this, true);
  fSettings = std::make_unique<TPNDSettings>(*this);
  // The active indexes are 0 from the start, so the document needs one layer and one dimension
  // style before anything is drawn. Clear with cleAll alone keeps these first entries too.
  TPNDLayer::Create(*this, TPNDMsg::GetPropValue("Default"), 0xFF000000, 0xFFFFFFFF);
  fActiveLayer = 0;
  TPNDDimStyle::Create(*this, TPNDMsg::GetPropValue("Default"), 0xFF808080, 0xFF808080, true, false);
  fActiveDimStyle = 0;
}

TPNDBaseLabel::~TPNDBaseLabel() {
  // Intersection work is stopped before the items are freed further down.
  StopIntersections();
  fMemCopy.clear();
  fObservers.clear();
  // Set before Clear, which otherwise would send notices and call the undo event on a
  // half-destroyed document.
  fDestroying = true;
  // cleAll leaves the first layer and the first style in place, so the two base options are named
  // as well.
  Clear({TQZLClear::cleAll, TQZLClear::cleBaseLayer, TQZLClear::cleBaseStyle}, false);
}

// The reference returned points at the layer itself, not at the list slot, so it survives later
// additions and ends when the layer is removed.
TPNDLayer& TPNDBaseLabel::AdoptLayer(std::unique_ptr<TPNDLayer> aLayer) {
  fLayers.push_back(std::move(aLayer));
  return *fLayers.back();
}

TPNDDimStyle& TPNDBaseLabel::AdoptDimStyle(std::unique_ptr<TPNDDimStyle> aStyle) {
  fDimStyles.push_back(std::move(aStyle));
  return *fDimStyles.back();
}

TPNDCounter& TPNDBaseLabel::AdoptCounter(std::unique_ptr<TPNDCounter> aCounter) {
  fCounters.push_back(std::move(aCounter));
  return *fCounters.back();
}

void TPNDBaseLabel::AdoptItem(std::unique_ptr<TPNDBaseItem> aItem) {
  // Sets one bit per item kind: an ordinal of 3 sets the value 8. It has to come before the moves
  // below, which leave aItem empty. Clear resets the bits only once both lists are empty, so a set
  // bit means the kind may be present, not that it is.
  fKindsAdded |= 1u << static_cast<unsigned>(aItem->ItemType());
  if (aItem->FromPreview()) {
    fPreview.push_back(std::move(aItem));
  } else {
    fItems.push_back(std::move(aItem));
    // Preview items don't count as a change to the document.
    fModified = true;
  }
}

// Ownership depends on the outcome. A new symbol is moved into the list and leaves the caller's
// pointer null. When its GUID is already known, the stored one becomes current, and the caller's
// is freed with aDeleteIfExists or stays with the caller without it.
void TPNDBaseLabel::AddSymbol(std::unique_ptr<TPNDBaseLibSymbol>& aSymbol, bool aDeleteIfExists) {
  if (!aSymbol) return;
  for (const auto& s : fSymbols) {
    if (SameTextAscii(s->Guid(), aSymbol->Guid())) {
      fCurrentLibSym = s.get();
      if (aDeleteIfExists) aSymbol.reset();
      return;
    }
  }
  fSymbols.push_back(std::move(aSymbol));
  fCurrentLibSym = fSymbols.back().get();
  fCurrentLibSym->CalcBounds();
  fCurrentLibSym->CalcTranslation();
}

// Runs through the whole list, so the last match would win, where SymbolByGuid returns the first;
// AddSymbol admits a GUID only once. Without a match the current symbol stays.
bool TPNDBaseLabel::SelectSymbol(const std::string& aGuid) {
  bool found = false;
  for (const auto& s : fSymbols)
    if (SameTextAscii(s->Guid(), aGuid)) {
      fCurrentLibSym = s.get();
      found = true;
    }
  return found;
}

TPNDBaseLibSymbol* TPNDBaseLabel::SymbolByGuid(const std::string& aGuid) const {
  for (const auto& s : fSymbols)
    if (SameTextAscii(s->Guid(), aGuid)) return s.get();
  return nullptr;
}

// Unlike SymbolByGuid, a hit also changes the current symbol.
bool TPNDBaseLabel::FindSymbolByGuid(const std::string& aGuid) {
  TPNDBaseLibSymbol* found = SymbolByGuid(aGuid);
  if (found) fCurrentLibSym = found;
  return found != nullptr;
}

// Has to run while the symbol is about to be freed but the items still live; preview items can
// show it too.
void TPNDBaseLabel::UnbindLibSymbol(const TPNDBaseLibSymbol* aSymbol) {
  for (auto* list : {&fItems, &fPreview})
    for (const auto& item : *list)
      if (item->ShownLibSymbol() == aSymbol) item->BindLibSymbol(nullptr);
}

// Looks up each symbol item's definition by GUID and binds null when there is none. Each hit moves
// fCurrentLibSym, so afterwards the current symbol is that of the last item found. Preview items
// are not rebound.
void TPNDBaseLabel::BindSymbolItems() {
  if (!MayHoldKind(TQZLItemType::itSymbol)) return;  // no walk over a drawing without symbols
  for (const auto& item : fItems)
    if (item->ItemType() == TQZLItemType::itSymbol)
      item->BindLibSymbol(FindSymbolByGuid(item->LibSymbolGuid()) ? fCurrentLibSym : nullptr);
}

void TPNDBaseLabel::SetCurrentLibSym(TPNDBaseLibSymbol* aValue) { fCurrentLibSym = aValue; }

bool TPNDBaseLabel::LoadSymbolByGuid(const std::string& aFile, const std::string& aGuid) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(aFile, ec)) return false;
  // The last argument tells the loader how to read the key: true for a GUID, false for a name.
  return LoadLibSymbol(aFile, aGuid, true);
}

bool TPNDBaseLabel::LoadSymbolByName(const std::string& aFile, const std::string& aName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(aFile, ec)) return false;
  return LoadLibSymbol(aFile, aName, false);
}

// aIndex must be valid; it is not checked. Removing layer 0 of three moves its items to the former
// layer 1, and removing layer 2 moves them to layer 0. When the only layer goes, the fallback is
// null and remaining items have no layer. The active layer index is not adjusted here; Clear does
// that after its removals.
void TPNDBaseLabel::RemoveLayerAt(int aIndex) {
  TPNDLayer* removed = fLayers[aIndex].get();
  // Items must never keep a freed layer: they go to the first layer that stays.
  TPNDLayer* fallback = nullptr;
  for (int i = 0; i < LayersCount(); ++i)
    if (i != aIndex) {
      fallback = fLayers[i].get();
      break;
    }
  for (auto* list : {&fItems, &fPreview})
    for (auto& item : *list)
      if (item->fLayer == removed) item->fLayer = fallback;
  // Frees the layer, so it comes after the items have been redirected.
  fLayers.erase(fLayers.begin() + aIndex);
}

// Drops the commands of both lists from the newest back to the oldest, then reports the empty
// history unless the document is being destroyed.
void TPNDBaseLabel::ClearUndoRedo() {
  fUnReID = 0;
  while (!fUndo.empty()) fUndo.pop_back();
  while (!fRedo.empty()) fRedo.pop_back();
  if (!fDestroying && OnUndoRedoEvent) OnUndoRedoEvent(this, true, true);
}

// Empties the chosen parts of the document. The order matters: history and selection go first,
// because they refer to items, then symbols, items and preview, and layers only after the items
// that stand on them. Indexes are corrected at the end, when the final counts are known.
void TPNDBaseLabel::Clear(TQZLClearOpts aValue, bool aPaint) {
  using C = TQZLClear;
  bool hadSelection = false;
  bool hadItems = false;

  if (HasAny(aValue, {C::cleAll, C::cleUndoRedo})) ClearUndoRedo();
  if (HasAny(aValue, {C::cleAll, C::cleItems, C::cleSelection})) {
    hadSelection = !fSelection.empty();
    // The states are reset while the items still exist; with cleSelection alone they stay in the
    // document and must not look selected.
    for (TPNDBaseItem* item : fSelection) item->fState = TQZLItemState::isNormal;
    for (TPNDBaseItem* item : fLinks) item->fState = TQZLItemState::isNormal;
    fSelPoint.clear();
    fSelection.clear();
    fLinks.clear();
    if (!fDestroying) Notify(ChangeCode(TQZChangeKind::ckSelectionCleared));
  }
  if (HasAny(aValue, {C::cleAll, C::cleSymbols})) {
    // Symbol items that stay keep their GUID but no longer reach the freed definitions.
    for (const auto& symbol : fSymbols) UnbindLibSymbol(symbol.get());
    fSymbols.clear();
    fCurrentLibSym = nullptr;
  }
  if (HasAny(aValue, {C::cleAll, C::cleItems})) {
    ClearIntersections();
    // Ids start again at 1: a kept history must no longer reach items by their old ids.
    TPNDCmd::DetachAll(*this);
    fMaxID = 1;
    fCalcs.Clear();
    hadItems = !fItems.empty();
    // Connectors still attached to the selection may be among them: no list may keep a pointer.
    fLinks.clear();
    fItems.clear();
    BindLinks();  // connectors of the preview let go of the items just freed
  }
  if (HasAny(aValue, {C::cleAll, C::clePreview})) {
    // Done before the preview is freed, because the test reads each item.
    fCalcs.RemoveIf([](const TPNDBaseItem* item) { return item->FromPreview(); });
    fPreview.clear();
  }
  if (aValue.Contains(C::cleAll)) {
    fData->ForgetSource();
    fCalcs.Clear();
  }
  // Removes from the end, so layer 0 stays. With cleLayers alone the items survive and all move to
  // that layer.
  if (HasAny(aValue, {C::cleAll, C::cleLayers}))
    while (LayersCount() > 1) RemoveLayerAt(LayersCount() - 1);
  // Removes just the first layer; together with cleAll or cleLayers this is the last one left.
  if (aValue.Contains(C::cleBaseLayer) && !fLayers.empty()) RemoveLayerAt(0);
  if (HasAny(aValue, {C::cleAll, C::cleCounters}))
    while (!fCounters.empty()) fCounters.pop_back();
  if (HasAny(aValue, {C::cleAll, C::cleDimStyles}))
    while (DimStylesCount() > 1) fDimStyles.pop_back();
  if (aValue.Contains(C::cleBaseStyle) && !fDimStyles.empty()) fDimStyles.erase(fDimStyles.begin());
  if (aValue.Contains(C::cleValList)) fData->ClearListVal();
  if (aValue.Contains(C::cleAskList)) fData->ClearAskList();

  // An index past the end falls back to 0, which is also its value when no layer is left.
  if (fActiveLayer >= LayersCount()) fActiveLayer = 0;
  if (fActiveDimStyle >= DimStylesCount()) fActiveDimStyle = 0;
  if (fIdxBack > LayersCount()) fIdxBack = -1;

  // The kind bits can be reset only when neither list holds an item; otherwise MayHoldKind could
  // deny a kind still present.
  if (fItems.empty() && fPreview.empty()) fKindsAdded = 0;
  fModified = false;
  if (aPaint && !fDestroying && (hadSelection || hadItems)) Notify(ChangeCode(TQZChangeKind::ckSelection));
}

// The first layer and the first dimension style survive, so the new document can be used at once.
void TPNDBaseLabel::New() {
  Clear({TQZLClear::cleAll}, true);
  fMeasure->Reset();
}

// Takes over options, data, background, measure and folders. Items, layers, dimension styles and
// symbols stay those of this document.
void TPNDBaseLabel::Assign(const TPNDBaseLabel& aSource) {
  if (&aSource == this) return;
  fOptions = aSource.fOptions;
  fData->Assign(*aSource.fData);
  fBackSurf->Assign(*aSource.fBackSurf);
  fMeasure->Assign(*aSource.fMeasure);
  ImageFolder = aSource.ImageFolder;
  OpenImgFolder = aSource.OpenImgFolder;
  LibraryFolder = aSource.LibraryFolder;
}

void TPNDBaseLabel::Loaded() {
  // Cleared first, so the steps below run as on a finished document; the kept JSON is parsed last,
  // after the language resources are loaded.
  fLoading = false;
  if (!fLngFileName.empty()) TPNDMsg::LoadResources(fLngFileName);
  fInfo = TAct::Reset();
  FireInfoEvent(true);
  if (!fData->Json().empty()) fData->ReparseJson();
}

std::string TPNDBaseLabel::GetAbsoluteImagePath() const {
  return ResolveImageFolder(ImageFolder, ExecutableFolder());
}

// This and the next three setters copy values into the part the document already owns. The
// argument stays the caller's, and null changes nothing.
void TPNDBaseLabel::SetMeasure(const TPNDMeasure* aValue) {
  if (aValue) fMeasure->Assign(*aValue);
}
void TPNDBaseLabel::SetBackSurf(const TPNDBackSurf* aValue) {
  if (aValue) fBackSurf->Assign(*aValue);
}
void TPNDBaseLabel::SetSettings(const TPNDSettings* aValue) {
  if (aValue) fSettings->Assign(*aValue);
}
void TPNDBaseLabel::SetMapping(const TPNDMapping* aValue) {
  if (aValue) fMapping->Assign(*aValue);
}

void TPNDBaseLabel::SetUnits(TQZLUnits aValue) {
  if (aValue == fUnits) return;
  // Checked before the assignment, so a bad value throws and leaves the units as they were.
  if (!IsValidOrdinal<TQZLUnits>(Ord(aValue)))
    throw ERangeError("Invalid value " + std::to_string(Ord(aValue)) + " for TQZLUnits");
  fUnits = aValue;
  if (fLoading) return;
  // Labels and flow charts accept only millimetres, centimetres and inches; another unit, such as
  // feet, ends as unMM. While loading, the method has returned before this and the value stays as
  // given.
  if (fEditorMode == TQZLEditorMode::emLabelling || fEditorMode == TQZLEditorMode::emFlowChart) {
    if (fUnits != TQZLUnits::unMM && fUnits != TQZLUnits::unINCH && fUnits != TQZLUnits::unCM)
      fUnits = TQZLUnits::unMM;
  }
  Notify(ChangeCode(TQZChangeKind::ckUnits));
  if (UpdateMeasureTexts()) {
    fUpdate = true;
    Notify(ChangeCode(TQZChangeKind::ckRepaint));
  }
}

void TPNDBaseLabel::SetEditorMode(TQZLEditorMode aValue) {
  if (aValue == fEditorMode) return;
  if (!IsValidOrdinal<TQZLEditorMode>(Ord(aValue)))
    throw ERangeError("Invalid value " + std::to_string(Ord(aValue)) + " for TQZLEditorMode");
  // Stored before the measure is touched, since the measure reads the editor mode.
  fEditorMode = aValue;
  if (!fLoading)
    fMeasure->SetLabelName(
        TPNDMsg::GetInfoValue(aValue == TQZLEditorMode::emLabelling ? "LabelName" : "DrawingName"));
  // This and the paper setting below also apply while loading; only the name and the notices are
  // held back.
  if (aValue == TQZLEditorMode::emLabelling || aValue == TQZLEditorMode::emFlowChart) fMeasure->ResetDrawScale();
  if (aValue != TQZLEditorMode::emLabelling) fMeasure->SetContinousPaper(true);
  if (!fLoading) {
    Notify(ChangeCode(TQZChangeKind::ckMeasure));
    Notify(ChangeCode(TQZChangeKind::ckUnits));
  }
}

void TPNDBaseLabel::SetLayerZOrder(bool aValue) {
  if (aValue == fLayerZOrder) return;
  fLayerZOrder = aValue;
  SortItemsZLayer();
}

void TPNDBaseLabel::SetLanguageFileName(const std::string& aValue) {
  if (aValue == fLngFileName) return;
  fLngFileName = aValue;
  // An empty name is stored but loads nothing, so the texts loaded before stay in use.
  if (!fLngFileName.empty()) TPNDMsg::LoadResources(fLngFileName);
}

int TPNDBaseLabel::IntersectionCount() const {
  // Guards the list against a change from another thread while it is counted. The result can be
  // out of date once the lock is released.
  std::lock_guard<std::mutex> lock(fCriticalSection);
  return static_cast<int>(fIntersect.size());
}

}  // namespace pnd
