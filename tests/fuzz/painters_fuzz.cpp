// One item record (its type code first) read through the component's creators, then drawn in the
// label view and the export state into an image and printed into a PDF. Reading may refuse the
// record; painting what was read must neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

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

class TFuzzLabel : public TPNDBaseLabel {};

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
  TFuzzLabel doc;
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
  QImage image(151, 113, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  for (TQZLDrawState state : {TQZLDrawState::dsLabel, TQZLDrawState::dsExport}) {
    image.fill(Qt::white);
    QPainter painter(&image);
    TPNDDraw drw;
    FillDrawContext(drw, painter, state, doc);
    for (int i = 0; i < doc.ItemsCount(); ++i) doc.ItemAt(i).DrawElement(drw);
  }
  QPdfWriter writer(QStringLiteral("/dev/null"));
  writer.setResolution(96);
  QPainter printer(&writer);
  TPNDDraw drw;
  FillDrawContext(drw, printer, TQZLDrawState::dsPrint, doc);
  for (int i = 0; i < doc.ItemsCount(); ++i) doc.ItemAt(i).PrintElement(drw);
  return 0;
}
