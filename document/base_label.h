// The document: one label sheet, flow chart or drawing with its paper, layers, dimension styles,
// symbol definitions, counters, data binding and items. It never paints. It is also the hub
// through which observers learn of changes, the keeper of the undo history and the state holder
// of the interactive editor.
//
// The class is abstract in the sense of the engine: item creation, prompts, printer choice, file
// input and output, printing and export are virtual operations that a platform descendant
// supplies; the base raises EAbstractError for every one a descendant left out. Documents are
// created through TPNDBaseLabel::Create<T>(), which refuses the base class itself.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/calc_queue.h"
#include "document/item_base.h"
#include "document/state_set.h"
#include "editing/intersections.h"
#include "editing/selection_value.h"
#include "editing/shift_state.h"
#include "foundation/enums.h"
#include "foundation/exceptions.h"
#include "foundation/interfaces.h"
#include "foundation/points.h"
#include "foundation/records.h"

namespace pnd {

class TPNDBackSurf;
class TPNDBaseLibSymbol;
class TPNDBasePrintInfo;
class TPNDCmd;
class TPNDCounter;
class TPNDData;
class TPNDDimStyle;
class TPNDLayer;
class TPNDMapping;
class TPNDMeasure;
class TPNDSettings;

using TQZLSelectItem = std::function<void(TObject* Sender, TPNDBaseItem* aItem)>;
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPNDBaseLabel : public TObject {
 public:
  // The one way to create a document. Creating TPNDBaseLabel itself raises EPondari with "Can not
  // create TPNDBaseLabel, use a descendant type." before anything is built.
  template <class T, class... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    static_assert(std::is_base_of_v<TPNDBaseLabel, T>);
    if constexpr (std::is_same_v<T, TPNDBaseLabel>) {
      throw EPondari("Can not create TPNDBaseLabel, use a descendant type.");
    } else {
      return std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    }
  }

  ~TPNDBaseLabel() override;
  TPNDBaseLabel(const TPNDBaseLabel&) = delete;
  TPNDBaseLabel& operator=(const TPNDBaseLabel&) = delete;

  // ---- Emptying and copying ----
  // Empties the parts named in aValue (see the .cpp for the order); Modified := False; change 8
  // when aPaint and a selection or items went away.
  void Clear(TQZLClearOpts aValue, bool aPaint);
  // Clear([cleAll], True), then the measure's Reset.
  void New();
  // Copies the options, the data binding's, background's and measure's values and the folders of
  // another document. Items, layers, styles, symbols and counters are not copied.
  void Assign(const TPNDBaseLabel& aSource);
  // The step after a host has streamed the document's properties in (see BeginLoading).
  void Loaded();
  // Marks the start of streaming the document's properties: setters then skip their side
  // effects until Loaded.
  void BeginLoading() { fLoading = true; }
  bool ComponentLoading() const { return fLoading; }
  // The image folder as an absolute path (a relative folder is taken from the executable's).
  std::string GetAbsoluteImagePath() const;
  // The next internal item id; advances the counter (which stops at the largest Integer rather
  // than overflow).
  int32_t NextInID() {
    const int32_t id = fMaxID;
    AdvanceMaxID();
    return id;
  }
  // An internal id read from a record: the counter moves past it. Inside a read the counter is
  // only raised to it, as the end of the read advances it by one; outside a read (an item
  // re-created by undo) it moves past it at once, so that no later item takes the same id.
  void ReserveInID(int32_t aInID);
  // The internal id for aItem that a record or JSON object stores: the stored one when no other
  // item holds it, else a new one above every id present, as a paste numbers its items. Either
  // is reserved, so that no two items share an id and the counter stays above every id. A preview
  // copy keeps the stored id: it stands for the item that holds it.
  int32_t TakeStoredInID(int32_t aInID, const TPNDBaseItem* aItem);
  // A paste renumbers its items: each record's stored internal id is noted with the id its item
  // took (only while a paste reads), so that the items of the paste that name others by id (its
  // connectors) can follow them when the paste ends.
  void NotePastedInID(int32_t aStored, int32_t aInID);
  // At the end of a paste: the id the item whose record stored aStored took; 0 when no item of
  // the paste stored it (an item that was not copied with it, whatever holds its id here).
  int32_t PastedInID(int32_t aStored) const;

  // ---- Owned parts ----
  TPNDMeasure& Measure() const { return *fMeasure; }
  TPNDBackSurf& BackSurf() const { return *fBackSurf; }
  TPNDSettings& Settings() const { return *fSettings; }
  TPNDMapping& Mapping() const { return *fMapping; }
  TPNDData& Data() const { return *fData; }
  TPNDBasePrintInfo& PrintInfo() const { return *fPrintInfo; }
  // Each copies the values of the given object into the owned part; nullptr is ignored.
  void SetMeasure(const TPNDMeasure* aValue);
  void SetBackSurf(const TPNDBackSurf* aValue);
  void SetSettings(const TPNDSettings* aValue);
  void SetMapping(const TPNDMapping* aValue);

  // ---- Simple document-wide properties ----
  TPondariOptions Options() const { return fOptions; }
  void SetOptions(TPondariOptions aValue) { fOptions = aValue; }
  TQZLUnits Units() const { return fUnits; }
  // Labelling and flow charts allow only mm, inch and cm (others become mm); change 5; arrow
  // lines that show their measured length follow.
  void SetUnits(TQZLUnits aValue);
  TQZLEditorMode EditorMode() const { return fEditorMode; }
  void SetEditorMode(TQZLEditorMode aValue);
  // Editing is allowed and the document is not in interactive mode.
  bool Editable() const { return fEditable && fEditorMode != TQZLEditorMode::emInteractive; }
  void SetEditable(bool aValue) { fEditable = aValue; }
  bool LayerZOrder() const { return fLayerZOrder; }
  void SetLayerZOrder(bool aValue);
  const std::string& LanguageFileName() const { return fLngFileName; }
  // A different, non-empty name loads that language file into the message catalogue.
  void SetLanguageFileName(const std::string& aValue);
  std::string ImageFolder, OpenImgFolder, LibraryFolder;
  bool ShowDispWidthHandle = false;

  int32_t ReadedVersion() const { return fReadedVer; }
  bool Update() const { return fUpdate; }
  bool Modified() const { return fModified; }
  void SetModified(bool aValue) { fModified = aValue; }
  TPondariStateOptions States() const { return fStates.Get(); }
  void IncludeState(TPondariState aState) { fStates.Include(aState); }
  void ExcludeState(TPondariState aState) { fStates.Exclude(aState); }
  int32_t IdxLayerBack() const { return fIdxBack; }
  TQZLAngle Angle() const { return fAngle; }

