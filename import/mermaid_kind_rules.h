// Rules that every Mermaid kind routine shares: the line visit, the title rules and the tree rule
// of the indented kinds. Internal to import/.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/diagram_model.h"
#include "foundation/text_encoding.h"
#include "import/diagram_parsers.h"

namespace pnd::mermaid {

inline const std::string kCrLf = "\r\n";
inline constexpr TQZLDiagEdgeArrow kArrow = TQZLDiagEdgeArrow::eaArrow;
inline constexpr TQZLDiagEdgeArrow kNoMarker = TQZLDiagEdgeArrow::eaNone;

// A generated id: the prefix and a decimal counter.
inline std::string Numbered(const char* aPrefix, int aCounter) {
  return aPrefix + std::to_string(aCounter);
}

// Every kind routine first sets the kind and direction of its diagram.
inline void StartKind(TPNDDiagramModel& aModel, TQZLDiagramKind aKind,
                      TQZLFlowDirection aDirection = TQZLFlowDirection::fdLeftRight) {
  aModel.SetKind(aKind);
  aModel.SetDirection(aDirection);
}

bool StartsWith(std::string_view aText, std::string_view aPrefix);
std::string Trimmed(std::string_view aText);

// Visits the trimmed lines in order, skipping empty lines, lines that start with "%%" and the
// lines aSkip accepts (the routine's own header lines). aVisit(trimmed, untrimmed).
template <class TSkip, class TVisit>
void VisitKindLines(const std::vector<std::string>& aLines, TSkip aSkip, TVisit aVisit) {
  for (const std::string& raw : aLines) {
    const std::string_view t = TrimDiagramText(raw);
    if (t.empty() || StartsWith(t, "%%") || aSkip(t)) continue;
    aVisit(t, std::string_view(raw));
  }
}

// A skip test for VisitKindLines: the line is one of the words, ignoring case.
inline auto SkipWords(std::initializer_list<std::string_view> aWords) {
  return [words = std::vector<std::string_view>(aWords)](std::string_view t) {
    for (std::string_view w : words)
      if (SameTextAscii(t, w)) return true;
    return false;
  };
}

// Title rules A to D; each returns whether the line was a title line (and set the title).
bool TitleRuleA(std::string_view aLine, TPNDDiagramModel& aModel);
bool TitleRuleB(std::string_view aLine, TPNDDiagramModel& aModel);
bool TitleRuleC(std::string_view aLine, TPNDDiagramModel& aModel);
bool TitleRuleD(std::string_view aLine, TPNDDiagramModel& aModel);

// The edge record of a class relation written with a token of FindRelationArrow's table: dotted
// when the token has a ".", an arrow at the end its "<" or ">" points to, then a filled rhombus at
// a "*" end or an open one at an "o" end. Appended to Edges directly, since AddEdge fixes the
// source marker.
TQZLDiagEdge RelationEdge(const std::string& aFrom, const std::string& aTo, const std::string& aLabel,
                          const std::string& aToken);

// Indentation of an untrimmed line: 2 per leading tab, 1 per leading space; with aBoxDrawing
// also 1 per leading box-drawing character (U+2500 to U+257F).
int64_t Indentation(std::string_view aLine, bool aBoxDrawing = false);

// The ancestor stack of the indented kinds: (indentation, node id), innermost last. An explicit
// vector, so nesting depth costs memory only.
class TAncestors {
 public:
  // Drops ancestors at or right of aIndent; the parent id, "" for none.
  std::string ParentFor(int64_t aIndent);
  void Push(int64_t aIndent, const std::string& aId) { fStack.emplace_back(aIndent, aId); }

 private:
  std::vector<std::pair<int64_t, std::string>> fStack;
};

}  // namespace pnd::mermaid
