// Bytes as a picture and as text, paragraph and barcode records, painted. The first byte picks the
// use: even, the rest (after a settings byte: frame, filter, turn, fitting) is an embedded picture
// painted by the image painter on screen and on paper and as the background layer's picture; odd,
// the second byte picks the kind (text, paragraph, barcode) and the rest is its record, which may
// be refused, and what was read is drawn in the label view and the export state and printed.
// Each document is also exported in fit mode as PDF and GIF (the export jobs' page sizes and
// encoders). Nothing may crash, hang or allocate beyond the picture reader's limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QPdfWriter>
#include <unistd.h>

#include "component/pondari_vcl.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/read_bracket.h"
#include "foundation/binary_stream.h"
#include "foundation/enum_set.h"
#include "render/barcode_component.h"
#include "render/draw_context.h"
#include "render/image_painter.h"
#include "render/render_startup.h"
#include "render/text_components.h"
#include "tests/fuzz/fuzz_gui.h"

using namespace pnd;

namespace {

TPNDBaseItem& ReadItem(TPNDBaseLabel& doc, int aKind, TBinaryReader& reader) {
  switch (aKind % 3) {
    case 0: return TPNDText::CreateFromStream(doc, 3200, TQZLReadType::rdNormal, reader);
    case 1: return TPNDParagraph::CreateFromStream(doc, 3200, TQZLReadType::rdNormal, reader);
    default: return TPNDBarcode::CreateFromStream(doc, 3200, TQZLReadType::rdNormal, reader);
  }
}

// The document cut to its items' extents, as PDF and GIF files; a refused page is the job's
// error, never a crash.
void ExportFit(TPondariVCL& doc) {
  const std::string stem = QDir::tempPath().toStdString() + "/label_painters_fuzz_" + std::to_string(getpid());
  doc.ExportDoc(TQZLExport::exPDF, stem + ".pdf", 0, 1, 80, false, false, true);
  doc.ExportDoc(TQZLExport::exGIF, stem + ".gif", 0, 1, 80, false, true, true);
  doc.WaitIdle();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static int argc = 1;
  static char name[] = "label_painters_fuzz";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  StartupRender();
  if (QGuiApplication::instance() == nullptr) new QGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(40, 30);
  doc->Measure().SetLabelSizeMM(40, 30);
  const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (data[0] % 2 == 0) {
    const uint8_t b = data[1];
    const TPaintPicture picture(DecodePicture(std::vector<uint8_t>(body.begin(), body.end())));
    TImageSettings s;
    s.frame = static_cast<TQZLFrame>(b & 3);
    s.filter = static_cast<TQZLImgFilter>(((b >> 2) & 3) % 3);
    s.angle = static_cast<TQZLAngle>((b >> 4) & 3);
    s.aspectRatio = (b & 64) != 0;
    s.penWidth = (b & 128) ? 0.5f : 0;
    s.filled = (b & 128) != 0;
    s.padding = 1000;
    TPNDLayer& layer = doc->AddLayer();
    layer.SetOptions({TQZLayerOp::lopVisible, TQZLayerOp::lopImage, TQZLayerOp::lopPrintBack,
                      TQZLayerOp::lopExportBack});
    layer.SetImageBytes(std::vector<uint8_t>(body.begin(), body.end()));
    doc->FindBackLayer();
    fuzz::PaintPasses(*doc, [&](TPNDDraw& drw) {
      if (drw.aG != nullptr) {
        doc->PrintBackImage(drw);
        PrintImage(drw, picture, s, TQZLPto{5000, 5000}, TQZLPto{30000, 20000});
      } else {
        doc->DrawBackImage(drw);
        DrawImage(drw, picture, s, TQZLPto{5000, 5000}, TQZLPto{30000, 20000});
      }
    });
    ExportFit(*doc);
    return 0;
  }
  try {
    TBinaryReader reader(body);
    TPNDReadBracket bracket(*doc, false);
    ReadItem(*doc, data[1], reader);
    bracket.Commit(true);
  } catch (const std::exception&) {
    return 0;
  }
  fuzz::PaintItems(*doc);
  ExportFit(*doc);
  return 0;
}