  // ---- Lists (counts and positions; the full accessors come with the accessor set) ----
  // Room for aCount more items in the list, before a read adds that many one by one.
  void ReserveItems(size_t aCount) {
    fItems.reserve(fItems.size() + aCount);
    ReserveReadShots(aCount);
  }
  int ItemsCount() const { return static_cast<int>(fItems.size()); }
  // Item aIndex (0-based) in stacking order.
  TPNDBaseItem& ItemAt(int aIndex) const { return *fItems.at(aIndex); }
  int PreviewCount() const { return static_cast<int>(fPreview.size()); }
  int LayersCount() const { return static_cast<int>(fLayers.size()); }
  TPNDLayer& LayerAt(int aIndex) const { return *fLayers.at(aIndex); }
  // The first layer; nullptr when the document has none.
  TPNDLayer* FirstLayer() const { return fLayers.empty() ? nullptr : fLayers.front().get(); }
  int ActiveLayerIndex() const { return fActiveLayer; }
  int DimStylesCount() const { return static_cast<int>(fDimStyles.size()); }
  TPNDDimStyle& DimStyleAt(int aIndex) const { return *fDimStyles.at(aIndex); }
  // The style at 1-based position aIndex; nullptr for 0 and past the end. A negative index
  // raises EArgumentOutOfRangeException.
  TPNDDimStyle* GetDimStyle(int aIndex) const;
  // The first style with ID aID, nullptr when there is none.
  TPNDDimStyle* DimStyleByID(int16_t aID) const;
  // aList becomes the styles' names in list order.
  void GetDimStylesNames(std::vector<std::string>& aList) const;
  int ActiveDimStyleIndex() const { return fActiveDimStyle; }
  int SymbolCount() const { return static_cast<int>(fSymbols.size()); }
  TPNDBaseLibSymbol* CurrentLibSym() const { return fCurrentLibSym; }
  // A definition with the same GUID (ASCII case ignored) becomes current, and aSymbol is freed
  // when aDeleteIfExists (otherwise the caller keeps it); else aSymbol is appended and becomes
  // current (its bounds and translation computed).
  void AddSymbol(std::unique_ptr<TPNDBaseLibSymbol>& aSymbol, bool aDeleteIfExists);
  // Every definition with that GUID (ASCII case ignored) becomes current in turn, the last match
  // winning; false, the current one unchanged, when none matches.
  bool SelectSymbol(const std::string& aGuid);
  // The first definition with that GUID becomes current; false, unchanged, when none matches.
  bool FindSymbolByGuid(const std::string& aGuid);
  // The first definition with that GUID, or nullptr; the current one is not changed.
  TPNDBaseLibSymbol* SymbolByGuid(const std::string& aGuid) const;
  int CounterCount() const { return static_cast<int>(fCounters.size()); }
  int IntersectionCount() const;
  bool IsUndoEmpty() const { return fUndo.empty(); }
  bool IsRedoEmpty() const { return fRedo.empty(); }
  int32_t UndoGroupID() const { return fUnReID; }
  bool UndoGroupAdvancing() const { return fIncUnReID; }
  int CalcQueueCount() const { return static_cast<int>(fCalcs.Size()); }

  // ---- Update bracket, recalculation queue, read bracket ----
  // Collects changes until EndUpdate; brackets do not nest. Without aPaintOnEnd the closing
  // repaint is suppressed.
  void BeginUpdate(bool aPaintOnEnd);
  void EndUpdate();
  void EndUpdateSelection();
  // Repaints the views at once without recalculating the queue.
  void Refresh();
  // The document's side of an item's change report: 0 no repaint, 1 appearance, 3 layout of a
  // visible item, 4 layout of a hidden item.
  void ItemChanged(uint8_t aKind, TPNDBaseItem* aItem);
  // Queues every item for layout, as a change of a setting that all stored extents follow (the
  // drawing scale) needs: the queue is laid out when the bracket closes, or before the next
  // output, as after a load.
  void QueueAllForLayout();
  // Recalculates every queued item once (reason 2), then empties the queue; connectors whose ends
  // moved follow, an arc connector's apex with them when aTakeApex (IQZLLinkEnds::EndsMoved).
  void RecalcQueued(bool aTakeApex = true);
  // Called by the item creators once an item's record or JSON object is read whole: during a
  // load an item laid out from its own record alone is recalculated at once (see
  // item_kinds::LaysOutAlone) instead of with the queue at the end of the read, and its entry
  // for the intersection search taken (TakeReadShot). With aMayWait (a stream record) it may
  // wait until kSettleBatch items are read, or the read ends, and is settled with them.
  void SettleReadItem(TPNDBaseItem& aItem, bool aMayWait = false);
  // Called by the creators before an item's stream record is read: a kind laid out at the end of
  // the read queues itself as its record is read, behind the items waiting to be settled, so
  // those are settled first, while they still stand last in the queue.
  void BeforeReadRecord(const TPNDBaseItem& aItem);
  // Every operation that writes or paints the document calls this first, on the main thread: an
  // item changed outside a bracket waits in the queue, and output must not show its old layout.
  // A recalculation that fails raises to the caller; the items recalculated before it, and the
  // failing one, leave the queue. Nothing happens while a load or paste is reading.
  void RecalcBeforeOutput() const;
  // The bracket around a load (aPaste False: the document is cleared first) or a paste. Prefer
  // TPNDReadBracket, which closes the bracket also when the read fails.
  void BeginRead(bool aPaste);
  // ---- The document's part of its two file forms ----
  // The format version every writer writes.
  static constexpr int32_t kFileVersion = 3200;
  // Version, editor mode, units, angle, then the measure, background, settings, print
  // information and data blocks.
  void WriteHeader(TBinaryWriter& bW) const;
  // Layers, dimension styles (drawing and interactive modes only; otherwise the count 0) and
  // counters, each a count and the records; then the unused symbol definitions are purged.
  void WriteLists(TBinaryWriter& bW);
  // Empties the document's content and reads what WriteHeader writes. Ordinals outside their
  // enumeration raise ERangeError.
  void ReadHeader(TBinaryReader& bR);
  // Reads what WriteLists writes; a count larger than the bytes left raises EReadError. A file
  // without layers leaves the default first layer, a drawing without styles the default style.
  void ReadLists(TBinaryReader& bR);
  // The whole document, items included, as one JSON object.
  nlohmann::ordered_json GetJson() const;
  // The text of GetJson (compact, or indented with one tab per level), each item's object built,
  // written and freed in turn rather than all of them held at once.
  std::string GetJsonString(bool aCompact) const;
  // Saves the text of GetJsonString in place of aFileName as WriteFileReplacing does, written to
  // the file in pieces as the items are written instead of standing whole in memory first.
  void SaveJsonFile(const std::string& aFileName, bool aCompact) const;
  // Reads every member but "PrintInfo" and "Items"; a document that is no object, or a member
  // of the wrong kind, raises EConvertError. Every "Symbols" element becomes a definition (through
  // NewLibSymbol), a repeated GUID kept once.
  void ReadJson(const nlohmann::ordered_json& aJson);
  void EndRead(bool aNotify);
  // ---- Text diagrams (diagram_loader.cpp) ----
  // Reads the file whole (see DiagramFileText) and hands it to LoadFromDiagramText; dgAuto takes
  // the syntax from the file's extension, or leaves it to the content. False, and nothing
  // changed, for a name that is no file or a folder.
  bool LoadFromDiagram(const std::string& aFilename, TQZLDiagramFormat aFormat);
  // What the registered DiagramLoader answers for the text; False when none is registered.
  bool LoadFromDiagramText(const std::string& aText, TQZLDiagramFormat aFormat);
  // ---- Loading through a fresh document ----
  // A load reads into a fresh document and only then replaces this one's content, so that a
  // failed load leaves this document, its history, selection and Modified flag as they were.
  // PrepareLoadTarget gives the fresh document what a load keeps: the options, folders, layer
  // order and map planner, the print information, the first dimension style and the data
  // binding's sources.
  void PrepareLoadTarget(TPNDBaseLabel& aTarget) const;
  // Takes over everything aLoaded read (its settings, parts, lists and items, with their owner
  // references pointed here); the old content goes to aLoaded, to be freed with it. The history,
  // selection and reference lines are emptied; then the observers hear what a load tells them.
  void TakeOverLoaded(TPNDBaseLabel& aLoaded);
  // Closes a read bracket after a failed read: the reading flags, the undo option and the
  // advancing of the undo group come back; nothing is resolved or recalculated and the queue
  // is dropped. Does nothing outside a read.
  void AbortRead();

  // ---- Observers ----
  void Attach(IQZObserver* aObserver);
  void Detach(IQZObserver* aObserver);
  // Delivers change aKind (0..20) to the observers that take it; inside an update bracket a
  // change 3 is only remembered.
  void Notify(uint8_t aKind);
  TQZChangeValue MakeChangeValue(uint8_t aKind) const;
  // Asks a property observer to open the dialog of the one selected item.
  bool DoDblClick();
  int ObserverCount() const { return static_cast<int>(fObservers.size()); }
  bool ConnectedEditors() const { return fConEditors; }

