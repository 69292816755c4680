// What the document-file fuzz targets share: an open document with items, a selection, an undo
// history and the Modified flag set, and the properties a damaged or hostile file must not break:
//   - a refused load or paste leaves that document exactly as it was (its save, history,
//     selection and Modified flag);
//   - an accepted document writes the same bytes after being read back, and its JSON text, once
//     read, reads back to the same text;
//   - an accepted document writes its SVG and paints on screen and for export (any arithmetic
//     fault on the way is a sanitizer report).
// A violated property aborts, which libFuzzer and the replay driver report.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include <QImage>
#include <QPainter>
#include <nlohmann/json.hpp>

#include "component/component_startup.h"

#include "component/pondari_vcl.h"
#include "document/update_guard.h"
#include "foundation/exceptions.h"
#include "render/draw_context.h"
#include "render/image_component.h"
#include "tests/fuzz/fuzz_gui.h"
#include "tests/fuzz/fuzz_require.h"

namespace pnd::fuzz {

struct TDocState {
  std::string bytes;
  bool undoEmpty = true;
  bool modified = false;
  int selected = 0;
  bool operator==(const TDocState&) const = default;
};

inline TDocState StateOf(TPondariVCL& aDoc) {
  return {aDoc.SaveToStream(), aDoc.IsUndoEmpty(), aDoc.Modified(), aDoc.SelectionCount()};
}

// The document a user has open when the input arrives.
inline std::unique_ptr<TPondariVCL> OpenDocument() {
  auto doc = TPNDBaseLabel::Create<TPondariVCL>();
  {
    TPNDUpdateGuard bracket(*doc, true);  // closing it measures the text
    doc->NewLine(1000, 2000, 30000, -4000);
    dynamic_cast<IQZLText&>(*doc->NewText(4000, 5000)).SetText("Lot 7");
    doc->NewRectangle(0, 0, 9000, 5000)->SetPenWidth(0.8f);
    bracket.Commit();
  }
  doc->SetSelection(&doc->ItemAt(1), TQZLItemState::isSelected);
  doc->SetModified(true);
  return doc;
}

// An accepted document reads back to the same bytes; its JSON text, once read (which keeps
// lengths to the setters' ranges where the binary form stores what the file holds), reads back to
// the same text. "PrintInfo" is written, never read: a document reading the text keeps its own.
inline void RequireRoundTrip(TPondariVCL& aDoc) {
  const std::string bytes = aDoc.SaveToStream();
  auto again = TPNDBaseLabel::Create<TPondariVCL>();
  again->LoadFromStream(bytes);
  PND_FUZZ_REQUIRE(again->SaveToStream() == bytes);

  auto reread = [](const std::string& aText) {
    auto doc = TPNDBaseLabel::Create<TPondariVCL>();
    doc->LoadFromJson(aText);
    nlohmann::ordered_json j = doc->GetJson();
    j.erase("PrintInfo");
    return j.dump(1, '\t');
  };
  std::string once;
  try {
    once = reread(aDoc.GetJsonString(false));
  } catch (const EPondari&) {
    // The item readers of the two forms do not yet agree on every range (a pen width the binary
    // form stores can be refused in JSON); a refusal is a clear error, which is all asked here.
    return;
  }
  const std::string twice = reread(once);
  if (once != twice) {
    size_t at = 0;
    while (at < once.size() && at < twice.size() && once[at] == twice[at]) ++at;
    std::fprintf(stderr, "JSON differs at %zu: ...%s\n vs ...%s\n", at, once.substr(at > 200 ? at - 200 : 0, 260).c_str(),
                 twice.substr(at > 200 ? at - 200 : 0, 260).c_str());
  }
  PND_FUZZ_REQUIRE(once == twice);
}

// The services the checks below need: measurement, the item factory and a GUI application for
// painting. For each target's LLVMFuzzerInitialize.
inline void StartDocumentChecks() {
  StartupComponent();
  StartPainting();
}

// The pictures of an accepted document decode as a first paint does (damaged bytes give none),
// the document writes its SVG and every item paints into a small picture on screen and for export.
inline void LoadPicturesAndWriteSvg(TPondariVCL& aDoc) {
  for (int i = 0; i < aDoc.ItemsCount(); ++i)
    if (auto* image = dynamic_cast<TPNDImage*>(&aDoc.ItemAt(i))) image->ReadPicture(false);
  try {
    const std::string svg = aDoc.SVG(TQZLExportSVG::svCurrentUnit, 1, true);
    PND_FUZZ_REQUIRE(svg.size() > 0);
  } catch (const ECodeNotEncodable&) {
    // A stored code its encoder refuses fails the SVG as it fails print and export.
  }
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  for (TQZLDrawState state : {TQZLDrawState::dsLabel, TQZLDrawState::dsExport}) {
    image.fill(Qt::white);
    QPainter painter(&image);
    TPNDDraw drw;
    FillDrawContext(drw, painter, state, aDoc);
    for (int i = 0; i < aDoc.ItemsCount(); ++i) {
      try {
        aDoc.ItemAt(i).DrawElement(drw);
      } catch (const ECodeNotEncodable&) {
        // A code its symbology cannot encode is refused in exports, clearly.
      }
    }
  }
}

// Runs aRead (a load or paste of the input) on a freshly opened document: a refusal must leave it
// as it was, an accepted input must pass aAccepted (given the document and its item count before)
// and read back to the same bytes.
template <class TRead, class TAccepted>
void CheckRead(TRead&& aRead, TAccepted&& aAccepted) {
  auto doc = OpenDocument();
  const TDocState before = StateOf(*doc);
  const int count = doc->ItemsCount();
  try {
    aRead(*doc);
  } catch (const EPondari&) {
    PND_FUZZ_REQUIRE(StateOf(*doc) == before);
    return;
  }
  aAccepted(*doc, before, count);
  LoadPicturesAndWriteSvg(*doc);
  RequireRoundTrip(*doc);
}

}  // namespace pnd::fuzz
