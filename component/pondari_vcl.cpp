#include "component/pondari_vcl.h"

#include <filesystem>
#include <string_view>

#include "component/factory.h"
#include "component/host_ui.h"
#include "component/item_creation.h"
#include "render/chart_components.h"
#include "document/update_guard.h"
#include "foundation/binary_stream.h"
#include "foundation/exceptions.h"
#include "foundation/file_replace.h"
#include "render/barcode_component.h"
#include "render/line_components.h"
#include "render/point_component.h"
#include "render/text_components.h"

namespace pnd {

// The kinds whose component classes are still to come refuse plainly (RefuseItemKind) instead of
// creating an item that could not be painted or loaded back.

TPNDBaseItem* TPNDSharedVCL::NewText(int64_t x1, int64_t y1) { return TPNDFactory::AddBaseText(*this, x1, y1); }

TPNDBaseItem* TPNDSharedVCL::NewParagraph(int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return TPNDFactory::AddBaseParagraph(*this, x1, y1, Width, Height);
}

TPNDBaseItem* TPNDSharedVCL::NewRichText(int64_t, int64_t, int64_t, int64_t) { RefuseItemKind(TQZLItemType::itRichText); }

TPNDBaseItem* TPNDSharedVCL::NewPoint(int64_t x1, int64_t y1) { return TPNDFactory::AddBasePoint(*this, x1, y1); }

TPNDBaseItem* TPNDSharedVCL::NewLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return TPNDFactory::AddBaseLine(*this, x1, y1, x2, y2);
}

TPNDBaseItem* TPNDSharedVCL::NewArrowLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return TPNDFactory::AddBaseArrowLine(*this, x1, y1, x2, y2);
}

TPNDBaseItem* TPNDSharedVCL::NewPolyLine(const std::vector<int64_t>&) { RefuseItemKind(TQZLItemType::itPolyLine); }
TPNDBaseItem* TPNDSharedVCL::NewBezier(const std::vector<int64_t>&) { RefuseItemKind(TQZLItemType::itBezier); }
TPNDBaseItem* TPNDSharedVCL::NewArc(int64_t, int64_t, int64_t, float, float) { RefuseItemKind(TQZLItemType::itArc); }
TPNDBaseItem* TPNDSharedVCL::NewArc3P(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) {
  RefuseItemKind(TQZLItemType::itArc);
}

TPNDBaseItem* TPNDSharedVCL::NewRectangle(int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return TPNDFactory::AddBaseRectangle(*this, x1, y1, Width, Height);
}

TPNDBaseItem* TPNDSharedVCL::NewPackage(int64_t, int64_t, int64_t, int64_t) { RefuseItemKind(TQZLItemType::itPackage); }
TPNDBaseItem* TPNDSharedVCL::NewPolygon(const std::vector<int64_t>&) { RefuseItemKind(TQZLItemType::itPolygon); }
TPNDBaseItem* TPNDSharedVCL::NewCircle(int64_t, int64_t, int64_t) { RefuseItemKind(TQZLItemType::itCircle); }
TPNDBaseItem* TPNDSharedVCL::NewCircle2P(int64_t, int64_t, int64_t, int64_t) { RefuseItemKind(TQZLItemType::itCircle); }
TPNDBaseItem* TPNDSharedVCL::NewCircle3P(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) {
  RefuseItemKind(TQZLItemType::itCircle);
}
TPNDBaseItem* TPNDSharedVCL::NewSector(int64_t, int64_t, int64_t, float, float) { RefuseItemKind(TQZLItemType::itSector); }
TPNDBaseItem* TPNDSharedVCL::NewSector2P(int64_t, int64_t, int64_t, int64_t, float, float) {
  RefuseItemKind(TQZLItemType::itSector);
}
TPNDBaseItem* TPNDSharedVCL::NewSector3P(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, float, float) {
  RefuseItemKind(TQZLItemType::itSector);
}
TPNDBaseItem* TPNDSharedVCL::NewLevel(int64_t, int64_t, int64_t) { RefuseItemKind(TQZLItemType::itLevel); }
TPNDBaseItem* TPNDSharedVCL::NewEllipse(int64_t, int64_t, int64_t, int64_t) { RefuseItemKind(TQZLItemType::itEllipse); }

TPNDBaseItem* TPNDSharedVCL::NewBarcode(int64_t x1, int64_t y1, const std::string& aCode, TQZLBarType aType) {
  return TPNDFactory::AddBaseBarcode(*this, x1, y1, aCode, aType);
}