  // ---- Title block ----
  // Flow charts and drawings only: builds the title block and page frame on the box layer (the
  // first layer with lopBox, created as "BoxLayer" without lopSelectable when there is none, which
  // also forces aReset). With aReset the box layer's items are freed and the block is created
  // anew through the creation operations and the items' setters, as one undo group; without it
  // only the scale, title and author texts are refreshed from the measure.
  void FillBoxLayer(bool aReset);
  // Whether the background layer's picture has a margin on any side; false without a
  // background layer.
  bool HasBackMargins() const;

  // ---- Editing operations used by the document ----
  // Re-sorts the items by the position of their layers (stable: items of one layer keep their
  // order), only with LayerZOrder on and two or more layers.
  void SortItemsZLayer();
  // Arranging the selection (editing/arrange.cpp), each one undo step. Spacing: aGap in the
  // document's unit between the extents, or -1.0 for even spacing between the first and the last
  // item; a single item is centred on the label. The selection ends up sorted by position.
  void SpaceHorizontal(float aGap);
  void SpaceVertical(float aGap);
  // One item is centred on the label; several on the first selected item.
  void CenterHorizontal();
  void CenterVertical();
  // Every selected item after the first takes the first one's side; an ordinal outside the
  // enumeration raises ERangeError.
  void AlignObjects(TQZLObjectAlign aType);
  // The first selected sizeable item (not a Bezier curve) gives its height (width) to the other
  // sizeable items; circles, level gauges and sectors stay round.
  void SameHeight();
  void SameWidth();
  // Labelling only: the whole label turns by a quarter; the undo history is emptied, as its
  // commands hold points of the unturned label.
  void RotateLeft();
  void RotateRight();
  void ClearSelection(bool aPaint);
  void ResetMultiDrag();
  void AddToSelection(TPNDBaseItem* aValue, bool aNotify);
  int SelectionCount() const { return static_cast<int>(fSelection.size()); }
  bool IsSelected(const TPNDBaseItem* aItem) const;
  // The first selected item; nullptr for an empty selection.
  TPNDBaseItem* Select() const { return fSelection.empty() ? nullptr : fSelection.front(); }
  // Searches for the editor and the host (editing/search.cpp). Items are walked from the top of the
  // stacking order for the pointer searches, from the bottom for the id look-ups; only the
  // selection state of items changes, and no undo command is recorded.
  // A snap point of kind aSnap in the closed square of half width gap around (ax, ay): the
  // crossings of the intersection list for snCross, else the first pickable item that answers.
  // aRef is written only on success.
  bool SearchPoint(int64_t ax, int64_t ay, int32_t gap, TQZLSnap aSnap, TQZLRef& aRef, bool aExcludeSelected);
  // The first item with that internal id, or with that ID text (ASCII case ignored; an empty text
  // finds an empty ID only); with aScrollToView it alone becomes selected and the views are asked
  // to show it (change 9).
  TPNDBaseItem* SearchItem(int32_t aID, bool aScrollToView);
  TPNDBaseItem* SearchItem(const std::string& aID, bool aScrollToView);
  // As SearchItem by text; with aSelect the match alone becomes selected (change 8).
  TPNDBaseItem* ElementByID(const std::string& aID, bool aSelect);
  // The connection target under (ax, ay), filled into aLink by the item; aLink is reset first
  // whatever the answer (its anchor positions kept).
  bool SearchLink(int64_t ax, int64_t ay, TQZLink& aLink);
  // Starts a text move when (ax, ay) hits the first selected item.
  bool SearchSelectedText(int64_t ax, int64_t ay, int32_t gap, TShiftState Shift);
  // The hit test of aItem; false for nullptr.
  bool PickItem(const TPNDBaseItem* aItem, int64_t bx, int64_t by, int32_t gap, bool aInt) const;
  int SelPointCount() const { return static_cast<int>(fSelPoint.size()); }
  // ---- The property inspector's edits (editing/inspector_apply.cpp) ----
  // Applies one edited inspector field (editor kind, row kind and group, position, the value in
  // aValue) to every selected item as one undo step and answers what the items now hold (with
  // "Link" rows for fields that changed with it); null while the document is not editable. A
  // value that is not an object, of the wrong kind or beyond its type, an enumeration byte that
  // names no value, a layer position below -1 or a dimension-style position outside the list is
  // refused before anything changes. A class row that meets an item of another class raises
  // EInvalidCast; the items before it keep their new values.
  nlohmann::ordered_json UpdateProp(TQZLInsProp aProp, int32_t aKind, int32_t aType, int32_t aPos,
                                    const nlohmann::ordered_json& aValue);
  // An item's binary record (its type code first), and the same record written back into the
  // item object, which keeps its internal id and its place in the selection.
  static std::string ItemRecord(const TPNDBaseItem& aItem);
  void RestoreItemRecord(TPNDBaseItem& aItem, const std::string& aRecord);
  void FillSelPoints();
  void FireInfoEvent(bool checkEditors);
  bool UpdateMeasureTexts();
  // ---- Background intersection search (editing/intersections.cpp) ----
  // Ends the run under way; returns once the worker has let go of the document (joined later).
  void StopIntersections();
  // Asks for a run over the visible items; a request while a run is under way is dropped.
  void CheckIntersetions();
  // Stops a run under way, then empties the published list.
  void ClearIntersections();
  // Removes the published points that name the item.
  void RemoveIntersections(int32_t aInID);
  // The same for several items in one pass over the list (deleting a selection).
  void RemoveIntersections(const std::vector<int32_t>& aInIDs);
  // A copy of the published list, taken under the lock.
  std::vector<TIntSecPoint> IntersectionPoints() const;
  // The visible items' kinds, ids and geometry as a run copies them.
  TIntersectSnapshot IntersectSnapshot() const;
  // The entry of one item, appended when the item is visible and can yield a point.
  static void AppendIntersectShape(const TPNDBaseItem& aItem, TIntersectSnapshot& aShots);
  // The entries of the items from list position aFrom (0-based) on, appended.
  void AppendIntersectShapes(size_t aFrom, TIntersectSnapshot& aShots) const;
  // The straight segments of a line, arrow line, dimension, polyline, rectangle or polygon;
  // none for other kinds. Segment aIndex counts from 0; false outside the segments.
  static int ItemSegmentCount(const TPNDBaseItem& aItem);
  static bool ItemSegment(const TPNDBaseItem& aItem, int aIndex, int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2);
  // Test seams: wait until no run is under way (a held run is released first), and hold the
  // next runs at their start.
  void WaitIntersections();
  void HoldIntersections(bool aHold) { fThread.Hold(aHold); }
  bool IntersectionsActive() const { return fComputActive; }
  // The last published run stopped at its limit: the list holds only part of the crossings.
  // The host heard so through OnInfoMsg when the run was joined.
  bool IntersectionsCapped() const { return fIntersectCapped; }
  // The limit of later runs on the points they list; 10 million unless set. The index's limit on
  // the pairs it holds at once stays at its own default whatever this is.
  void SetIntersectionCap(size_t aPoints) { fIntersectCap = aPoints; }
  void ClearRefLines();
  int32_t NumRefLines() const { return fNumRefLines; }

  // ---- The interactive editor (editing/): a host passes presses, moves and releases in base
  // points. A gesture (press to release, or one key step, right-button insertion, MoveSelection
  // or MoveSize) records each changed item's points once and is one undo step.
  // The press; for the connector tools bx carries the item's internal id and by the anchor.
  void PickEditor(int64_t bx, int64_t by, int32_t gap, TShiftState Shift, bool aRefLines);
  // Finishes a centre-and-radius figure with a typed radius b.
  void PickEditor(int32_t b, TShiftState Shift, bool aRefLines);
  void FlowAction(TQZLFlowType aType);
  void LinkAction(TQZLinkType aType);
  void RequestRepaint();
  // A drag step or an arrow-key step; what the numbers mean depends on the drag (editing/).
  void MoveEditor(int64_t bx, int64_t by, int64_t grX, int64_t grY, bool aRefLines, bool aFromKeyboard);
  bool MoveGridEditor(int64_t bx, int64_t by, int64_t grX, int64_t grY, bool aRefLines);
  bool MoveSelection(float ax, float ay, bool aRefLines, bool checkBounds);
  bool MoveSize(float aValue, TQZLMoveOpt moveOP, bool aRefLines, bool checkBounds);
  void UpEditor(int64_t bx, int64_t by);
  void RightButton(int64_t bx, int64_t by, int64_t gap, TShiftState Shift);
  void UpdateEditing(bool aFillSel);
  // The print thread's flag changes; values above 15 are ignored.
  void AddState(TPondariState aState);
  void RemoveState(TPondariState aState);
  void FillRefPoints();
  void CollectLinks();
  void CalcRefLines();
  // The last rubber band.
  const TQZLRect& SelectionRect() const { return fRect; }
  // Whether a gesture's undo group is open (between its first recorded change and its end).
  bool GestureOpen() const { return fGestureOpen; }

