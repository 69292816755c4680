// The text layer's editor reads a page's content token by token: what else a content stream may
// hold before the run it edits (comments, inline images, dictionaries and arrays as operands,
// marked content) does not keep it from finding the run and the picture, and a stream that does
// not read as content leaves its page as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "render/pdf/pdf_file_edit.h"
#include "tests/fuzz/pdf_edit_seed.h"

namespace pnd::pdfedit {
namespace {

// A one-page file as Qt writes one (a subset font, a picture), its content led by aLead.
std::string OnePage(const std::string& aLead) {
  const std::string content = aLead +
                              "q 1 0 0 1 50 50 cm\nBT\n/F5 10 Tf 1 0 0 -1 0 0 Tm\n0 0 Td <0001> Tj\n7 0 Td <0002> Tj\n"
                              "3 0 Td <0003> Tj\nET\nQ\nq 20 0 0 20 100 100 cm /Im9 Do Q\n";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /Font << /F5 5 0 R >> "
      "/XObject << /Im9 7 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type0 /BaseFont /PndSeed /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /PndSeed /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Identity) /Supplement 0 >> /CIDToGIDMap /Identity /W [0 [500 700 300 0]] >>",
      "<< /Length 12 /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
      ">>\nstream\nabcdefghijkl\nendstream"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> at;
  for (size_t i = 0; i < objects.size(); ++i) {
    at.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : at) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// The first page's content, decoded.
std::string Content(const std::string& aPdf) {
  QPDF pdf;
  pdf.processMemoryFile("edited", aPdf.data(), aPdf.size());
  const std::shared_ptr<Buffer> data =
      QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getKey("/Contents").getStreamData();
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// The page's run marked as one word, and a picture's text over the image.
TPageEdit Edit() { return test::SeedPageEdit({1, 2, 3}, {0, 0, 0}, 3, u"Hi!", false); }

TEST(PdfContentWalk, FindsTheRunWhateverTheContentHoldsBeforeIt) {
  struct TCase {
    const char* name;
    std::string lead;
  };
  const std::vector<TCase> cases = {
      {"nothing", ""},
      {"a comment", "% a comment with BT and ET in it\n"},
      {"marked content with a dictionary",
       "/Artifact <</Type /Pagination /Attached [/Top] /BBox [0 0 10 10]>> BDC EMC\n"},
      {"an array operand and nested arrays", "[3 1] 0 d [[1 2] [3]] pop\n"},
      {"an inline image", "q 2 0 0 1 0 0 cm BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\x02 EI Q\n"},
      {"strings and numbers", "(a (nested) string) pop <414243> pop +.5 -3. 4 pop pop pop\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pdf = OnePage(c.lead);
    int untouched = -1;
    const std::string out = Content(EditPdf(pdf, {}, {Edit()}, untouched));
    EXPECT_EQ(untouched, 0);
    EXPECT_EQ(out.rfind(c.lead, 0), 0u) << "what leads the content stays";
    EXPECT_NE(out.find("/Span <</ActualText <FEFF004800690021>>> BDC"), std::string::npos);
    EXPECT_NE(out.find("Tm <20> Tj ET"), std::string::npos) << "the picture's text";
  }
}

TEST(PdfContentWalk, LeavesAPageWhoseContentDoesNotReadAsContent) {
  for (const std::string& lead : {std::string(") stray\n"), std::string("[1 2 unclosed\n"), std::string("] 0 d\n"),
                                  std::string("BI /W 2 /H 1 ID no end of the image")}) {
    SCOPED_TRACE(lead);
    const std::string pdf = OnePage(lead);
    int untouched = -1;
    const std::string out = EditPdf(pdf, {}, {Edit()}, untouched);
    EXPECT_EQ(untouched, 2) << "the run and the picture";
    EXPECT_EQ(out, pdf);
  }
}

}  // namespace
}  // namespace pnd::pdfedit
