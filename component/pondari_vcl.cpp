#include "component/pondari_vcl.h"

#include "component/factory.h"
#include "component/host_ui.h"
#include "foundation/exceptions.h"
#include "render/barcode_component.h"
#include "render/line_components.h"
#include "render/point_component.h"
#include "render/text_components.h"

namespace pnd {

namespace {

// The kinds whose component classes are still to come refuse plainly instead of creating an item
// that could not be painted or loaded back.
[[noreturn]] void NotAvailable(const char* aKind) {
  throw ENotSupportedException(std::string("Items of the kind \"") + aKind + "\" can not be created yet");
}

}  // namespace

TPNDBaseItem* TPNDSharedVCL::NewText(int64_t x1, int64_t y1) { return TPNDFactory::AddBaseText(*this, x1, y1); }

TPNDBaseItem* TPNDSharedVCL::NewParagraph(int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return TPNDFactory::AddBaseParagraph(*this, x1, y1, Width, Height);
}

TPNDBaseItem* TPNDSharedVCL::NewRichText(int64_t, int64_t, int64_t, int64_t) { NotAvailable("rich text"); }

TPNDBaseItem* TPNDSharedVCL::NewPoint(int64_t x1, int64_t y1) { return TPNDFactory::AddBasePoint(*this, x1, y1); }

TPNDBaseItem* TPNDSharedVCL::NewLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return TPNDFactory::AddBaseLine(*this, x1, y1, x2, y2);
}

TPNDBaseItem* TPNDSharedVCL::NewArrowLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return TPNDFactory::AddBaseArrowLine(*this, x1, y1, x2, y2);
}

TPNDBaseItem* TPNDSharedVCL::NewPolyLine(const std::vector<int64_t>&) { NotAvailable("polyline"); }
TPNDBaseItem* TPNDSharedVCL::NewBezier(const std::vector<int64_t>&) { NotAvailable("Bezier curve"); }
TPNDBaseItem* TPNDSharedVCL::NewArc(int64_t, int64_t, int64_t, float, float) { NotAvailable("arc"); }
TPNDBaseItem* TPNDSharedVCL::NewArc3P(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) {
  NotAvailable("arc");
}

TPNDBaseItem* TPNDSharedVCL::NewRectangle(int64_t x1, int64_t y1, int64_t Width, int64_t Height) {
  return TPNDFactory::AddBaseRectangle(*this, x1, y1, Width, Height);
}

TPNDBaseItem* TPNDSharedVCL::NewPackage(int64_t, int64_t, int64_t, int64_t) { NotAvailable("packaging"); }
TPNDBaseItem* TPNDSharedVCL::NewPolygon(const std::vector<int64_t>&) { NotAvailable("polygon"); }
TPNDBaseItem* TPNDSharedVCL::NewCircle(int64_t, int64_t, int64_t) { NotAvailable("circle"); }
TPNDBaseItem* TPNDSharedVCL::NewCircle2P(int64_t, int64_t, int64_t, int64_t) { NotAvailable("circle"); }
TPNDBaseItem* TPNDSharedVCL::NewCircle3P(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) {
  NotAvailable("circle");
}
TPNDBaseItem* TPNDSharedVCL::NewSector(int64_t, int64_t, int64_t, float, float) { NotAvailable("sector"); }
TPNDBaseItem* TPNDSharedVCL::NewSector2P(int64_t, int64_t, int64_t, int64_t, float, float) {
  NotAvailable("sector");
}
TPNDBaseItem* TPNDSharedVCL::NewSector3P(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, float, float) {
  NotAvailable("sector");
}
TPNDBaseItem* TPNDSharedVCL::NewLevel(int64_t, int64_t, int64_t) { NotAvailable("level gauge"); }
TPNDBaseItem* TPNDSharedVCL::NewEllipse(int64_t, int64_t, int64_t, int64_t) { NotAvailable("ellipse"); }

TPNDBaseItem* TPNDSharedVCL::NewBarcode(int64_t x1, int64_t y1, const std::string& aCode, TQZLBarType aType) {
  return TPNDFactory::AddBaseBarcode(*this, x1, y1, aCode, aType);
}

TPNDBaseItem* TPNDSharedVCL::NewPDF417(int64_t, int64_t, const std::string&) { NotAvailable("PDF417"); }
TPNDBaseItem* TPNDSharedVCL::NewDataMatrix(int64_t, int64_t, const std::string&) { NotAvailable("Data Matrix"); }
TPNDBaseItem* TPNDSharedVCL::NewQRCode(int64_t, int64_t, const std::string&) { NotAvailable("QR code"); }
TPNDBaseItem* TPNDSharedVCL::NewFlow(int64_t, int64_t, int64_t, int64_t, TQZLFlowType) {
  NotAvailable("flow-chart box");
}
TPNDBaseItem* TPNDSharedVCL::NewLink(int32_t, int32_t, int16_t, int16_t, TQZLinkType) { NotAvailable("connector"); }
TPNDBaseItem* TPNDSharedVCL::NewPolyLink(int32_t, int32_t, int16_t, int16_t, TQZLinkType,
                                         const std::vector<int64_t>&) {
  NotAvailable("connector");
}
TPNDBaseItem* TPNDSharedVCL::NewTable(int64_t, int64_t, int64_t, int64_t) { NotAvailable("table"); }
TPNDBaseItem* TPNDSharedVCL::NewPolyText(int64_t, int64_t) { NotAvailable("poly text"); }
TPNDBaseItem* TPNDSharedVCL::NewRank(int64_t, int64_t, int64_t, int64_t) { NotAvailable("rating"); }
TPNDBaseItem* TPNDSharedVCL::NewNutriScore(int64_t, int64_t, int64_t, int64_t) { NotAvailable("Nutri-Score"); }
TPNDBaseItem* TPNDSharedVCL::NewSymbol(int64_t, int64_t) { NotAvailable("symbol"); }
TPNDBaseItem* TPNDSharedVCL::NewDim(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t) {
  NotAvailable("dimension");
}
TPNDBaseItem* TPNDSharedVCL::NewDimAngle(int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t,
                                         int64_t, int64_t) {
  NotAvailable("dimension");
}
TPNDBaseItem* TPNDSharedVCL::NewDimRadial1(int64_t, int64_t, int64_t, float) { NotAvailable("dimension"); }
TPNDBaseItem* TPNDSharedVCL::NewDimRadial2(int64_t, int64_t, int64_t, float) { NotAvailable("dimension"); }
TPNDBaseItem* TPNDSharedVCL::NewDimDiameter1(int64_t, int64_t, int64_t, float) { NotAvailable("dimension"); }
TPNDBaseItem* TPNDSharedVCL::NewDimDiameter2(int64_t, int64_t, int64_t, float) { NotAvailable("dimension"); }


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
  NotAvailable("image");
}

}  // namespace pnd
