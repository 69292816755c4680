#include "component/pondari_vcl.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "component/dialogs/sel_map_dialog.h"
#include "component/factory.h"
#include "component/host_ui.h"
#include "component/item_creation.h"
#include "document/mapping.h"
#include "document/read_bracket.h"
#include "render/table_component.h"
#include "render/chart_components.h"
#include "document/update_guard.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/file_read.h"
#include "foundation/file_replace.h"
#include "foundation/json_values.h"
#include "foundation/large_pages.h"
#include "foundation/rounding.h"
#include "foundation/text_encoding.h"
#include "items/text/symbol_library.h"
#include "render/barcode_component.h"
#include "render/dimension_component.h"
#include "render/image_component.h"
#include "render/gauge_components.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/package_component.h"
#include "render/point_component.h"
#include "render/poly_text_component.h"
#include "render/rich_text_component.h"
#include "render/symbol_component.h"
#include "render/text_components.h"

namespace pnd {

namespace {

// A count of item records; each takes at least its four-byte code, so a count beyond what
// remains is damage, refused before anything is created.
int32_t ItemRecordCount(TBinaryReader& aReader) {
  const size_t at = aReader.Position();
  const int32_t count = aReader.ReadInt32();
  if (count < 0 || static_cast<size_t>(count) > aReader.Remaining() / 4)
    throw EReadError("Invalid item count " + std::to_string(count) + " at offset " + std::to_string(at));
  return count;
}

// The item records of a binary document or of the copy buffer, each created by its type code.
void ReadItemRecords(TPNDBaseLabel& aDoc, TBinaryReader& aReader, int32_t aVersion, TQZLReadType aReadType) {
  const int32_t count = ItemRecordCount(aReader);
  // The list's growth would copy it a score of times for a large file; the count is bounded by
  // the bytes that remain.
  aDoc.ReserveItems(static_cast<size_t>(count));
  for (int32_t n = count; n > 0; --n) {
    const size_t at = aReader.Position();
    if (CreateItemFromStream(aDoc, aVersion, aReadType, aReader) != nullptr) continue;
    // Records carry no length: after a code outside the table nothing can be read reliably.
    aReader.Seek(at);
    const int32_t code = aReader.ReadInt32();
    throw EReadError("Invalid item type code " + std::to_string(code) + " at offset " + std::to_string(at));
  }
}

}  // namespace

TPNDBaseItem* TPNDSharedVCL::NewText(int64_t x1, int64_t y1) { return TPNDFactory::AddBaseText(*this, x1, y1); }

TPNDBaseItem* TPNDSharedVCL::NewParagraph(int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return TPNDFactory::AddBaseParagraph(*this, x1, y1, Width, Height);
}

TPNDBaseItem* TPNDSharedVCL::NewRichText(int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return TPNDFactory::AddBaseRichText(*this, x1, y1, Width, Height);
}

TPNDBaseItem* TPNDSharedVCL::NewPoint(int64_t x1, int64_t y1) { return TPNDFactory::AddBasePoint(*this, x1, y1); }

TPNDBaseItem* TPNDSharedVCL::NewLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return TPNDFactory::AddBaseLine(*this, x1, y1, x2, y2);
}

TPNDBaseItem* TPNDSharedVCL::NewArrowLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return TPNDFactory::AddBaseArrowLine(*this, x1, y1, x2, y2);
}

TPNDBaseItem* TPNDSharedVCL::NewPolyLine(const std::vector<int64_t>& aPoints) {
  return TPNDFactory::AddBasePolyLine(*this, aPoints);
}
TPNDBaseItem* TPNDSharedVCL::NewBezier(const std::vector<int64_t>& aPoints) {
  return TPNDFactory::AddBaseBezier(*this, aPoints);
}
TPNDBaseItem* TPNDSharedVCL::NewArc(int64_t cx, int64_t cy, int64_t Radio, float aStart, float aEnd) {
  return TPNDFactory::AddBaseArc(*this, cx, cy, Radio, aStart, aEnd);
}
TPNDBaseItem* TPNDSharedVCL::NewArc3P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3) {
  return TPNDFactory::AddBaseArc(*this, x1, y1, x2, y2, x3, y3);
}

