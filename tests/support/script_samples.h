// Product names in the world's scripts, as a shop types them, each with a face that covers it:
// the table of cases of the shaping, painting and SVG tests.
#pragma once

#include <vector>

namespace pnd::test {

struct TScriptSample {
  const char* name;
  const char* text;
  const char* coveringFace;  // a face that covers the script
};

inline std::vector<TScriptSample> ScriptSamples() {
  return {
      {"Arabic", "منتج عربي ١٢٣", "Noto Sans Arabic"},
      {"Hebrew", "מוצר עברי", "Noto Sans Hebrew"},
      {"Hindi", "उत्पाद हिन्दी", "Noto Sans Devanagari"},
      {"Thai", "สินค้าไทย", "Noto Sans Thai"},
      {"Chinese", "中文产品名称", "Noto Sans CJK SC"},
      {"Japanese", "日本語の製品", "Noto Sans CJK JP"},
      {"Korean", "한국어 제품", "Noto Sans CJK KR"},
      {"Emoji", "Box 📦 ✓", "Noto Color Emoji"},
      {"Combining", "e\u0301te\u0301", "DejaVu Sans"},
  };
}

}  // namespace pnd::test
