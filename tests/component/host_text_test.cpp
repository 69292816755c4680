// Text that a host hands to a setter is valid UTF-8 from then on: each malformed sequence becomes
// U+FFFD where it enters, so that both saves write it and read it back unchanged.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "barcodes/poly_text_item.h"
#include "component/pondari_vcl.h"
#include "document/data.h"
#include "document/layer.h"
#include "document/measure.h"
#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"
#include "items/charts/flow_box.h"
#include "items/charts/level_gauge.h"
#include "items/charts/nutri_score.h"
#include "items/charts/package.h"
#include "items/charts/package_notation.h"
#include "items/charts/table.h"
#include "items/lines/arrow_line.h"
#include "items/lines/dimension.h"
#include "items/text/paragraph_item.h"
#include "items/text/rich_text_item.h"
#include "items/text/text_item.h"

namespace pnd {
namespace {

// Malformed sequences of every kind; each stands in a text between well-formed characters and
// once more at its end.
struct TBadBytes {
  const char* name;
  // Read as a C string when the test joins it to the text, so a case that held a zero byte would
  // be cut off there.
  const char* bytes;
};
// The values sit on the edges of what UTF-8 forbids. The three overlong forms all spell 0x2F,
// which needs one byte. ED A0 80 and ED BF BF would decode to U+D800 and U+DFFF, the ends of the
// surrogate range, and F4 90 80 80 to 0x110000, one past the last code point.
const TBadBytes kBadBytes[] = {
    {"lone continuation byte", "\x80"},
    {"run of continuation bytes", "\xBF\x80\xBF"},
    {"overlong two-byte form", "\xC0\xAF"},
    {"overlong three-byte form", "\xE0\x80\xAF"},
    {"overlong four-byte form", "\xF0\x80\x80\xAF"},
    {"high surrogate", "\xED\xA0\x80"},
    {"low surrogate", "\xED\xBF\xBF"},
    {"surrogate pair", "\xED\xA0\xBD\xED\xB8\x80"},
    {"truncated two-byte sequence", "\xC3"},
    {"truncated three-byte sequence", "\xE2\x82"},
    {"truncated four-byte sequence", "\xF0\x9F\x98"},
    {"byte 0xFF", "\xFF"},
    {"byte 0xFE", "\xFE"},
    {"value above U+10FFFF", "\xF4\x90\x80\x80"},
};

template <class T>
T& Made(TPNDBaseItem* aItem) {
  // The pointer form of the cast yields null both for an item of another class and for a null
  // aItem, so the one check below covers both.
  T* item = dynamic_cast<T*>(aItem);
  if (!item) throw EInvalidCast("the factory made another kind");
  return *item;
}

// A setter that takes text from a host: it stores aText and answers what was stored.
struct TSetter {
  const char* name;
  // Works on the document it is given and leaves the text stored there, because the test saves
  // that same document afterwards.
  std::function<std::string(TPondariVCL&, const std::string&)> set;
};

const TSetter kSetters[] = {
    {"text SetText",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBaseText>(d.NewText(2000, 2000));
       item.SetText(t);
       return item.Text();
     }},
    {"text SetFontName",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBaseText>(d.NewText(2000, 2000));
       item.SetFontName(t);
       return item.GetFontName();
     }},
    {"paragraph SetText",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBasePara>(d.NewParagraph(2000, 2000, 30000, 20000));
       item.SetText(t);
       return item.Text();
     }},
    {"rich text SetText",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBaseRichText>(d.NewRichText(2000, 2000, 30000, 20000));
       item.SetText(t);
       return item.Text();
     }},
    {"flow box SetText",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBaseFlow>(d.NewFlow(2000, 2000, 20000, 10000, TQZLFlowType::ftProcess));
       item.SetText(t);
       return item.Text();
     }},
    {"poly text segment SetText",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBasePoly>(d.NewPolyText(2000, 2000));
       // The segment starts with a valid text, so that only SetText can bring in the malformed
       // bytes; the text argument of AddElement has its own entry below.
       TPNDDataPoly& segment = item.AddElement("x", "");
       segment.SetText(t);
       return segment.GetText();
     }},
    {"poly text AddElement",
     [](TPondariVCL& d, const std::string& t) {
       return Made<TPNDBasePoly>(d.NewPolyText(2000, 2000)).AddElement(t, "").GetText();
     }},
    {"package SetDataValue",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBasePackage>(d.NewPackage(2000, 2000, 20000, 20000));
       // The text names no variable of the notation: it is stored, then refused.
       EXPECT_THROW(item.SetDataValue(t), EWoodNotationError);
       // Reached although the call threw, since EXPECT_THROW catches the exception; the answer is
       // what was stored before the refusal.
       return item.Data();
     }},
    {"dimension SetText",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBaseDim>(d.NewDim(2000, 2000, 30000, 2000, 16000, 8000));
       item.SetText(t);
       return item.GetText();
     }},
    {"arrow line SetText",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBaseArrowLine>(d.NewArrowLine(2000, 2000, 30000, 9000));
       item.SetText(t);
       return item.GetText();
     }},
    {"level gauge SetText",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBaseLevel>(d.NewLevel(15000, 15000, 10000));
       item.SetText(t);
       return item.GetText();
     }},
    {"table title SetText",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBaseTable>(d.NewTable(2000, 2000, 40000, 30000));
       item.Title().SetText(t);
       return item.Title().Text();
     }},
    {"nutri-score SetTitle",
     [](TPondariVCL& d, const std::string& t) {
       auto& item = Made<TPNDBaseNutri>(d.NewNutriScore(2000, 2000, 40000, 20000));
       item.SetTitle(t);
       return item.Title();
     }},
    {"item SetID",
     [](TPondariVCL& d, const std::string& t) {
       TPNDBaseItem* item = d.NewRectangle(2000, 2000, 10000, 10000);
       item->SetID(t);
       return item->GetID();
     }},
    {"layer SetName",
     [](TPondariVCL& d, const std::string& t) {
       // Needs no item, but relies on a new document already having a layer at index 0.
       d.LayerAt(0).SetName(t);
       return d.LayerAt(0).Name();
     }},
    {"measure SetLabelName",
     [](TPondariVCL& d, const std::string& t) {
       d.Measure().SetLabelName(t);
       return d.Measure().LabelName();
     }},
    {"data SetJson",
     [](TPondariVCL& d, const std::string& t) {
       // The text serves as key and as value, so both have to be mended. Each copy is followed
       // directly by a quote: a truncated sequence such as C3 at its end must not swallow that
       // quote, or the JSON would break.
       d.Data().SetJson(R"({"Rows":[{")" + t + R"(":")" + t + R"("}]})");
       return d.Data().Json();
     }},
};

