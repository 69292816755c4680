// The document's own part of the binary and JSON files: the header with the document-wide settings
// and the lists of layers, dimension styles and counters. Symbol definitions and items follow in
// the same stream or object; the component writes and reads those.
#include <optional>

#include <nlohmann/json.hpp>

#include "document/back_surface.h"
#include "document/base_label.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/dim_style.h"
#include "document/layer.h"
#include "document/lib_symbol.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "foundation/exceptions.h"
#include "foundation/file_replace.h"
#include "foundation/json_put.h"
#include "foundation/json_values.h"
#include "foundation/large_pages.h"
#include "foundation/message_catalogue.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

// Files written before this version carry no angle.
constexpr int32_t kAngleVersion = 3100;

bool KeepsDimStyles(TQZLEditorMode aMode) {
  return aMode == TQZLEditorMode::emDrawing || aMode == TQZLEditorMode::emInteractive;
}

// A list count read from a stream: every record takes at least one byte, so a count beyond what
// remains is damage, refused before anything is allocated for it.
int32_t ListCount(TBinaryReader& bR, const char* aWhat) {
  const size_t at = bR.Position();
  const int32_t count = bR.ReadInt32();
  if (count < 0 || static_cast<size_t>(count) > bR.Remaining())
    throw EReadError(std::string("Invalid ") + aWhat + " count " + std::to_string(count) + " at offset " +
                     std::to_string(at));
  return count;
}

}  // namespace

void TPNDBaseLabel::WriteHeader(TBinaryWriter& bW) const {
  bW.WriteInt32(kFileVersion);
  bW.WriteInt16(Ord(fEditorMode));
  bW.WriteInt16(Ord(fUnits));
  bW.WriteInt32(Ord(fAngle));
  fMeasure->WriteData(bW);
  fBackSurf->WriteData(bW);
  fSettings->WriteData(bW);
  fPrintInfo->WriteData(bW);
  fData->WriteData(bW);
}

void TPNDBaseLabel::WriteLists(TBinaryWriter& bW) {
  bW.WriteInt32(LayersCount());
  for (const auto& layer : fLayers) layer->WriteData(bW);
  if (KeepsDimStyles(fEditorMode)) {
    bW.WriteInt32(DimStylesCount());
    for (const auto& style : fDimStyles) style->WriteData(bW);
  } else {
    bW.WriteInt32(0);
  }
  bW.WriteInt32(CounterCount());
  for (const auto& counter : fCounters) counter->WriteData(bW);
  PurgeSymbols();
}

void TPNDBaseLabel::ReadHeader(TBinaryReader& bR) {
  Clear({TQZLClear::cleItems, TQZLClear::cleLayers, TQZLClear::cleBaseLayer, TQZLClear::cleCounters,
         TQZLClear::cleSymbols, TQZLClear::cleUndoRedo, TQZLClear::cleDimStyles},
        true);
  fReadedVer = bR.ReadInt32();
  fEditorMode = EnumFromOrdinal<TQZLEditorMode>(bR.ReadInt16());
  // Those modes' files carry every style, the first included.
  if (KeepsDimStyles(fEditorMode)) fDimStyles.clear();
  fActiveDimStyle = 0;
  fUnits = EnumFromOrdinal<TQZLUnits>(bR.ReadInt16());
  fAngle = fReadedVer >= kAngleVersion ? EnumFromOrdinal<TQZLAngle>(bR.ReadInt32()) : TQZLAngle::ag0;
  fMeasure->ReadData(fReadedVer, bR);
  fBackSurf->ReadData(fReadedVer, bR);
  fSettings->ReadData(fReadedVer, bR);
  fPrintInfo->ReadData(fReadedVer, bR);
  fData->ReadData(fReadedVer, bR);
}

void TPNDBaseLabel::ReadLists(TBinaryReader& bR) {
  for (int32_t n = ListCount(bR, "layer"); n > 0; --n) TPNDLayer::Create(*this).ReadData(fReadedVer, bR);
  for (int32_t n = ListCount(bR, "dimension style"); n > 0; --n)
    TPNDDimStyle::Create(*this, false).ReadData(fReadedVer, bR);
  for (int32_t n = ListCount(bR, "counter"); n > 0; --n) TPNDCounter::Create(*this).ReadData(bR);
  EnsureBaseParts();
}

void TPNDBaseLabel::EnsureBaseParts() {
  // A document always has a first layer and a first dimension style.
  if (fLayers.empty()) TPNDLayer::Create(*this, TPNDMsg::GetPropValue("Default"), 0xFF000000, 0xFFFFFFFF);
  if (fActiveLayer < 0 || fActiveLayer >= LayersCount()) fActiveLayer = 0;
  if (fDimStyles.empty())
    TPNDDimStyle::Create(*this, TPNDMsg::GetPropValue("Default"), 0xFF808080, 0xFF808080, true, false);
  if (fActiveDimStyle < 0 || fActiveDimStyle >= DimStylesCount()) fActiveDimStyle = 0;
}