TPNDBaseItem* TPNDSharedVCL::NewRectangle(int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return TPNDFactory::AddBaseRectangle(*this, x1, y1, Width, Height);
}

TPNDBaseItem* TPNDSharedVCL::NewPackage(int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return TPNDFactory::AddBasePackage(*this, x1, y1, Width, Height);
}
TPNDBaseItem* TPNDSharedVCL::NewPolygon(const std::vector<int64_t>& aPoints) {
  return TPNDFactory::AddBasePolygon(*this, aPoints);
}
TPNDBaseItem* TPNDSharedVCL::NewCircle(int64_t x1, int64_t y1, int64_t Radio) {
  return TPNDFactory::AddBaseCircle(*this, x1, y1, Radio);
}
TPNDBaseItem* TPNDSharedVCL::NewCircle2P(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return TPNDFactory::AddBaseCircle2P(*this, x1, y1, x2, y2);
}
TPNDBaseItem* TPNDSharedVCL::NewCircle3P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3) {
  return TPNDFactory::AddBaseCircle3P(*this, x1, y1, x2, y2, x3, y3);
}
TPNDBaseItem* TPNDSharedVCL::NewSector(int64_t x1, int64_t y1, int64_t Radio, float aStart, float aSweep) {
  return TPNDFactory::AddBaseSector(*this, x1, y1, Radio, aStart, aSweep);
}
TPNDBaseItem* TPNDSharedVCL::NewSector2P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, float aStart, float aSweep) {
  return TPNDFactory::AddBaseSector2P(*this, x1, y1, x2, y2, aStart, aSweep);
}
TPNDBaseItem* TPNDSharedVCL::NewSector3P(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                                         float aStart, float aSweep) {
  return TPNDFactory::AddBaseSector3P(*this, x1, y1, x2, y2, x3, y3, aStart, aSweep);
}
TPNDBaseItem* TPNDSharedVCL::NewLevel(int64_t x1, int64_t y1, int64_t Radio) {
  return TPNDFactory::AddBaseLevel(*this, x1, y1, Radio);
}
TPNDBaseItem* TPNDSharedVCL::NewEllipse(int64_t x1, int64_t y1, int64_t RadioX, int64_t RadioY) {
  return TPNDFactory::AddBaseEllipse(*this, x1, y1, RadioX, RadioY);
}

TPNDBaseItem* TPNDSharedVCL::NewBarcode(int64_t x1, int64_t y1, const std::string& aCode, TQZLBarType aType) {
  return TPNDFactory::AddBaseBarcode(*this, x1, y1, aCode, aType);
}