  // ---- Accessors: lists by position, active entries, selection, stacking, conversions ----
  // Items, symbol definitions, layers, the selection and its handles and the reference lines
  // count from 1; dimension styles count from 0.
  // nullptr for 0 or an index above the count.
  TPNDBaseItem* GetItem(int aIndex) const;
  TPNDBaseLibSymbol* GetSymbol(int aIndex) const;
  // Every layer's name in list order; aList is emptied first.
  void GetLayersNames(std::vector<std::string>& aList) const;
  // A new layer at the end of the list, named by the catalogue's "NewLayer".
  TPNDLayer& AddLayer();
  // Swaps two layers (both 2 .. LayersCount: the first layer never moves), re-sorts the items
  // and looks for the background layer again. False for any other pair.
  bool ExchangeLayers(int aIdx1, int aIdx2);
  // False when aIdx is already active or outside 1 .. LayersCount.
  bool SetActiveLayer(int16_t aIdx);
  // Frees layer aIdx (1-based); its items move to the first layer, which becomes active when the
  // deleted one was; the items are re-sorted. False for the first layer and outside the list
  // (editing/layer_style_removal.cpp).
  bool DeleteLayer(int16_t aIdx);
  // Frees the active dimension style; its dimensions take the first style (and are
  // recalculated), which becomes active. The first style, and any style with the default's
  // identifier 1, raises EPondari with the catalogue error "DelDefStyle".
  bool DeleteActiveDimStyle();
  // Raises EArgumentOutOfRangeException when the active index names no layer.
  TPNDLayer& ActiveLayer() const;
  // The last visible layer carrying a picture or a map becomes the background layer
  // (IdxLayerBack, 1-based; -1 for none) and its image is marked for reading.
  void FindBackLayer();
  bool NeedReadImage() const { return fNeedReadImg; }
  // The painter that read the background picture again clears the mark.
  void ClearNeedReadImage() { fNeedReadImg = false; }
  // Raises EArgumentOutOfRangeException when the active index names no style.
  TPNDDimStyle& ActiveDimStyle() const;
  // 0-based position, -1 when absent.
  int16_t DimIdx(const TPNDDimStyle* aDimStyle) const;
  // 0-based; false when already active or not a position of the list.
  bool SetActiveDimStyle(int16_t aIdx);
  // The first style named aName (ASCII case ignored) that is not the active one becomes active.
  bool SetActiveDimStyle(const std::string& aName);
  // Raises EArgumentOutOfRangeException outside 1 .. SelectionCount.
  TPNDBaseItem& GetSelection(int aIndex) const;
  // An empty handle outside 1 .. SelPointCount.
  TQZSelectionValue GetSelPoint(int aIndex) const;
  // aValue alone becomes the selection with state aState; nullptr does nothing.
  void SetSelection(TPNDBaseItem* aValue, TQZLItemState aState);
  bool IsInSelection(int32_t aInID) const;
  // The next (previous) visible and selectable item after the first selected one; no wrap.
  bool SelectNext();
  bool SelectPrior();
  // The text facet of the first selected item when it is a text or rich text.
  IQZLText* GetTextObject() const;
  // The first selected item to the bottom (top) of the stacking order, one undo step; nothing
  // when it is there already.
  void SendToBack();
  void BringToFront();
  // aItem's place in the stacking order (0 the bottom); ItemsCount when it is not an item.
  size_t StackPlace(const TPNDBaseItem* aItem) const;
  // Reference line 1 to 4; raises EArgumentOutOfRangeException for any other index.
  TQZLRefLine& GetRefLine(int aIndex);

  // Conversions between base points, millimetres, the document's units and device pixels. With
  // aRestric the units dm, m, ft and yd count as millimetres.
  float GetVal(int32_t aValue, bool aRestric) const;
  // Document units to base points, saturated to 32 bits.
  int32_t SetVal(float aValue, bool aRestric) const;
  float GetValMM(int64_t aValue) const;
  float GetValFromMM(float aValue) const;
  float BaseValue(float aValue) const { return GetValFromMM(aValue); }
  float UnitValue(float aValue, bool aRestric) const;
  int64_t BaseAsMM(float aValue) const;
  float GetDrawValue(float aValue, int32_t dpi) const;
  float GetDrawValue(int64_t aBaseValue, int32_t dpi) const;
  float GetDataDrawValue(float aValue, int32_t dpi) const;
  int32_t GetPrintValue(float aValue, int32_t dpi) const;
  int32_t GetPrintFromBase(int64_t aValue, int32_t dpi) const;
  float GetDataPrintValue(int32_t aValue, int32_t dpi) const;
  // The anchor of a box turned by aAngle and aligned by aHorz and aVert, in document units.
  float GetRefX(const TQZLRect& aRect, TQZLAngle aAngle, TQZLHorzAlign aHorz, TQZLVertAlign aVert) const;
  float GetRefY(const TQZLRect& aRect, TQZLAngle aAngle, TQZLHorzAlign aHorz, TQZLVertAlign aVert) const;

  // Declared with the accessors, defined with the subsystems they need: the symbol library
  // (current definition, loading by GUID or name), the dimension styles' changed mark, the items'
  // extents and the editor's action state.
  void SetCurrentLibSym(TPNDBaseLibSymbol* aValue);
  bool LoadSymbolByGuid(const std::string& aFile, const std::string& aGuid);
  bool LoadSymbolByName(const std::string& aFile, const std::string& aName);
  void ResetDimStyles();
  void CheckFit(int64_t& aMinX, int64_t& aMaxX, int64_t& aMinY, int64_t& aMaxY) const;
  TQZLEdAction Action() const;
  void SetAction(TQZLEdAction aValue);
  TQZLEdState EditorState() const;
  void ResetAction();
  void LastAction();

  // ---- Items: registry, undo history and the accessors the item base uses ----
  // Layer aIndex (1-based); 0, a negative index or one above LayersCount gives the first layer.
  // nullptr only while the document has no layer at all.
  TPNDLayer* GetLayer(int aIndex) const;
  // 0-based position of aLayer in the layer list; -1 when it is not there.
  int16_t LayerIdx(const TPNDLayer* aLayer) const;
  // Whether an item other than aItem has the user ID aID, ASCII case ignored.
  bool IDInUse(const std::string& aID, const TPNDBaseItem* aItem) const;
  // The keyboard and paste step: 2000 base points times the drawing scale.
  int64_t BaseMoveInc() const;
  // The item of the list with internal id aInID; nullptr when there is none (deleted since).
  TPNDBaseItem* FindItemByInID(int32_t aInID) const;
  // Removes aItem from the document and frees it, with the connectors carried in the link list
  // that end at it, recording their delete commands first and the item's last, as one undo step
  // (editing/removal.cpp). Every list lets go of them; connectors ending at it that are not
  // carried stay, unbound. With RemoveSelection a selected aItem leaves the selection (change 8)
  // also when it is not in the document.
  void DeleteItem(TPNDBaseItem* aItem, bool RemoveSelection);
  // Deletes every selected item (with its carried connectors) as one undo step; each selected
  // item is reported through OnUnSelectItem before anything is freed; change 8.
  void DeleteSelection();
  // Deletes point aPos (1-based) of the first selected polyline, polygon or Bezier curve, its
  // point list recorded first; the bounds and handles follow, change 8. False, nothing changed,
  // for an empty selection, another kind or a position outside the points.
  bool DeletePoint(int32_t aPos);
  // Millimetres to base points, half to even, saturated.
  int64_t SetValMM(float aValue) const;
  // One side (1 Left, 2 Right, 3 Top, 4 Bottom) of the one selected item's bounds in the
  // document's unit; -1 for any other selection or side.
  float SizeSelection(int16_t aType) const;
  // Over all selected items' bounds in base points: 1 the smallest Left, 2 the largest Right, 3
  // the smallest Top, 4 the largest Bottom; -1 for an empty selection or any other side.
  int64_t SelectionBounds(int16_t aType) const;
  // Replaces the published crossing list, as the intersection search does when it finishes.
  void PublishIntersections(std::vector<TIntSecPoint> aList);
  // Takes out an item whose reading failed as if it had never been created: from the item (or
  // preview) list, the selection, the links and the recalculation queue, with no delete command;
  // the commands recorded for it since the undo stack held aUndoMark commands go with it.
  void DiscardItem(TPNDBaseItem* aItem, size_t aUndoMark);
  size_t UndoMark() const { return fUndo.size(); }
  // Undoes (redoes) the top group of commands.
  void Undo();
  void Redo();
  bool Undoing() const { return fUndoing; }
  bool Redoing() const { return fRedoing; }
  // The label extent in base points including the drawing scale, as moves and rotation use it.
  int64_t LabelExtentWidth() const;
  int64_t LabelExtentHeight() const;

