// One item record (its type code first) read through the component's creators, then drawn in the
// label view and the export state into an image, printed into a PDF and exported onto an XPS page
// whose package must open. Reading may refuse the record; painting what was read must neither
// crash nor hang.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "component/xps_writer.h"
#include "document/base_label.h"
#include "document/measure.h"
#include "document/read_bracket.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "render/draw_context.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/point_component.h"
#include "render/poly_text_component.h"
#include "tests/fuzz/fuzz_gui.h"

namespace {

using namespace pnd;

class TPaintFuzzLabel : public TPNDBaseLabel {};

TPNDBaseItem* ReadItem(TPNDBaseLabel& doc, TBinaryReader& reader) {
  const int32_t type = reader.ReadInt32();
  const int32_t version = 3200;
  switch (EnumFromOrdinal<TQZLItemType>(type)) {
    case TQZLItemType::itPoint: return &TPNDPoint::CreateFromStream(doc, version, TQZLReadType::rdNormal, reader);
    case TQZLItemType::itLine: return &TPNDLine::CreateFromStream(doc, version, TQZLReadType::rdNormal, reader);
    case TQZLItemType::itRectangle:
      return &TPNDRectangle::CreateFromStream(doc, version, TQZLReadType::rdNormal, reader);
    case TQZLItemType::itArrowLine:
      return &TPNDArrowLine::CreateFromStream(doc, version, TQZLReadType::rdNormal, reader);
    case TQZLItemType::itPDF417: return &TPNDPDF417::CreateFromStream(doc, version, TQZLReadType::rdNormal, reader);
    case TQZLItemType::itDataMatrix:
      return &TPNDDataMatrix::CreateFromStream(doc, version, TQZLReadType::rdNormal, reader);
    case TQZLItemType::itQRCode: return &TPNDQRCode::CreateFromStream(doc, version, TQZLReadType::rdNormal, reader);
    case TQZLItemType::itPolyText:
      return &TPNDPolyText::CreateFromStream(doc, version, TQZLReadType::rdNormal, reader);
    default: return nullptr;
  }
}

}  // namespace

// Painting needs the measuring services and a GUI application.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pnd::fuzz::StartPainting();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPaintFuzzLabel doc;
  doc.Measure().SetPaperSizeMM(40, 30);
  // The reader keeps a view of its bytes: they must outlive it.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    TBinaryReader reader(bytes);
    TPNDReadBracket bracket(doc, false);
    if (ReadItem(doc, reader) == nullptr) return 0;
    bracket.Commit(true);
  } catch (const std::exception&) {
    return 0;
  }
  fuzz::PaintItems(doc);
  TXpsWriter xps(151, 113, 96);
  {
    QPainter page(&xps);
    TPNDDraw exported;
    FillDrawContext(exported, page, TQZLDrawState::dsExport, doc);
    for (int i = 0; i < doc.ItemsCount(); ++i) {
      try {
        doc.ItemAt(i).DrawElement(exported);
      } catch (const ECodeNotEncodable&) {
        // An export refuses a code its symbology cannot encode, clearly; the page stays sound.
      }
    }
  }
  const std::string package = xps.Package();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  zip_error_fini(&error);
  if (archive == nullptr || zip_name_locate(archive, "Documents/1/Pages/1.fpage", 0) < 0) std::abort();
  zip_discard(archive);
  return 0;
}