TPNDBaseItem* TPNDSharedVCL::NewPDF417(int64_t x1, int64_t y1, const std::string& aCode) {
  return TPNDFactory::AddBasePDF417(*this, x1, y1, aCode);
}
TPNDBaseItem* TPNDSharedVCL::NewDataMatrix(int64_t x1, int64_t y1, const std::string& aCode) {
  return TPNDFactory::AddBaseDataMatrix(*this, x1, y1, aCode);
}
TPNDBaseItem* TPNDSharedVCL::NewQRCode(int64_t x1, int64_t y1, const std::string& aCode) {
  return TPNDFactory::AddBaseQRCode(*this, x1, y1, aCode);
}
TPNDBaseItem* TPNDSharedVCL::NewFlow(int64_t x1, int64_t y1, int64_t Width, int64_t Height, TQZLFlowType aType) {
  return TPNDFactory::AddBaseFlow(*this, x1, y1, Width, Height, aType);
}
TPNDBaseItem* TPNDSharedVCL::NewLink(int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2, TQZLinkType aType) {
  return TPNDFactory::AddBaseLink(*this, Id1, Id2, Idx1, Idx2, aType);
}
TPNDBaseItem* TPNDSharedVCL::NewPolyLink(int32_t Id1, int32_t Id2, int16_t Idx1, int16_t Idx2, TQZLinkType aType,
                                         const std::vector<int64_t>& aPoints) {
  return TPNDFactory::AddBasePolyLink(*this, Id1, Id2, Idx1, Idx2, aType, aPoints);
}
TPNDLink* TPondariVCL::AddLink(const std::string& Id1, const std::string& Id2, int16_t Idx1, int16_t Idx2,
                               TQZLinkType aType) {
  return TPNDFactory::AddLink(*this, Id1, Id2, Idx1, Idx2, aType);
}
TPNDBaseItem* TPNDSharedVCL::NewTable(int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return TPNDFactory::AddBaseTable(*this, x1, y1, Width, Height);
}
TPNDBaseItem* TPNDSharedVCL::NewPolyText(int64_t x1, int64_t y1) { return TPNDFactory::AddBasePolyText(*this, x1, y1); }
TPNDBaseItem* TPNDSharedVCL::NewSymbol(int64_t x1, int64_t y1) { return TPNDFactory::AddBaseSymbol(*this, x1, y1); }
std::unique_ptr<TPNDBaseLibSymbol> TPNDSharedVCL::NewLibSymbol() const { return std::make_unique<TPNDLibSymbol>(); }
bool TPNDSharedVCL::LoadLibSymbol(const std::string& aFile, const std::string& aKey, bool aByGuid) {
  return LoadLibSymbolInto(*this, aFile, aKey, aByGuid);
}
TPNDBaseItem* TPNDSharedVCL::NewRank(int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return TPNDFactory::AddBaseRank(*this, x1, y1, Width, Height);
}
TPNDBaseItem* TPNDSharedVCL::NewNutriScore(int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return TPNDFactory::AddBaseNutriScore(*this, x1, y1, Width, Height);
}
TPNDBaseItem* TPNDSharedVCL::NewDim(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t pX, int64_t pY) {
  return TPNDFactory::AddBaseDim(*this, x1, y1, x2, y2, pX, pY);
}
TPNDBaseItem* TPNDSharedVCL::NewDimAngle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t x3, int64_t y3,
                                         int64_t x4, int64_t y4, int64_t pX, int64_t pY) {
  return TPNDFactory::AddBaseDimAngle(*this, x1, y1, x2, y2, x3, y3, x4, y4, pX, pY);
}
TPNDBaseItem* TPNDSharedVCL::NewDimRadial1(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle) {
  return TPNDFactory::AddBaseDimRadial1(*this, aCenterX, aCenterY, aRadius, aAngle);
}
TPNDBaseItem* TPNDSharedVCL::NewDimRadial2(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle) {
  return TPNDFactory::AddBaseDimRadial2(*this, aCenterX, aCenterY, aRadius, aAngle);
}
TPNDBaseItem* TPNDSharedVCL::NewDimDiameter1(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle) {
  return TPNDFactory::AddBaseDimDiameter1(*this, aCenterX, aCenterY, aRadius, aAngle);
}
TPNDBaseItem* TPNDSharedVCL::NewDimDiameter2(int64_t aCenterX, int64_t aCenterY, int64_t aRadius, float aAngle) {
  return TPNDFactory::AddBaseDimDiameter2(*this, aCenterX, aCenterY, aRadius, aAngle);
}

TPNDBaseItem* TPondariVCL::NewImage(int64_t x1, int64_t y1, int64_t Width, int64_t Height,
                                    const std::string& aFileName, bool aMap) {
  if (aMap) {
    if (!ChooseMapImage(*this, Width, Height)) return nullptr;
    return TPNDFactory::AddBaseImage(*this, x1, y1, Width, Height, Mapping().FileName());
  }
  std::string file = aFileName;  // the picture the image item is to show
  if (file.empty()) {
    static const std::vector<THostFileFilter> kPictures = {
        {"All (*.png;*.jpg;*.jpeg;*.gif)", {"*.png", "*.jpg", "*.jpeg", "*.gif"}},
        {"Portable Network Graphics (*.png)", {"*.png"}},
        {"JPEG Image File (*.jpg)", {"*.jpg"}},
        {"JPEG Image File (*.jpeg)", {"*.jpeg"}},
        {"GIF Image File (*.gif)", {"*.gif"}}};
    const std::optional<std::string> chosen = Host().OpenFileDialog("", OpenImgFolder, kPictures);
    if (!chosen) return nullptr;
    file = *chosen;
  }
  return TPNDFactory::AddBaseImage(*this, x1, y1, Width, Height, file);
}

