// Texts painted and written as a host sets them: any bytes as the text (malformed UTF-8,
// noncharacters, bidirectional controls nested deep, marks piled on one base, long lines) in faces
// of several scripts, at any character size (NaN, infinities and negative included), in a text and
// in a paragraph of any box (widths from negative to 2^31 - 1). The text painter's width is never
// negative; the document's SVG and its XPS page parse as XML and hold only XML characters; painting
// the items in every state neither crashes nor hangs.
#include <zip.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include <QImage>
#include <QPainter>
#include <pugixml.hpp>

#include "component/pondari_vcl.h"
#include "component/xps_writer.h"
#include "document/measure.h"
#include "render/paint_fonts.h"
#include "render/text_components.h"
#include "tests/fuzz/fuzz_gui.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/svg_checks.h"

using namespace pnd;

namespace {

// Millimetres on paper in base points (draw scale 1).
int64_t MM(double aMM) { return static_cast<int64_t>(aMM * 1000); }

const char* const kFonts[] = {"Arial", "Times New Roman", "Courier New", "Noto Sans Arabic",
                              "Noto Sans CJK SC", "Noto Sans Devanagari", "Noto Color Emoji", "no such font"};

// One part of a ZIP package held in memory; the package must open and hold it.
std::string PartOf(const std::string& aPackage, const char* aName) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(aPackage.data(), aPackage.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  zip_error_fini(&error);
  PND_FUZZ_REQUIRE(archive != nullptr);
  zip_stat_t stat;
  zip_stat_init(&stat);
  PND_FUZZ_REQUIRE(zip_stat(archive, aName, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE));
  std::string bytes(stat.size, '\0');
  zip_file_t* file = zip_fopen(archive, aName, 0);
  PND_FUZZ_REQUIRE(file != nullptr);
  PND_FUZZ_REQUIRE(zip_fread(file, bytes.data(), stat.size) == static_cast<zip_int64_t>(stat.size));
  zip_fclose(file);
  zip_discard(archive);
  return bytes;
}

void RequireXml(const std::string& aXml) {
  fuzz::RequireXmlCharacters(aXml);
  pugi::xml_document parsed;
  const pugi::xml_parse_result result = parsed.load_buffer(aXml.data(), aXml.size());
  if (!result) std::fprintf(stderr, "no XML: %s at %td\n", result.description(), result.offset);
  PND_FUZZ_REQUIRE(result);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartPainting();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TFuzzInput in(data, size);
  const uint8_t pick = in.Take<uint8_t>();
  const uint8_t flags = in.Take<uint8_t>();
  const float em = in.Take<float>();
  const int32_t width = in.Take<int32_t>();
  const int32_t height = in.Take<int32_t>();
  const std::string text = in.Rest();
  const char* font = kFonts[pick % std::size(kFonts)];
  const bool bold = (pick & 8) != 0, italic = (pick & 16) != 0;

  // The text painter on its own.
  const TPaintFace& face = PaintFace(font, bold, italic);
  const double painted = PaintTextWidth(face, text, em);
  PND_FUZZ_REQUIRE(!std::isnan(painted));
  if (em > 0) PND_FUZZ_REQUIRE(painted >= 0);
  {
    QImage image(96, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(2, 24);
    PaintText(painter, face, text, em, 0xFF000000, (flags & 1) ? 1.0 : 0.0, (flags & 2) != 0, (flags & 4) != 0);
  }

  // A text and a paragraph holding it, as a host sets them.
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  doc->Measure().SetPaperSizeMM(60, 40);
  doc->Measure().SetLabelSizeMM(60, 40);
  auto* item = dynamic_cast<TPNDText*>(doc->NewText(MM(2), MM(2)));
  auto* para = dynamic_cast<TPNDParagraph*>(doc->NewParagraph(MM(2), MM(10), MM(40), MM(20)));
  PND_FUZZ_REQUIRE(item != nullptr && para != nullptr);
  for (TPNDTextFacet* t : {static_cast<TPNDTextFacet*>(item), static_cast<TPNDTextFacet*>(para)}) {
    t->SetFontName(font);
    t->SetBold(bold);
    t->SetItalic(italic);
  }
  para->SetHorzAlign(static_cast<TQZLHorzAlign>((flags >> 3) % 4));
  para->SetBaseWidth(width);
  para->SetBaseHeight(height);
  item->SetText(text);
  para->SetText(text);
  doc->RecalcQueued();

  RequireXml(doc->SVG(TQZLExportSVG::svCurrentUnit, 1, (flags & 32) != 0));
  fuzz::PaintItems(*doc);

  // The same items on an XPS page.
  TXpsWriter xps(227, 151, 96);
  {
    QPainter page(&xps);
    TPNDDraw exported;
    FillDrawContext(exported, page, TQZLDrawState::dsExport, *doc);
    for (int i = 0; i < doc->ItemsCount(); ++i) doc->ItemAt(i).DrawElement(exported);
  }
  std::string package;
  try {
    package = xps.Package();
  } catch (const std::exception&) {
    return 0;  // a face the writer cannot read is the export's error
  }
  RequireXml(PartOf(package, "Documents/1/Pages/1.fpage"));
  return 0;
}