json TPNDBaseLabel::JsonHead() const {
  RecalcBeforeOutput();
  json j = json::object();
  JsonPut(j, "Version", kFileVersion);
  JsonPut(j, "EditorMode", Ord(fEditorMode));
  JsonPut(j, "Units", Ord(fUnits));
  JsonPut(j, "Angle", Ord(fAngle));
  fMeasure->WriteJson(j);
  fBackSurf->WriteJson(j);
  fSettings->WriteJson(j);
  fPrintInfo->WriteJson(j);
  fData->WriteJson(j);
  json symbols = json::array();
  for (const auto& symbol : fSymbols) symbols.push_back(symbol->WriteJson());
  JsonPut(j, "Symbols", std::move(symbols));
  json layers = json::array();
  for (const auto& layer : fLayers) layer->WriteJson(layers);
  JsonPut(j, "Layers", std::move(layers));
  if (KeepsDimStyles(fEditorMode)) {
    json styles = json::array();
    for (const auto& style : fDimStyles) style->WriteJson(styles);
    JsonPut(j, "DimStyles", std::move(styles));
  }
  json counters = json::array();
  for (const auto& counter : fCounters) counters.push_back(counter->WriteJson());
  JsonPut(j, "Counters", std::move(counters));
  return j;
}

json TPNDBaseLabel::GetJson() const {
  json j = JsonHead();
  json items = json::array();
  for (const auto& item : fItems) items.push_back(item->WriteJson());
  JsonPut(j, "Items", std::move(items));
  return j;
}

void TPNDBaseLabel::WriteJsonText(std::string& aOut, bool aCompact,
                                  const std::function<void(size_t)>& aAfterItem) const {
  // The library raises its own kinds (a text that is no UTF-8 has no JSON form); a host that saves
  // catches the engine's.
  try {
    TJsonTextWriter writer(aOut, !aCompact);
    writer.BeginObject();
    writer.Members(JsonHead());
    writer.Key("Items");
    writer.BeginArray();
    for (size_t i = 0; i < fItems.size(); ++i) {
      writer.Value(fItems[i]->WriteJson());
      aAfterItem(i + 1);
    }
    writer.End();
    writer.End();
  } catch (const nlohmann::ordered_json::exception& e) {
    throw EConvertError(std::string("The document cannot be written as JSON: ") + e.what());
  }
}

std::string TPNDBaseLabel::GetJsonString(bool aCompact) const {
  std::string out;
  TOutputRoom room(fItems.size());
  WriteJsonText(out, aCompact, [&](size_t aWritten) { ReserveLargePages(out, room.AfterItem(aWritten, out.size())); });
  return out;
}

void TPNDBaseLabel::SaveJsonFile(const std::string& aFileName, bool aCompact) const {
  // The text goes to the file in pieces of about this size: one buffer, warm in the cache,
  // serves the whole text, where a string of the whole text is fresh memory the size of the
  // file, each of its pages faulted in on its first write. The file is created with the first
  // piece, so that a text shorter than one fails as the whole string did, before any file.
  constexpr size_t kPiece = size_t{256} << 10;
  std::optional<TFileReplacement> file;
  std::string out;
  out.reserve(kPiece + kPiece / 2);
  WriteJsonText(out, aCompact, [&](size_t) {
    if (out.size() < kPiece) return;
    if (!file) file.emplace(aFileName);
    file->Write(out);
    out.clear();
  });
  if (!file) file.emplace(aFileName);
  file->Write(out);
  file->Commit();
}

void TPNDBaseLabel::ReadJson(const json& aJson) {
  if (!aJson.is_object()) throw EConvertError("The document is no JSON object");
  Clear({TQZLClear::cleItems, TQZLClear::cleLayers, TQZLClear::cleBaseLayer, TQZLClear::cleCounters,
         TQZLClear::cleSymbols, TQZLClear::cleUndoRedo, TQZLClear::cleDimStyles},
        true);
  fReadedVer = JsonInt32(aJson, "Version");
  fEditorMode = EnumFromOrdinal<TQZLEditorMode>(JsonInt64(aJson, "EditorMode"));
  if (KeepsDimStyles(fEditorMode)) fDimStyles.clear();
  fActiveDimStyle = 0;
  fUnits = EnumFromOrdinal<TQZLUnits>(JsonInt64(aJson, "Units"));
  fAngle = fReadedVer >= kAngleVersion ? EnumFromOrdinal<TQZLAngle>(JsonInt64(aJson, "Angle")) : TQZLAngle::ag0;
  fMeasure->ReadJson(fReadedVer, JsonObject(aJson, "Measures"));
  fBackSurf->ReadJson(fReadedVer, JsonObject(aJson, "BackSurface"));
  fSettings->ReadJson(fReadedVer, JsonObject(aJson, "Settings"));
  fData->ReadJson(fReadedVer, JsonObject(aJson, "Data"));
  // Every definition is added, also one whose object was incomplete (it keeps what was read).
  for (const json& element : JsonObjectList(aJson, "Symbols")) {
    std::unique_ptr<TPNDBaseLibSymbol> symbol = NewLibSymbol();
    std::string message;
    symbol->ParseJson(element, message);
    AddSymbol(symbol, true);
  }
  for (const json& layer : JsonObjectList(aJson, "Layers")) TPNDLayer::Create(*this).ReadJson(fReadedVer, layer);
  if (KeepsDimStyles(fEditorMode))
    for (const json& style : JsonObjectList(aJson, "DimStyles")) TPNDDimStyle::Create(*this, false).ReadJson(fReadedVer, style);
  for (const json& counter : JsonObjectList(aJson, "Counters")) TPNDCounter::Create(*this).ReadJson(counter);
  EnsureBaseParts();
}

}  // namespace pnd