  // ---- SVG export (svg_export.cpp) ----
  // The root element, sized to the paper in millimetres as ExportType and Factor ask.
  std::string SVGRoot(TQZLExportSVG ExportType, float Factor) const;
  // The file's text without the background picture: the root, the elements of every exported
  // item in stacking order, the definitions the items asked for and "</svg>", each line followed
  // by CR LF.
  std::string SVG(TQZLExportSVG ExportType, float Factor, bool attrID) const;
  // SVG with the background layer's picture, written as UTF-8 with a byte-order mark through a
  // temporary file renamed over aFilename.
  void SaveSVG(const std::string& aFilename, TQZLExportSVG ExportType, float Factor, bool attrID) const;

  // ---- Dimension placement (dim_placement.cpp) ----
  // Type and points 3 to 8 of a new linear dimension from its measured points (aX1, aY1),
  // (aX2, aY2) and a side point, with the active style.
  void CalcDimPoints(int64_t aX1, int64_t aY1, int64_t aX2, int64_t aY2, int64_t aPX, int64_t aPY,
                     TQZDimType& aDimType, int64_t& aX3, int64_t& aY3, int64_t& aX4, int64_t& aY4, int64_t& aX5,
                     int64_t& aY5, int64_t& aX6, int64_t& aY6, int64_t& aX7, int64_t& aY7, int64_t& aX8,
                     int64_t& aY8) const;
  // Points 3 to 8 of a dimension from its given points and its style (no undo, no report, no
  // bounds). Any other item raises EInvalidCast and changes nothing; aText is not read.
  void AsignDimPosition(TPNDBaseItem* aDim, bool aText) const;
  // The segment of a line, arrow line, polyline or polygon nearest to the pick position; aIndex
  // is its first point (-1 and false for other kinds, nullptr and fewer than two points).
  bool GetItemLineSegmentIndex(const TPNDBaseItem* aItem, int64_t aPickX, int64_t aPickY, int& aIndex,
                               int64_t& aX1, int64_t& aY1, int64_t& aX2, int64_t& aY2) const;
  bool GetItemLineSegment(const TPNDBaseItem* aItem, int64_t aPickX, int64_t aPickY, int64_t& aX1, int64_t& aY1,
                          int64_t& aX2, int64_t& aY2) const;
  // Recalculates (reason 0) every dimension whose style changed, then clears the styles' marks.
  void CalcDimValues();

  // ---- Counters (counted from 1; names found without regard to ASCII case) ----
  TPNDCounter* GetCounter(int aIndex) const;
  TPNDCounter* FindCounter(const std::string& coName) const;
  // Whether a counter other than aCounter (nullptr: any) has the name.
  bool CounterName(const std::string& coName, const TPNDCounter* aCounter) const;
  // Value of the first counter of that name; empty when there is none.
  std::string CounterValue(const std::string& aName) const;
  // Unbinds the items bound to the counter's exact name, then frees it; false when it is not ours.
  bool RemoveCounter(TPNDCounter* aCounter);

  // ---- Data values by fill type and the name lists of bindable names ----
  std::string DataValue(const std::string& aName, const std::string& aFormat, TQZLFillType aType) const;
  int32_t DataIntValue(const std::string& aName, TQZLFillType aType) const;
  float DataNumValue(const std::string& aName, TQZLFillType aType) const;
  bool DataGraphic(const std::string& aName, std::vector<uint8_t>& aBytes) const;
  // The value a bound item shows for the current label: false (aValue untouched) while the
  // binding has nothing to show (TPNDData::IsValidData), else DataValue's text.
  bool BoundDataValue(TQZLFillType aType, const std::string& aField, const std::string& aFormat,
                      std::string& aValue) const;
  // The document's data takes a copy of aValue; nullptr is ignored.
  void SetData(const TPNDData* aValue);
  // Each empties List and fills it; a non-empty aData puts the unbinding entry first. Entries
  // carry their source's marker where the operation says so.
  void GetDataFields(std::vector<std::string>& List, const std::string& aData, bool AddCounters, bool OnlyBlob,
                     bool OnlyBool, bool RemoveBlob) const;
  void GetImgFields(std::vector<std::string>& List, const std::string& aData, bool IncSymbol) const;
  void GetIntFields(std::vector<std::string>& List, const std::string& aData, bool IncSymbol, bool AddCounters) const;
  void GetNumFields(std::vector<std::string>& List, const std::string& aData, bool IncSymbol, bool AddCounters) const;
  void GetTxtFields(std::vector<std::string>& List, const std::string& aData, bool IncSymbol) const;
  void GetDetailFields(std::vector<std::string>& List, const std::string& aData, const std::string& dName) const;
  void GetDetails(std::vector<std::string>& List, bool IncSymbol) const;
  void GetDataDetails(std::vector<std::string>& List, const std::string& aData, bool IncSymbol) const;
  void GetMasterDetailFields(std::vector<std::string>& List, const std::string& dSymName, bool IncSymbol,
                             bool ExcludeImg) const;

  // ---- Print-run planning ----
  // One label further: the records, the active counters, or both by the run's fill type.
  void NextData();
  // Puts the run on the first label of page aPage; with aFillData the page's copies are filled.
  void GoToPage(int32_t aPage, bool aFillData, bool aCheck);
  // Gives the preview copies of page aPage their labels' values (once per page).
  void FillPage(int32_t aPage);
  // The copy buffer: an Int32 count, then the selected items' records in selection order.
  void CopySelection();
  const std::vector<uint8_t>& CopyBuffer() const { return fMemCopy; }
  // Replaces the copy buffer (a host restoring one, or a test).
  void SetCopyBuffer(std::vector<uint8_t> aBytes) { fMemCopy = std::move(aBytes); }
  // Frees the symbol definitions no symbol item shows; the first one always stays.
  void PurgeSymbols();
  // The preview copy aIndex (0-based).
  TPNDBaseItem& PreviewAt(int aIndex) const { return *fPreview.at(static_cast<size_t>(aIndex)); }