void TPondariVCL::CreateElementFromStream(const std::vector<uint8_t>& aStream) {
  TBinaryReader reader(std::string_view(reinterpret_cast<const char*>(aStream.data()), aStream.size()));
  const int32_t version = reader.ReadInt32();
  TPNDUpdateGuard bracket(*this, true);
  CreateItemFromStream(*this, version, TQZLReadType::rdUndo, reader);
  bracket.Commit();
}

std::string TPondariVCL::SaveToStream() {
  RecalcBeforeOutput();
  TBinaryWriter writer;
  WriteHeader(writer);
  WriteLists(writer);
  writer.WriteInt32(SymbolCount());
  for (int i = 1; i <= SymbolCount(); ++i) GetSymbol(i)->WriteData(writer);
  writer.WriteInt32(ItemsCount());
  TOutputRoom room(static_cast<size_t>(ItemsCount()));
  for (int i = 0; i < ItemsCount(); ++i) {
    ItemAt(i).Write(writer);
    writer.Reserve(room.AfterItem(static_cast<size_t>(i) + 1, writer.Size()));
  }
  return writer.TakeBytes();
}

std::unique_ptr<TPondariVCL> TPondariVCL::NewLoadTarget() const {
  auto fresh = TPNDBaseLabel::Create<TPondariVCL>();
  PrepareLoadTarget(*fresh);
  return fresh;
}

void TPondariVCL::LoadFromStream(std::string_view aStream) {
  auto fresh = NewLoadTarget();
  {
    TBinaryReader reader(aStream);
    TPNDReadBracket bracket(*fresh, false);
    fresh->ReadHeader(reader);
    fresh->ReadLists(reader);
    const size_t at = reader.Position();
    const int32_t symbols = reader.ReadInt32();
    if (symbols < 0 || static_cast<size_t>(symbols) > reader.Remaining())
      throw EReadError("Invalid symbol definition count " + std::to_string(symbols) + " at offset " +
                       std::to_string(at));
    for (int32_t i = 0; i < symbols; ++i) {
      std::unique_ptr<TPNDBaseLibSymbol> symbol = TPNDLibSymbol::Read(reader);
      fresh->AddSymbol(symbol, false);  // a repeated GUID is kept once
    }
    ReadItemRecords(*fresh, reader, fresh->ReadedVersion(), TQZLReadType::rdNormal);
    bracket.Commit(true);
  }
  TakeOverLoaded(*fresh);
}

namespace {

bool StartsUtf16(std::string_view aText) {
  return aText.substr(0, 2) == "\xFF\xFE" || aText.substr(0, 2) == "\xFE\xFF";
}

EConvertError NoValidJson(const nlohmann::ordered_json::exception& aError) {
  return EConvertError(std::string("The document is no valid JSON: ") + aError.what());
}

// The parsed document text (the parser skips a UTF-8 byte-order mark); text that is no JSON raises.
template <class TInput>
nlohmann::ordered_json ParseDocument(TInput&& aInput) {
  try {
    return nlohmann::ordered_json::parse(std::forward<TInput>(aInput));
  } catch (const nlohmann::ordered_json::exception& e) {
    throw NoValidJson(e);
  }
}

}  // namespace