TEST(HostText, SettersStoreValidUtf8AndBothSavesReadBackUnchanged) {
  for (const TSetter& setter : kSetters) {
    for (const TBadBytes& bad : kBadBytes) {
      SCOPED_TRACE(std::string(setter.name) + ", " + bad.name);
      // With the bad byte C3 the text is 61 C3 C3 A4 C3. The first C3 is malformed because another
      // lead byte follows, the pair C3 A4 must survive as one character, and the last C3 is cut
      // short by the end of the text.
      const std::string text = std::string("a") + bad.bytes + "\xC3\xA4" + bad.bytes;
      // The setter stores what it stores for the text mended, U+FFFD in place of each malformed
      // sequence.
      auto mended = TPNDBaseLabel::Create<TPondariVCL>();
      // Going through the same setter in a document of its own keeps whatever else that setter
      // does to a text out of the comparison.
      const std::string expected = setter.set(*mended, ValidUtf8(text));
      auto doc = TPNDBaseLabel::Create<TPondariVCL>();
      const std::string stored = setter.set(*doc, text);
      EXPECT_EQ(stored, expected);
      // EF BF BD is U+FFFD in UTF-8. Without this check, a setter that dropped the text in both
      // documents would pass the comparison above.
      EXPECT_NE(stored.find("\xEF\xBF\xBD"), std::string::npos);

      std::string json, bytes;
      ASSERT_NO_THROW(json = doc->GetJsonString(false));
      // Both saves are taken before either load, so each records the document as the setter left
      // it. A throw here ends the whole test, with the remaining pairs not run.
      ASSERT_NO_THROW(bytes = doc->SaveToStream());
      doc->LoadFromJson(json);
      // Comparing inside EXPECT_TRUE keeps a failure to this message, where EXPECT_EQ would print
      // both saves in full.
      EXPECT_TRUE(doc->GetJsonString(false) == json) << "the JSON save reads back changed";
      doc->LoadFromStream(bytes);
      EXPECT_TRUE(doc->SaveToStream() == bytes) << "the binary save reads back changed";
    }
  }
}

}  // namespace
}  // namespace pnd