  // ---- Abstract operations (supplied by a platform descendant) ----
  virtual TPNDBaseItem* NewText(int64_t x1, int64_t y1);
  virtual TPNDBaseItem* NewParagraph(int64_t x1, int64_t y1, int64_t Width, int64_t Height);
  virtual TPNDBaseItem* NewRichText(int64_t x1, int64_t y1, int64_t Width, int64_t Height);
  virtual TPNDBaseItem* NewPoint(int64_t x1, int64_t y1);
  virtual TPNDBaseItem* NewLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  virtual TPNDBaseItem* NewArrowLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  virtual TPNDBaseItem* NewPolyLine(const std::vector<int64_t>& aPoints);
  virtual TPNDBaseItem* NewBezier(const std::vector<int64_t>& aPoints);
  virtual TPNDBaseItem* NewArc(int64_t cx, int64_t cy, int64_t Radio, float aStart, float aEnd);
  virtual TPNDBaseItem* NewArc3P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3);
  virtual TPNDBaseItem* NewRectangle(int64_t x1, int64_t y1, int64_t Width, int64_t Height);
  virtual TPNDBaseItem* NewPackage(int64_t x1, int64_t y1, int64_t Width, int64_t Height);
  virtual TPNDBaseItem* NewPolygon(const std::vector<int64_t>& aPoints);
  virtual TPNDBaseItem* NewCircle(int64_t x1, int64_t y1, int64_t Radio);
  virtual TPNDBaseItem* NewCircle2P(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  virtual TPNDBaseItem* NewCircle3P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3);
  virtual TPNDBaseItem* NewSector(int64_t x1, int64_t y1, int64_t Radio, float aStart, float aSweep);
  virtual TPNDBaseItem* NewSector2P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, float aStart, float aSweep);
  virtual TPNDBaseItem* NewSector3P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                                    float aStart, float aSweep);
  virtual TPNDBaseItem* NewLevel(int64_t x1, int64_t y1, int64_t Radio);
  virtual TPNDBaseItem* NewEllipse(int64_t x1, int64_t y1, int64_t RadioX, int64_t RadioY);
  // Codes are 8-bit (Windows-1252) byte strings, except the QR code's UTF-8 text.
  virtual TPNDBaseItem* NewBarcode(int64_t x1, int64_t y1, const std::string& aCode, TQZLBarType aType);
  virtual TPNDBaseItem* NewPDF417(int64_t x1, int64_t y1, const std::string& aCode);
  virtual TPNDBaseItem* NewDataMatrix(int64_t x1, int64_t y1, const std::string& aCode);
  virtual TPNDBaseItem* NewQRCode(int64_t x1, int64_t y1, const std::string& aCode);
  // nullptr when the user cancels a dialog.
  virtual TPNDBaseItem* NewImage(int64_t x1, int64_t y1, int64_t Width, int64_t Height,
                                 const std::string& aFileName, bool aMap);
  virtual TPNDBaseItem* NewFlow(int64_t x1, int64_t y1, int64_t Width, int64_t Height, TQZLFlowType aType);
  virtual TPNDBaseItem* NewLink(int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2, TQZLinkType aType);
  virtual TPNDBaseItem* NewPolyLink(int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2, TQZLinkType aType,
                                    const std::vector<int64_t>& aPoints);
  virtual TPNDBaseItem* NewTable(int64_t x1, int64_t y1, int64_t Width, int64_t Height);
  virtual TPNDBaseItem* NewPolyText(int64_t x1, int64_t y1);
  virtual TPNDBaseItem* NewRank(int64_t x1, int64_t y1, int64_t Width, int64_t Height);
  virtual TPNDBaseItem* NewNutriScore(int64_t x1, int64_t y1, int64_t Width, int64_t Height);
  virtual TPNDBaseItem* NewSymbol(int64_t x1, int64_t y1);
  // An empty concrete symbol definition (for the JSON reader).
  virtual std::unique_ptr<TPNDBaseLibSymbol> NewLibSymbol() const;
  // Adds the first definition of a library file with that GUID (aByGuid) or name to the
  // document; false when none matched.
  virtual bool LoadLibSymbol(const std::string& aFile, const std::string& aKey, bool aByGuid);
  virtual TPNDBaseItem* NewDim(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t pX, int64_t pY);
  virtual TPNDBaseItem* NewDimAngle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                                    int64_t x4, int64_t y4, int64_t pX, int64_t pY);
  virtual TPNDBaseItem* NewDimRadial1(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle);
  virtual TPNDBaseItem* NewDimRadial2(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle);
  virtual TPNDBaseItem* NewDimDiameter1(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle);
  virtual TPNDBaseItem* NewDimDiameter2(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle);
  virtual void AskListValues();
  virtual void AskQuestions();
  virtual void SelectPrinter();
  // Plans the print run: counters, value lists and questions that visible printable bound items
  // use become active, the data source is opened and the label and page counts are set.
  // Descendants extend it with the prompts and the preview copies.
  virtual void CheckPrintData();
  // From the stream's start: an Int32 format version, then one item record.
  virtual void CreateElementFromStream(const std::vector<uint8_t>& aStream);
  virtual void PasteSelection();
  virtual void Print();
  virtual void ExportDoc(TQZLExport aType, const std::string& aFilename, int32_t aPage, float aScale,
                         int16_t aQuality, bool aCheckData, bool aTransparent, bool aFit);
  virtual void LoadFromFile(const std::string& aFilename);
  virtual void SaveToFile(const std::string& aFilename, TQZLExt aFormat);
  // Picture bytes as PNG, for embedding in SVG as image/png. The document passes PNG bytes
  // through and raises ENotSupportedException for any other format; the component converts them.
  virtual std::string PictureAsPNG(const std::vector<uint8_t>& aBytes) const;
  // The document raises ENotSupportedException; the component composes maps from tiles.
  virtual void ComposeImage(const std::string& aLatitud, const std::string& aLongitud, int32_t aZoom,
                            int32_t aWidth, int32_t aHeight);

  // ---- Geodata imports (import/geodata_import.cpp) ----
  // Draw the parcels of a GML file or the routes, tracks and waypoints of a GPX file at a true
  // drawing scale on two new layers, and request a map picture of the paper's size through
  // ComposeImage. True when the picture was requested; it arrives through MapImageComposed or
  // MapImageFailed. A second import while a picture is pending raises EInvalidOpException. aZoom
  // is the most detailed zoom level allowed (GML) or the zoom itself, 0 choosing it (GPX).
  bool LoadFromGML(const std::string& aFilename, int32_t aZoom, TQZLMapProvider aProvider,
                   TQZLGMLMapTarget aMapTarget);
  bool LoadFromGPX(const std::string& aFilename, int32_t aZoom, TQZLMapProvider aProvider,
                   TQZLGMLMapTarget aMapTarget);
  // The completions of a map composition: place the picture (when its layer still exists) and
  // show the layers; the failure shows the data layer alone. Both clear the pending state and
  // the planner's Loading.
  void MapImageComposed();
  void MapImageFailed();
  bool GMLMapPending() const { return fGMLMapPending; }

  // ---- Events (an unassigned event is skipped) ----
  TQZLInfoMsgEvent OnInfoMsg;
  TQZLGetFontListEvent OnGetFontListEvent;
  TQZLUndoRedoEvent OnUndoRedoEvent;
  TQZLReadSymEvent OnReadSymEvent;
  TQZLSelectItem OnSelectItem;
  TQZLSelectItem OnUnSelectItem;
  TNotifyEvent OnLabelRotate;
  TQZLGMLCoordinateTransformEvent OnGMLCoordinateTransform;
  TNotifyEvent OnBeforePrint;
  TNotifyEvent OnAfterPrint;

 protected:
  TPNDBaseLabel();

  // The undo and redo stacks, for the command classes and the undo operations.
  std::vector<std::unique_ptr<TPNDCmd>>& UndoStack() { return fUndo; }
  std::vector<std::unique_ptr<TPNDCmd>>& RedoStack() { return fRedo; }
  // Records the creation of aItems, in that order, as one undo step: a paste reads its items
  // with recording off, and one undo takes them all away again.
  void RecordCreated(const std::vector<TPNDBaseItem*>& aItems);

 private:
  friend class TPNDBaseItem;
  friend class TPNDCmd;  // Items: the undo commands keep the stacks and the undo flags
  friend class TPNDLayer;
  friend class TPNDDimStyle;
  friend class TPNDCounter;

  // Moves the item at place aFrom to place aTo, the others keeping their order.
  void MoveInStack(size_t aFrom, size_t aTo);

  // GetJson without its last member, "Items".
  nlohmann::ordered_json JsonHead() const;
  // Writes the text of GetJsonString into aOut, calling aAfterItem after each item's object with
  // the number of items written so far (it may take what aOut holds).
  void WriteJsonText(std::string& aOut, bool aCompact, const std::function<void(size_t)>& aAfterItem) const;

  // The intersection run on the worker, and its completion on the main thread.
  void ComputeIntersections(const TIntersectSnapshot& aSnapshot, size_t aCap);
  // CheckIntersetions with the snapshot given, or taken now when there is none.
  void StartIntersections(std::optional<TIntersectSnapshot> aShots);
  // A load takes each settled item's entry for the search that starts at its end while the item
  // is in the cache, instead of in a pass over every item afterwards. It takes them while every
  // item of the list has one, in the list's order; they hold for the items that still stand so
  // at the end, unless an item changed after the read (ItemChanged outside the read drops them
  // all). TakeReadShots gives them, completed by a pass over the items after them.
  void ReserveReadShots(size_t aCount);
  void TakeReadShot(const TPNDBaseItem& aItem);
  void DropReadShots();
  std::optional<TIntersectSnapshot> TakeReadShots();
  void IntersectionsDone();
  TPNDLayer& AdoptLayer(std::unique_ptr<TPNDLayer> aLayer);
  TPNDDimStyle& AdoptDimStyle(std::unique_ptr<TPNDDimStyle> aStyle);
  // After a read: the default first layer and style when the file held none.
  void EnsureBaseParts();
  // Points every owned part, layer, style, counter and item at this document.
  void PointPartsHere();
  TPNDCounter& AdoptCounter(std::unique_ptr<TPNDCounter> aCounter);
  void AdoptItem(std::unique_ptr<TPNDBaseItem> aItem);
  void SetActiveDimStyleIndex(int aIndex) { fActiveDimStyle = aIndex; }
  void AdvanceMaxID() {
    if (fMaxID < INT32_MAX) ++fMaxID;
  }

  // A layer an import waits to complete, found again by serial: the layer may have been deleted
  // and its address taken by a new one meanwhile.
  struct TPendingLayer {
    uint64_t Serial = 0;
    void Set(const TPNDLayer* aLayer);
  };
  TPNDLayer* FindPendingLayer(const TPendingLayer& aRef) const;
  // The steps both imports share (geodata_import.cpp).
  friend class TGeodataImport;
  void ClearMapPending();

  // ---- The interactive editor's internal steps (editing/) ----
  // aItem alone becomes selected, its grips are rebuilt (not in emInteractive) and aKind is sent.
  void SelectAlone(TPNDBaseItem* aItem, uint8_t aKind);
  // SelectAlone with the request to bring the selection into view.
  void ScrollToItem(TPNDBaseItem* aItem);
  // Creates one item in an update bracket and makes it the only selected one. A creation that
  // raises closes the bracket, starts the tool over and reaches the caller.
  void CreateSelected(bool aPaint, const std::function<TPNDBaseItem*()>& aCreate);
  bool PickSelect(int64_t bx, int64_t by, int32_t gap, TShiftState Shift, bool aRefLines);
  bool PickReference(int32_t gap, TShiftState Shift, bool aTool, int64_t bx, int64_t by);
  bool FindCircle(int32_t gap, int64_t bx, int64_t by);
  void StartTextEdit();
  void SelectionUpkeep(bool aRefLines);
  // The construction tools (editing/cad_*.cpp): the dispatcher applies the current tool to the
  // picked item at (px, py) in one update bracket; the others answer whether the drawing changed.
  bool CadAction(TPNDBaseItem* aItem, int64_t px, int64_t py);
  bool TrimLine(TPNDBaseItem* aLine, int64_t px, int64_t py);
  bool TrimPolyLine(TPNDBaseItem* aPolyLine, int64_t px, int64_t py);
  bool TrimItem(TPNDBaseItem* aCut, TPNDBaseItem* aItem, int64_t px, int64_t py);
  // Applies up to two crossings found for a straight aItem's points 1 and 2.
  bool CutSegmentItem(TPNDBaseItem* aItem, int64_t px, int64_t py, int aCount, const TQZLPto& aFirst,
                      const TQZLPto& aSecond);
  bool TrimCircle(TPNDBaseItem* aCircle, int64_t px, int64_t py);
  bool TrimArc(TPNDBaseItem* aArc, int64_t px, int64_t py);
  // TrimItem for an arc aItem at one line or arc.
  bool TrimArcAt(TPNDBaseItem* aCut, TPNDBaseItem* aItem, int64_t px, int64_t py);
  bool ExtendItem(TPNDBaseItem* aBoundary, TPNDBaseItem* aItem, int64_t px, int64_t py);
  // The straight boundary an arc grows to: a line's segment, a polyline's or polygon's side nearest
  // the pick.
  bool BoundarySegment(const TPNDBaseItem* aBoundary, int64_t px, int64_t py, int64_t& x1, int64_t& y1, int64_t& x2,
                       int64_t& y2) const;
  bool JoinItems(TPNDBaseItem* aFirst, TPNDBaseItem* aSecond, int64_t px, int64_t py);
  // The offset copy of aRef at TAct's picked distance on the side of (px, py).
  void OffsetCopy(TPNDBaseItem* aRef, int64_t px, int64_t py);
  bool DragMove(bool aRefLines, bool checkBounds, int64_t dx, int64_t dy);
  bool DragGridMove(int64_t dx, int64_t dy, int64_t grX, int64_t grY, bool aRefLines, bool checkBounds);
  bool KeyGridMove(bool aRight, bool aDown, bool aRefLines, int64_t grX, int64_t grY);
  bool ResizeMove(TQZLMoveOpt aOpt, bool aRefLines, int64_t dx, int64_t dy, int64_t grX, int64_t grY,
                  bool checkBounds);
  bool PointMove(bool aRefLines, bool aClip, int64_t bx, int64_t by, int64_t grX, int64_t grY);
  bool RadiusMove(int64_t bx, int64_t by, int64_t grX, int64_t grY);
  bool EllipseRadiusMove(bool aX, int64_t bx, int64_t by, int64_t grX, int64_t grY);
  bool ArcPointMove(int64_t bx, int64_t by, int64_t grX, int64_t grY);
  bool LinkCurveMove(int64_t bx, int64_t by);
  // Route point aIndex of a connector to (bx, by), recorded once per gesture; false outside its
  // route.
  bool RoutePointMove(TPNDBaseItem& aLink, int32_t aIndex, int64_t bx, int64_t by, bool aCalc);
  bool SelectInRect(const TQZLRect& aRect, bool aCross);
  // Every selected item moves whole by (dx, dy), its first point onto the grid where one is given.
  void MoveSelectedBase(int64_t dx, int64_t dy, int64_t grX, int64_t grY);
  // Recalculation after a whole-item move: the text-bearing selected items, then the connectors.
  void RecalcMoved(bool aTextItems);
  // Gesture undo: the first change of an item in a gesture records its points (TPNDElePosCmd)
  // into the gesture's group, later changes record nothing; GestureEnd closes the group.
  void GestureRecord(TPNDBaseItem& aItem);
  // The same for a text's display width (a base-value command), an arc's shape and a connector's
  // route point (kind 9).
  void GestureRecordDispWidth(TPNDBaseItem& aItem);
  void GestureRecordArcShape(TPNDBaseItem& aItem);
  void GestureRecordRoutePoint(TPNDBaseItem& aItem, uint16_t aIndex);
  // Opens the gesture's group when needed; whether aWhat of aItem is changed first in it.
  bool GestureFirstChange(const TPNDBaseItem& aItem, int32_t aWhat);
  void GestureEnd();

  // Clear's steps that free layers; items on a freed layer move to the first layer left.
  void RemoveLayerAt(int aIndex);
  // The text DataIntValue and DataNumValue read for field and counter bindings.
  bool DataNumberText(const std::string& aName, TQZLFillType aType, std::string& aText) const;
  // EndUpdate's and EndRead's closing change and state reset.
  void CloseBracket();
  // Calls that wait for their subsystems.
  void ResolveReferences();
  // Whether an item of the kind may be in either list (fKindsAdded); false means surely not. The
  // walks over one kind (the bindings, the connector walks) ask it first.
  bool MayHoldKind(TQZLItemType aType) const { return (fKindsAdded >> static_cast<unsigned>(aType)) & 1u; }
  // Symbol items: bound again by GUID after a read; unbound when their definition goes.
  void BindSymbolItems();
  void UnbindLibSymbol(const TPNDBaseLibSymbol* aSymbol);
  // The dimension part of ResolveReferences (dim_placement.cpp).
  void BindDimStyles();
  // Connectors (link_tracking.cpp): bound by their end ids; let go of an item that leaves; routed
  // again at a bracket's close when an end has moved.
  void BindLinks();
  void ReleaseLinkEnds(const TPNDBaseItem* aItem);
  // The same for several items at once, in one walk over the connectors.
  void ReleaseLinkEnds(const std::vector<TPNDBaseItem*>& aItems);
  // Deleting (editing/removal.cpp): frees aDoomed (distinct items of the list), their delete
  // commands recorded in that order, and lets every list and the crossings go of them in one
  // pass each; a selected one is reported through OnUnSelectItem before it is freed.
  void FreeItems(const std::vector<TPNDBaseItem*>& aDoomed);
  // FreeItems' delete commands, each with the place its item will be re-created at.
  void RecordDeletes(const std::vector<TPNDBaseItem*>& aDoomed);
  // Makes the commands recorded until ReleaseUndoGroup one undo step, as an update bracket does;
  // false (and nothing to release) when a bracket or a read already holds the group.
  bool HoldUndoGroup();
  void ReleaseUndoGroup(bool aHeld);
  // Empties both undo stacks and tells OnUndoRedoEvent (Clear's step, and a turn's).
  void ClearUndoRedo();
  // Arranging (editing/arrange.cpp): the shared close of a move or resize, and the turn.
  void ArrangeDone(bool aSelectionChanged);
  void RotateLabel(bool aLeft);
  void Space(int aAxis, float aGap);
  void Center(int aAxis);
  void SameSize(bool aWidth);
  void RouteMovedLinks(bool aTakeApex);

  bool fEditable = true;
  TQZLEditorMode fEditorMode = TQZLEditorMode::emLabelling;
  std::vector<std::unique_ptr<TPNDLayer>> fLayers;
  int fActiveLayer = 0;
  // The pending geodata import.
  bool fGMLMapPending = false;
  TQZLGMLMapTarget fGMLMapTarget = TQZLGMLMapTarget::gmtLayerBackground;
  TPendingLayer fGMLMapLayer, fGMLParcelLayer;
  int64_t fGMLDrawScale = 0;
  TQZLUnits fGMLUnits = TQZLUnits::unMM;
  int64_t fGMLMapWidth = 0, fGMLMapHeight = 0;
  bool fLayerZOrder = false;
  std::vector<std::unique_ptr<TPNDDimStyle>> fDimStyles;
  int fActiveDimStyle = 0;
  std::vector<std::unique_ptr<TPNDBaseItem>> fItems;
  std::vector<std::unique_ptr<TPNDBaseItem>> fPreview;
  std::vector<std::unique_ptr<TPNDBaseLibSymbol>> fSymbols;
  std::vector<TIntSecPoint> fIntersect;
  std::vector<TIntSecPoint> newIntersectList;
  mutable std::mutex fCriticalSection;  // guards the intersection lists only
  bool fComputActive = false, fNeedsComput = false, fTerminando = false;
  TIntersectThread fThread;  // the worker of the run under way; joined on the main thread
  size_t fIntersectCap = TCrossLimits{}.maxPoints;
  TCrossOutcome fRunOutcome = TCrossOutcome::coStopped;  // the worker's; read after the join
  bool fIntersectCapped = false;  // the published list is a capped run's
  TIntersectSnapshot fReadShots;  // see TakeReadShot
  // Every item with its entry taken, in order, and the number of entries after each of them.
  std::vector<const TPNDBaseItem*, TLargeListAllocator<const TPNDBaseItem*>> fReadShotItems;
  std::vector<uint32_t, TLargeListAllocator<uint32_t>> fReadShotEnds;
  bool fReadShotsValid = false;
  bool fSettlingRead = false;  // SettleReadItem's recalculation under way
  // The items read since the last settle (SettleReadItem with aMayWait), in the order read. Each
  // settle lays them out in one pass and then takes their entries in another: the code that
  // reads records and the code that lays items out take turns per batch instead of per item,
  // and neither pushes the other out of the instruction cache. A batch of items still sits in
  // the data cache when its settle comes.
  static constexpr size_t kSettleBatch = 128;
  std::array<TPNDBaseItem*, kSettleBatch> fSettleBatch{};
  size_t fSettleWaiting = 0;
  void SettleReadBatch();
  TQZLUnits fUnits = TQZLUnits::unMM;
  std::unique_ptr<TPNDBasePrintInfo> fPrintInfo;
  std::unique_ptr<TPNDData> fData;
  std::unique_ptr<TPNDMeasure> fMeasure;
  std::unique_ptr<TPNDMapping> fMapping;
  std::unique_ptr<TPNDBackSurf> fBackSurf;
  std::unique_ptr<TPNDSettings> fSettings;
  std::vector<IQZObserver*> fObservers;  // refer, never own
  int32_t fReadedVer = 0;
  bool fUpdate = false;
  TPondariOptions fOptions{TPondariOption::loUniqueID, TPondariOption::loUndoRedo};
  std::vector<TPNDBaseItem*> fSelection;
  std::vector<TPNDBaseItem*> fLinks;
  TQZCalcQueue fCalcs;
  // A bit per item kind (1 << type code) for every item added to either list since both were
  // last empty: a superset of the kinds they hold. The bindings after a read and the routing of
  // connectors at a bracket's close ask it before walking every item for their one kind.
  uint32_t fKindsAdded = 0;
  std::vector<std::unique_ptr<TPNDCounter>> fCounters;
  std::vector<TQZSelectionValue> fSelPoint;
  std::string fLngFileName;
  TQZLSInfo fInfo;
  bool fConEditors = false;
  int64_t fMultiDragLastX = 0, fMultiDragLastY = 0;
  bool fMultiDragHasLast = false;
  TQZChangeValue fChangeVal;
  TPNDBaseLibSymbol* fCurrentLibSym = nullptr;
  std::vector<std::unique_ptr<TPNDCmd>> fUndo, fRedo;
  bool fUndoing = false, fRedoing = false;
  bool fUndoOpt = false;  // loUndoRedo was taken away by BeginRead and is owed back
  int32_t fMaxID = 1;
  // The running paste's (stored id, new id) pairs in the order read; sorted by stored id when
  // the paste ends, emptied once its references are resolved.
  std::vector<std::pair<int32_t, int32_t>> fPastedIDs;
  bool fIncUnReID = true;
  int32_t fUnReID = 0, fUnReRef = 0;
  bool fModified = false;
  TPNDStateSet fStates;  // atomic: the print thread changes lsPrint
  TQZLRect fRect;        // the last rubber band
  bool fGestureOpen = false, fGestureOwnsGroup = false;
  // What the open gesture recorded: internal id, and 0 points or 1 display width.
  std::vector<std::pair<int32_t, int32_t>> fGestureItems;
  int32_t fIdxBack = -1;
  bool fNeedReadImg = false;
  TQZLAngle fAngle = TQZLAngle::ag0;
  std::vector<uint8_t> fMemCopy;
  std::array<TQZLRefLine, 4> fRefLines{};
  int32_t fNumRefLines = 0;
  bool fLoading = false;     // the host is streaming the document's properties in
  bool fDestroying = false;  // the destructor runs: Clear fires no event and sends no change
  // A load target's read ends without the background intersection search: the document that
  // takes the items over starts it once, so the snapshot of every item is built only there.
  bool fLoadTarget = false;
};

}  // namespace pnd