void TPondariVCL::LoadFromJson(std::string_view aText) {
  // UTF-8 is parsed where it lies: a copy of the text would sit beside the items for the whole
  // load. Only UTF-16 is converted first.
  std::string converted;
  if (StartsUtf16(aText)) {
    converted = TextFileAsUtf8(aText);
    aText = converted;
  }
  LoadFromJsonParse([&](IJsonListReader& aReader, nlohmann::ordered_json& aRoot, std::exception_ptr& aFailure) {
    return ParseJsonList(aText, "Items", aReader, aRoot, aFailure);
  }, [&] { return ParseDocument(aText); });
}

void TPondariVCL::LoadFromJsonParse(const TJsonListParse& aStream,
                                    const std::function<nlohmann::ordered_json()>& aWhole) {
  // The head is read once the item list opens and each item as soon as its element is complete,
  // each element freed before the next is parsed: the whole text never stands as one DOM beside
  // the items, and the memory of one element serves the next.
  class TReader final : public IJsonListReader {
   public:
    explicit TReader(const TPondariVCL& aOwner) : fOwner(aOwner) {}
    void Head(const nlohmann::ordered_json& aRoot) override {
      fFresh = fOwner.NewLoadTarget();
      fBracket.emplace(*fFresh, false);
      fFresh->ReadJson(aRoot);
    }
    void Element(nlohmann::ordered_json& aElement, size_t aIndex) override {
      const TJsonReadScope scope(aElement, "Items", aIndex);  // a refused member is named by its path
      CreateItemFromJson(*fFresh, fFresh->ReadedVersion(), aElement);
    }
    const TPondariVCL& fOwner;
    std::unique_ptr<TPondariVCL> fFresh;
    std::optional<TPNDReadBracket> fBracket;  // closed before the fresh document goes
  };
  nlohmann::ordered_json document;
  TJsonListForm form;
  {
    TReader reader(*this);
    std::exception_ptr failure;
    {
      const TJsonReadScope scope(document);
      try {
        form = aStream(reader, document, failure);
      } catch (const nlohmann::ordered_json::exception& e) {
        throw NoValidJson(e);
      }
    }
    if (form == TJsonListForm::kStreamed) {
      if (failure) std::rethrow_exception(failure);
      reader.fBracket->Commit(true);
      TakeOverLoaded(*reader.fFresh);
      return;
    }
  }
  // Any other form is read from the whole DOM, as its checks expect.
  if (form == TJsonListForm::kIrregular) document = aWhole();
  LoadFromJsonDocument(document);
}

void TPondariVCL::LoadFromJsonDocument(nlohmann::ordered_json& document) {
  auto fresh = NewLoadTarget();
  {
    const TJsonReadScope scope(document);  // a refused member is named by its path
    TPNDReadBracket bracket(*fresh, false);
    fresh->ReadJson(document);
    // The DOM is this load's own: each element is emptied once its item is read, so that the
    // items take the memory the elements give back instead of adding to the whole DOM. (A
    // missing list is a shared empty one, which the loop never writes.)
    auto& items = const_cast<nlohmann::ordered_json&>(JsonObjectList(document, "Items"));
    for (nlohmann::ordered_json& element : items) {
      CreateItemFromJson(*fresh, fresh->ReadedVersion(), element);
      element = nullptr;
    }
    bracket.Commit(true);
  }
  TakeOverLoaded(*fresh);
}

namespace {

enum class TDocumentFileType { binary, json };

// The document form a file name's extension names, without regard to case (".JSON" is JSON);
// nothing for any other extension.
std::optional<TDocumentFileType> DocumentFileType(const std::string& aFileName) {
  const std::string ext = std::filesystem::path(aFileName).extension().string();
  if (SameTextAscii(ext, ".eti")) return TDocumentFileType::binary;
  if (SameTextAscii(ext, ".json")) return TDocumentFileType::json;
  return std::nullopt;
}

[[noreturn]] void RefuseFileType(const std::string& aFileName) {
  const std::string ext = std::filesystem::path(aFileName).extension().string();
  throw ENotSupportedException("unknown document file type: " +
                               (ext.empty() ? "\"" + aFileName + "\" has no extension" : ext));
}

}  // namespace

