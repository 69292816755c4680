// A document that creates texts and paragraphs through their component classes, and the helpers
// the text tests share: golden files, a minimal SVG root around item lines, the undo stack's top.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/base_label.h"
#include "document/command_base.h"
#include "document/measure.h"
#include "foundation/binary_stream.h"
#include "render/text_components.h"
#include "render/text/text_measure.h"
#include "support/document_fixture.h"
#include "support/golden_file.h"
#include "support/test_support.h"

namespace pnd::test {

class TTextLabel : public TTestLabel {
 public:
  TTextLabel() {
    Measure().SetPaperSizeMM(120, 90);
    Measure().SetLabelSizeMM(120, 90);
  }

  TPNDBaseItem* NewText(int64_t x1, int64_t y1) override { return &Text(x1, y1); }
  TPNDBaseItem* NewParagraph(int64_t x1, int64_t y1, int64_t w, int64_t h) override { return &Para(x1, y1, w, h); }

  TPNDText& Text(int64_t x1, int64_t y1) {
    TPNDText& t = TPNDBaseItem::Create<TPNDText>(*this, false);
    t.SetBase(1, x1, y1);
    return t;
  }
  TPNDParagraph& Para(int64_t x1, int64_t y1, int64_t w, int64_t h) {
    TPNDParagraph& p = TPNDBaseItem::Create<TPNDParagraph>(*this, false);
    p.SetBase(1, x1, y1);
    p.SetBase(2, x1 + w, y1 + h);
    p.CalcBounds();
    return p;
  }

  // Re-creates a deleted item from its record, as the component does.
  void CreateElementFromStream(const std::vector<uint8_t>& aStream) override {
    const std::string bytes(aStream.begin(), aStream.end());
    TBinaryReader reader(bytes);
    const int32_t version = reader.ReadInt32();
    const int32_t kind = reader.ReadInt32();
    if (kind == Ord(TQZLItemType::itText))
      TPNDText::CreateFromStream(*this, version, TQZLReadType::rdNormal, reader);
    else
      TPNDParagraph::CreateFromStream(*this, version, TQZLReadType::rdNormal, reader);
  }

  const TPNDCmd* TopUndo() { return UndoStack().empty() ? nullptr : UndoStack().back().get(); }
  size_t UndoCount() { return UndoStack().size(); }
  // Runs the queued recalculations, as closing an update bracket does.
  void Flush() {
    BeginUpdate(false);
    EndUpdate();
  }
};

inline std::string DataPath(const std::string& aName) { return std::string(PONDARI_TEST_DATA) + "/" + aName; }

// Compares aActual with the committed golden file; PONDARI_UPDATE_GOLDEN=1 writes it instead.
inline void ExpectGolden(const std::string& aName, const std::string& aActual) {
  ExpectGoldenFile(DataPath(aName), aActual);
}

// A whole SVG file around item lines: byte-order mark, a 120 x 90 mm root, CR LF line ends.
inline std::string SvgFile(const std::vector<std::string>& aLines) {
  std::string s = "\xEF\xBB\xBF";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120mm\" height=\"90mm\" viewBox=\"0 0 120 90\">\r\n";
  for (const std::string& l : aLines) s += l + "\r\n";
  s += "</svg>\r\n";
  return s;
}

// Every golden SVG file must be well-formed XML.
inline void ExpectWellFormed(const std::string& aName) {
  if (!HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  int rc = -1;
  RunCommand("xmllint --noout '" + DataPath(aName) + "' 2>&1", &rc);
  EXPECT_EQ(rc, 0) << aName << " is not well-formed";
}

// The face files the goldens were measured with.
inline void ExpectFace(const std::string& aFont, bool aBold, const std::string& aFileName) {
  int32_t a = 0, d = 0, u = 0, lh = 0;
  double r = 0;
  TPNDCalc::FontSettings(aFont, 5000, aBold, false, a, d, u, lh, r);
  const std::string face = TPNDCalc::CurrentFaceFile();
  ASSERT_EQ(face.substr(face.find_last_of('/') + 1), aFileName) << "goldens were measured with " << aFileName;
}

}  // namespace pnd::test