TPNDBaseItem* TPNDSharedVCL::NewPDF417(int64_t, int64_t, const std::string&) { RefuseItemKind(TQZLItemType::itPDF417); }
TPNDBaseItem* TPNDSharedVCL::NewDataMatrix(int64_t, int64_t, const std::string&) { RefuseItemKind(TQZLItemType::itDataMatrix); }
TPNDBaseItem* TPNDSharedVCL::NewQRCode(int64_t, int64_t, const std::string&) { RefuseItemKind(TQZLItemType::itQRCode); }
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
TPNDBaseItem* TPNDSharedVCL::NewTable(int64_t, int64_t, int64_t, int64_t) { RefuseItemKind(TQZLItemType::itTable); }
TPNDBaseItem* TPNDSharedVCL::NewPolyText(int64_t, int64_t) { RefuseItemKind(TQZLItemType::itPolyText); }
TPNDBaseItem* TPNDSharedVCL::NewRank(int64_t, int64_t, int64_t, int64_t) { RefuseItemKind(TQZLItemType::itRank); }
TPNDBaseItem* TPNDSharedVCL::NewNutriScore(int64_t, int64_t, int64_t, int64_t) { RefuseItemKind(TQZLItemType::itNutriScore); }
TPNDBaseItem* TPNDSharedVCL::NewSymbol(int64_t, int64_t) { RefuseItemKind(TQZLItemType::itSymbol); }
TPNDBaseItem* TPNDSharedVCL::NewDim(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) {
  RefuseItemKind(TQZLItemType::itDim);
}
TPNDBaseItem* TPNDSharedVCL::NewDimAngle(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t,
                                         int64_t, int64_t) {
  RefuseItemKind(TQZLItemType::itDim);
}
TPNDBaseItem* TPNDSharedVCL::NewDimRadial1(int64_t, int64_t, int64_t, float) { RefuseItemKind(TQZLItemType::itDim); }
TPNDBaseItem* TPNDSharedVCL::NewDimRadial2(int64_t, int64_t, int64_t, float) { RefuseItemKind(TQZLItemType::itDim); }
TPNDBaseItem* TPNDSharedVCL::NewDimDiameter1(int64_t, int64_t, int64_t, float) { RefuseItemKind(TQZLItemType::itDim); }
TPNDBaseItem* TPNDSharedVCL::NewDimDiameter2(int64_t, int64_t, int64_t, float) { RefuseItemKind(TQZLItemType::itDim); }

TPNDBaseItem* TPondariVCL::NewImage(int64_t, int64_t, int64_t, int64_t, const std::string& aFileName, bool aMap) {
  if (aMap) throw ENotSupportedException("Map images can not be composed yet");
  [[maybe_unused]] std::string file = aFileName;  // the picture the image item is to show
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
  RefuseItemKind(TQZLItemType::itImage);
}

void TPondariVCL::CreateElementFromStream(const std::vector<uint8_t>& aStream) {
  TBinaryReader reader(std::string_view(reinterpret_cast<const char*>(aStream.data()), aStream.size()));
  const int32_t version = reader.ReadInt32();
  TPNDUpdateGuard bracket(*this, true);
  CreateItemFromStream(*this, version, TQZLReadType::rdNormal, reader);
  bracket.Commit();
}

std::string TPondariVCL::SaveToStream() {
  if (SymbolCount() > 0) throw ENotSupportedException("Symbol definitions cannot be saved yet");
  TBinaryWriter writer;
  WriteHeader(writer);
  WriteLists(writer);
  writer.WriteInt32(0);
  writer.WriteInt32(ItemsCount());
  for (int i = 0; i < ItemsCount(); ++i) ItemAt(i).Write(writer);
  return writer.TakeBytes();
}

void TPondariVCL::SaveToFile(const std::string& aFileName) {
  const std::string ext = std::filesystem::path(aFileName).extension().string();
  if (ext == ".json") {
    if (SymbolCount() > 0) throw ENotSupportedException("Symbol definitions cannot be saved yet");
    WriteFileReplacing(aFileName, GetJsonString(false));
  } else if (ext == ".eti") {
    WriteFileReplacing(aFileName, SaveToStream());
  } else {
    return;
  }
  SetModified(false);
}

}  // namespace pnd