void TPondariVCL::LoadFromFile(const std::string& aFileName) {
  const std::optional<TDocumentFileType> type = DocumentFileType(aFileName);
  if (!type) {
    // A file that is not there is reported as such whatever its name says.
    OpenFileForReading(aFileName);
    RefuseFileType(aFileName);
  }
  if (*type == TDocumentFileType::binary)
    LoadFromStream(ReadWholeFile(aFileName));
  else
    LoadFromJsonFile(aFileName);
}

void TPondariVCL::LoadFromJsonFile(const std::string& aFileName) {
  std::ifstream in = OpenFileForReading(aFileName);
  char mark[2] = {};
  in.read(mark, 2);
  if (StartsUtf16(std::string_view(mark, static_cast<size_t>(in.gcount())))) {
    LoadFromJson(ReadWholeFile(aFileName));
    return;
  }
  // UTF-8 is parsed straight from the file: the text read whole would sit beside the items for
  // the whole load, as large again as the file.
  const auto fromStart = [&] {
    in.clear();
    in.seekg(0);
  };
  const auto checkRead = [&] {
    if (in.bad()) throw EReadError("Cannot read file \"" + aFileName + "\"");
  };
  LoadFromJsonParse([&](IJsonListReader& aReader, nlohmann::ordered_json& aRoot, std::exception_ptr& aFailure) {
    fromStart();
    const TJsonListForm form = ParseJsonList(in, "Items", aReader, aRoot, aFailure);
    checkRead();
    return form;
  }, [&] {
    fromStart();
    nlohmann::ordered_json document = ParseDocument(in);
    checkRead();
    return document;
  });
}

void TPondariVCL::PasteSelection() {
  if (CopyBuffer().empty()) return;
  // The buffer is read from a copy: an item's reading may run code that copies anew.
  const std::vector<uint8_t> buffer = CopyBuffer();
  std::vector<TPNDBaseItem*> selected;
  for (int i = 1; i <= SelectionCount(); ++i) selected.push_back(&GetSelection(i));
  const bool modified = Modified();  // before the emptying of the selection clears it
  Clear({TQZLClear::cleSelection}, false);
  const int before = ItemsCount();
  const size_t undoMark = UndoMark();
  std::unordered_set<const TPNDBaseItem*> present;
  present.reserve(static_cast<size_t>(before));
  for (int i = 0; i < before; ++i) present.insert(&ItemAt(i));
  try {
    TBinaryReader reader(std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
    TPNDReadBracket bracket(*this, true);
    ReadItemRecords(*this, reader, kFileVersion, TQZLReadType::rdPaste);
    bracket.Commit(false);
    // The read records nothing; the pasted items, in list order, become one undo step.
    std::vector<TPNDBaseItem*> pasted;
    for (int i = 0; i < ItemsCount(); ++i)
      if (present.count(&ItemAt(i)) == 0) pasted.push_back(&ItemAt(i));
    RecordCreated(pasted);
  } catch (...) {
    // A damaged buffer adds nothing: the items read before the damage go, the selection returns.
    while (ItemsCount() > before) DiscardItem(&ItemAt(ItemsCount() - 1), undoMark);
    ClearSelection(false);
    for (TPNDBaseItem* item : selected) AddToSelection(item, false);
    FillSelPoints();
    SetModified(modified);
    throw;
  }
  EndUpdateSelection();
  // Closing the selection clears Modified, but a paste never makes unsaved changes look saved:
  // they stay marked, and pasted items are a change of their own.
  SetModified(modified || ItemsCount() > before);
}

void TPondariVCL::SaveToFile(const std::string& aFileName) {
  const std::optional<TDocumentFileType> type = DocumentFileType(aFileName);
  if (!type) RefuseFileType(aFileName);
  if (*type == TDocumentFileType::json)
    SaveJsonFile(aFileName, false);
  else
    WriteFileReplacing(aFileName, SaveToStream());
  SetModified(false);
}

}  // namespace pnd
