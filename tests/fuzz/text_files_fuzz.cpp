// The text files a user brings, each through its reader's own entry from a file: CSV data, the
// JSON data text loaded from a file, diagram texts, GML and GPX. The first byte chooses the reader
// and the form of the file: the rest as given, as given with a stray NUL put in where the second
// byte says, or the rest taken as UTF-8 text and written with the UTF-8 mark or in UTF-16 of either
// byte order, with its mark or without. The decoding gives valid UTF-8 or refuses the bytes with
// its own two messages, and a text written with a mark reads back exactly as written; each reader
// then reads the file or refuses it with EConvertError, a JSON data text naming line and column.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "data_fuzz_support.h"
#include "diagram_model_checks.h"
#include "document/diagram_loader.h"
#include "foundation/file_read.h"
#include "foundation/startup.h"
#include "foundation/text_encoding.h"
#include "foundation/text_file.h"
#include "import/gml_reader.h"
#include "import/gpx_reader.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/support/utf16_bytes.h"

namespace {

using namespace pnd;

enum class TForm { raw, strayNul, utf8Marked, utf16LeMarked, utf16BeMarked, utf16Le, utf16Be, count };

std::string FileBytes(TForm aForm, std::string_view aRest, uint8_t aWhere, std::string& aTyped) {
  aTyped = ValidUtf8(aRest);
  switch (aForm) {
    case TForm::raw: return std::string(aRest);
    case TForm::strayNul: {
      std::string bytes(aRest);
      return bytes.insert(aWhere * (bytes.size() + 1) / 256, 1, '\0');
    }
    case TForm::utf8Marked: return "\xEF\xBB\xBF" + aTyped;
    case TForm::utf16LeMarked: return test::Utf16FileBytes(aTyped, true, true);
    case TForm::utf16BeMarked: return test::Utf16FileBytes(aTyped, false, true);
    case TForm::utf16Le: return test::Utf16FileBytes(aTyped, true, false);
    default: return test::Utf16FileBytes(aTyped, false, false);
  }
}

// The decoding alone: valid UTF-8 or one of its refusals; marked text exactly as written.
void CheckDecoding(TForm aForm, const std::string& aBytes, const std::string& aTyped) {
  const bool marked = aForm == TForm::utf8Marked || aForm == TForm::utf16LeMarked || aForm == TForm::utf16BeMarked;
  try {
    const std::string text = UserTextFileAsUtf8(aBytes);
    PND_FUZZ_REQUIRE(IsValidUtf8(text));
    if (marked) PND_FUZZ_REQUIRE(text == aTyped);
  } catch (const EConvertError& e) {
    const std::string_view message = e.what();
    PND_FUZZ_REQUIRE(message == kNulBytesRefused || message == "The UTF-16 text ends inside a character");
    PND_FUZZ_REQUIRE(!marked || aTyped.find('\0') != std::string::npos);
  }
}

bool ParseDiagramText(TPNDBaseLabel&, const std::string& aText, TQZLDiagramFormat aFormat) {
  fuzz::CheckParse(aText, aFormat);
  return true;
}

void ReadCsv(TPNDBaseLabel& aDoc, const std::string& aPath) {
  TPNDData& d = aDoc.Data();
  try {
    d.SetCsvData(aPath, true, TQZLCsvSep::scvSemicolon, TQZLCsvQuote::scqDoubleQuotes);
  } catch (const EConvertError&) {
    return;
  }
  d.SetDataSel("CsvFile");
  d.SetLinkData(true);
  aDoc.CheckPrintData();
  fuzz::ReadEveryValue(d);
}

void ReadJson(TPNDBaseLabel& aDoc, const std::string& aPath) {
  TPNDData& d = aDoc.Data();
  std::string text;
  try {
    text = ReadUserTextFile(aPath);  // as the JSON data dialog loads a file
    d.SetJson(text);
  } catch (const EConvertError& e) {
    if (!text.empty()) PND_FUZZ_REQUIRE(std::string_view(e.what()).find(" (line ") != std::string_view::npos);
    return;
  }
  for (int s = 0; s < d.Datasets().Count(); ++s) {
    d.SetDataSel(d.Datasets().Items(s).Caption());
    d.SetLinkData(true);
    aDoc.CheckPrintData();
    fuzz::ReadEveryValue(d);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartupFoundation();
  RegisterDiagramLoader(&ParseDiagramText);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int reader = data[0] % 5;
  const auto form = static_cast<TForm>(data[0] / 5 % static_cast<int>(TForm::count));
  std::string typed;
  const std::string bytes =
      FileBytes(form, std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), data[1], typed);
  CheckDecoding(form, bytes, typed);

  static const std::string stem = "/tmp/pondari_text_files_fuzz_" + std::to_string(getpid());
  const char* const extensions[] = {".csv", ".json", data[1] & 1 ? ".puml" : ".mmd", ".gml", ".gpx"};
  const std::string path = stem + extensions[reader];
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  auto doc = TPNDBaseLabel::Create<fuzz::TDataFuzzLabel>();
  try {
    switch (reader) {
      case 0: ReadCsv(*doc, path); break;
      case 1: ReadJson(*doc, path); break;
      case 2: doc->LoadFromDiagram(path, TQZLDiagramFormat::dgAuto); break;
      case 3: {
        TQZLGMLData gml;
        LoadGMLFile(path, gml);
        break;
      }
      default: {
        TQZLGPXData gpx;
        LoadGPXFile(path, gpx);
        break;
      }
    }
  } catch (const EConvertError&) {
    // no text, or no document of the reader's kind
  }
  return 0;
}
