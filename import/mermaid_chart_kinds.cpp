// Mermaid charts and schedules as small graphs: pie, quadrant, XY, radar and Venn charts,
// packets, timelines, journeys and Gantt texts.
#include <charconv>
#include <limits>
#include <map>

#include "foundation/text_encoding.h"
#include "import/mermaid_kind_rules.h"
#include "import/mermaid_parser.h"
#include "import/regex.h"

namespace pnd {

using namespace mermaid;

namespace {

// Adds the root once, with the text it has at that moment.
void EnsureRoot(TPNDDiagramModel& aModel, const std::string& aId, const std::string& aText) {
  // Callers run this before adding an edge, so the root exists whatever line comes first. Once the
  // root is there, a later title does not reach it through this call.
  if (aModel.NodeIndexOf(aId) < 0) aModel.AddNode(aId, aText, TQZLFlowType::ftEllipse, true);
}

// A decimal number of digits with an optional fraction, read without the locale. A value beyond a
// double's range reads as infinity (too large) or 0 (too small), never as an error.
double ReadDecimal(std::string_view aDigits) {
  double value = 0;
  // The fixed format accepts no exponent. On a range error from_chars leaves value untouched, so
  // the size has to be worked out from the digits below.
  const auto r = std::from_chars(aDigits.data(), aDigits.data() + aDigits.size(), value,
                                 std::chars_format::fixed);
  if (r.ec == std::errc::result_out_of_range) {
    // A nonzero digit before the point means too large; otherwise the number is a tiny fraction. A
    // 1 with 400 zeros gives infinity, while 0. followed by 400 zeros and a 1 gives 0.
    const std::string_view whole = aDigits.substr(0, aDigits.find('.'));
    return whole.find_first_not_of('0') != std::string_view::npos
               ? std::numeric_limits<double>::infinity()
               : 0.0;
  }
  return value;
}

// Cuts a list at every comma, each piece trimmed.
std::vector<std::string> CommaPieces(std::string_view aText) {
  // Empty pieces are kept: an empty text gives one empty piece, and "a,,b" gives "a", "" and "b".
  // Callers must expect them.
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = aText.find(',', start);
    out.push_back(Trimmed(aText.substr(start, comma == std::string_view::npos ? aText.npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// The chain of a timeline or journey: each entry follows the last one, or its section. Sections
// and entries share one counter.
struct TChain {
  explicit TChain(const char* aSectionPrefix) : SectionPrefix(aSectionPrefix) {}
  const char* SectionPrefix;
  int Counter = 0;
  std::string Section;
  std::string Last;
  // A line "section <name>" starts a new section node; true when the line was one.
  bool TrySection(TPNDDiagramModel& aModel, std::string_view aLine) {
    if (!StartsTextAscii("section ", aLine)) return false;
    Section = Numbered(SectionPrefix, ++Counter);
    aModel.AddNode(Section, Trimmed(aLine.substr(8)), TQZLFlowType::ftPredefined, true);
    // Makes the next entry hang from the new section instead of the last entry of the previous
    // one.
    Last.clear();
    return true;
  }
  // Links an entry the caller has already added as a node. Section 1 followed by entries A and B
  // gives the edges section 1 to A and A to B; an entry before any section has nothing to follow
  // and gets no edge. Two sections are not joined.
  void Append(TPNDDiagramModel& aModel, const std::string& aId) {
    // This refers to Last or Section itself, so Last may change only after the edge is added.
    const std::string& from = !Last.empty() ? Last : Section;
    if (!from.empty()) aModel.AddEdge(from, aId, "", false, kArrow);
    Last = aId;
  }
};

}  // namespace

// Builds a star: a root holding the title and one node per slice. The root appears with a titled
// header or a title line, or at the latest with the first slice.
void TPNDMermaidParser::ParsePie(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex header(R"~(^pie(?:\s+showData)?(?:\s+title\s+(.+))?$)~", TRegex::kCaseless);
  // The label must be quoted and the value unsigned, with a point or a comma before the decimals.
  // The value is kept as text, so no share is computed.
  static const TRegex slice(R"~(^"([^"]+)"\s*:\s*([0-9]+(?:[.,][0-9]+)?)$)~");
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  int counter = 0;
  // No line is skipped up front, because the header line itself may carry the title.
  VisitKindLines(aLines, [](std::string_view) { return false; },
                 [&](std::string_view t, std::string_view) {
                   if (const TRegexMatch m = header.Match(t); m.Success()) {
                     aModel.SetTitle(CleanDiagramLabel(m.GroupView(1)));
                     if (aModel.Title().empty()) aModel.SetTitle("Pie chart");
                     if (!m.GroupView(1).empty())
                       aModel.AddNode("pie_root", aModel.Title(), TQZLFlowType::ftEllipse, true);
                   } else if (TitleRuleB(t, aModel)) {
                     aModel.AddNode("pie_root", aModel.Title(), TQZLFlowType::ftEllipse, true);
                   } else if (const TRegexMatch s = slice.Match(t); s.Success()) {
                     EnsureRoot(aModel, "pie_root", aModel.Title());
                     // The id comes from the counter, not the label, so two slices with the same
                     // label stay separate.
                     const std::string id = Numbered("pie_slice_", ++counter);
                     aModel.AddNode(id, s.Group(1) + kCrLf + s.Group(2), TQZLFlowType::ftPreparation,
                                    true);
                     aModel.AddEdge("pie_root", id, s.Group(2), false, kNoMarker);
                   }
                 });
}

// Sorts points into quadrant nodes. Named quadrants and those implied by points share the ids
// quadrant_1 to quadrant_4, so a point meets its quadrant whichever line comes first.
void TPNDMermaidParser::ParseQuadrantChart(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex quadrant(R"~(^quadrant-([1-4])\s+(.+)$)~", TRegex::kCaseless);
  static const TRegex axis(R"~(^(x-axis|y-axis)\s+(.+)$)~", TRegex::kCaseless);
  // The label ends at the first colon that an opening bracket follows, so "A: B: [0.3, 0.6]" has
  // the label "A: B". Signs and exponents do not match.
  static const TRegex point(
      R"~(^(.+?):\s*\[\s*([0-9]+(?:\.[0-9]+)?)\s*,\s*([0-9]+(?:\.[0-9]+)?)\s*\]$)~");
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  int counter = 0;
  VisitKindLines(aLines, SkipWords({"quadrantChart"}), [&](std::string_view t, std::string_view) {
    if (TitleRuleB(t, aModel)) return;
    if (const TRegexMatch q = quadrant.Match(t); q.Success()) {
      aModel.AddNode("quadrant_" + q.Group(1), CleanDiagramLabel(q.GroupView(2)),
                     TQZLFlowType::ftPredefined, true);
    } else if (const TRegexMatch a = axis.Match(t); a.Success()) {
      aModel.AddNode("quadrant_" + LowerCaseAscii(a.GroupView(1)), CleanDiagramLabel(a.GroupView(2)),
                     TQZLFlowType::ftData, true);
    } else if (const TRegexMatch p = point.Match(t); p.Success()) {
      const double x = ReadDecimal(p.GroupView(2)), y = ReadDecimal(p.GroupView(3));
      // Quadrants count anticlockwise from the upper right, and 0.5 belongs to the upper or right
      // half: [0.3, 0.6] goes to quadrant_2, [0.5, 0.5] to quadrant_1. Values above 1 are not
      // refused and count as upper or right.
      const char* q = y >= 0.5 ? (x >= 0.5 ? "quadrant_1" : "quadrant_2")
                               : (x >= 0.5 ? "quadrant_4" : "quadrant_3");
      aModel.AddNode(q, "", TQZLFlowType::ftPredefined, false);
      const std::string id = Numbered("quadrant_point_", ++counter);
      aModel.AddNode(id,
                     CleanDiagramLabel(p.GroupView(1)) + kCrLf + "[" + p.Group(2) + ", " +
                         p.Group(3) + "]",
                     TQZLFlowType::ftEllipse, true);
      aModel.AddEdge(q, id, "", false, kNoMarker);
    }
  });
  // Quadrants that only points created get a generic name; named ones keep theirs.
  for (int i = 1; i <= 4; ++i) {
    const std::string id = Numbered("quadrant_", i);
    if (aModel.NodeIndexOf(id) >= 0)
      aModel.AddNode(id, Numbered("Quadrant ", i), TQZLFlowType::ftPredefined, true);
  }
}

void TPNDMermaidParser::ParseXYChart(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex header(R"~(^xychart(?:-beta)?(?:\s+horizontal)?$)~", TRegex::kCaseless);
  static const TRegex title(R"~(^title\s+(.+)$)~", TRegex::kCaseless);
  static const TRegex axis(R"~(^(x-axis|y-axis)\s+(.+)$)~", TRegex::kCaseless);
  static const TRegex series(R"~(^(bar|line)\s*(?:"([^"]+)"\s*)?\[([^\]]+)\]$)~",
                             TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  // Kept apart from the model's title, since it supplies the root's text even when no title line
  // came. A title counts for the root only before the first axis or series line creates it.
  std::string rootText = "XY chart";
  int counter = 0;
  VisitKindLines(
      aLines, [](std::string_view t) { return header.IsMatch(t); },
      [&](std::string_view t, std::string_view) {
        if (const TRegexMatch m = title.Match(t); m.Success()) {
          rootText = CleanDiagramLabel(m.GroupView(1));
          aModel.SetTitle(rootText);
        } else if (const TRegexMatch a = axis.Match(t); a.Success()) {
          EnsureRoot(aModel, "xy_root", rootText);
          const std::string word = LowerCaseAscii(a.GroupView(1));
          aModel.AddNode("xy_" + word, word + kCrLf + CleanDiagramLabel(a.GroupView(2)),
                         TQZLFlowType::ftData, true);
          aModel.AddEdge("xy_root", "xy_" + word, "", false, kNoMarker);
        } else if (const TRegexMatch s = series.Match(t); s.Success()) {
          EnsureRoot(aModel, "xy_root", rootText);
          const std::string kind = LowerCaseAscii(s.GroupView(1));
          // An unnamed series takes its kind as name: "bar [1, 2]" is labelled "bar" over "[1,
          // 2]".
          const std::string name = s.GroupView(2).empty() ? kind : s.Group(2);
          const std::string id = Numbered("xy_series_", ++counter);
          aModel.AddNode(id, name + kCrLf + "[" + Trimmed(s.GroupView(3)) + "]",
                         TQZLFlowType::ftProcess, true);
          aModel.AddEdge("xy_root", id, kind, false, kArrow);
        }
      });
}

// Axes, curves and limits all hang directly from radar_root. As in ParseXYChart, a title after the
// root's creation changes the model's title but not the root.
void TPNDMermaidParser::ParseRadar(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex title(R"~(^title\s+(.+)$)~", TRegex::kCaseless);
  static const TRegex axis(R"~(^axis\s+(.+)$)~", TRegex::kCaseless);
  static const TRegex axisItem(R"~(^([\w.-]+)(?:\["([^"]+)"\])?$)~");
  static const TRegex curve(R"~(^curve\s+([\w.-]+)(?:\["([^"]+)"\])?\s*\{([^}]+)\}$)~",
                            TRegex::kCaseless);
  static const TRegex limit(R"~(^(min|max)\s+(.+)$)~", TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  const std::string root = "radar_root";
  std::string rootText = "Radar chart";
  int counter = 0;
  VisitKindLines(aLines, SkipWords({"radar-beta"}), [&](std::string_view t, std::string_view) {
    if (const TRegexMatch m = title.Match(t); m.Success()) {
      rootText = CleanDiagramLabel(m.GroupView(1));
      aModel.SetTitle(rootText);
    } else if (const TRegexMatch a = axis.Match(t); a.Success()) {
      EnsureRoot(aModel, root, rootText);
      // The line "axis a["Speed"], b" gives radar_axis_a labelled Speed and radar_axis_b labelled
      // b. A piece of another form, an empty one included, is passed over without losing the rest.
      for (const std::string& piece : CommaPieces(a.GroupView(1))) {
        const TRegexMatch i = axisItem.Match(piece);
        if (!i.Success()) continue;
        const std::string id = "radar_axis_" + i.Group(1);
        aModel.AddNode(id, i.GroupView(2).empty() ? i.Group(1) : i.Group(2), TQZLFlowType::ftData,
                       true);
        aModel.AddEdge(root, id, "", false, kNoMarker);
      }
    } else if (const TRegexMatch c = curve.Match(t); c.Success()) {
      EnsureRoot(aModel, root, rootText);
      const std::string id = "radar_curve_" + c.Group(1);
      const std::string label = c.GroupView(2).empty() ? c.Group(1) : c.Group(2);
      aModel.AddNode(id, label + kCrLf + "{" + Trimmed(c.GroupView(3)) + "}",
                     TQZLFlowType::ftPreparation, true);
      aModel.AddEdge(root, id, "curve", false, kArrow);
    } else if (const TRegexMatch l = limit.Match(t); l.Success()) {
      EnsureRoot(aModel, root, rootText);
      // Limits have no name of their own, so the counter supplies the id; the value is taken as
      // any text, not checked as a number.
      const std::string id = Numbered("radar_limit_", ++counter);
      aModel.AddNode(id, LowerCaseAscii(l.GroupView(1)) + ": " + Trimmed(l.GroupView(2)),
                     TQZLFlowType::ftPredefined, true);
      aModel.AddEdge(root, id, "", true, kNoMarker);
    }
  });
}

void TPNDMermaidParser::ParseVenn(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex set(R"~(^set\s+([\w.-]+)(?:\["([^"]+)"\])?$)~", TRegex::kCaseless);
  // A union needs at least two names; "union A" alone does not match and is ignored.
  static const TRegex unionLine(R"~(^union\s+([\w.-]+(?:\s*,\s*[\w.-]+)+)(?:\["([^"]+)"\])?$)~",
                                TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  int counter = 0;
  VisitKindLines(aLines, SkipWords({"venn-beta"}), [&](std::string_view t, std::string_view) {
    if (TitleRuleB(t, aModel)) return;
    if (const TRegexMatch s = set.Match(t); s.Success()) {
      aModel.AddNode("venn_set_" + s.Group(1), s.GroupView(2).empty() ? s.Group(1) : s.Group(2),
                     TQZLFlowType::ftEllipse, true);
    } else if (const TRegexMatch u = unionLine.Match(t); u.Success()) {
      const std::string id = Numbered("venn_union_", ++counter);
      aModel.AddNode(id, u.GroupView(2).empty() ? "Union " + u.Group(1) : u.Group(2),
                     TQZLFlowType::ftPreparation, true);
      // CommaPieces trims each name, so "A , B" leads to the same venn_set_ ids that the set lines
      // use. The nodes are added here too, so a union may name a set that has no line of its own.
      for (const std::string& member : CommaPieces(u.GroupView(1))) {
        aModel.AddNode("venn_set_" + member, member, TQZLFlowType::ftEllipse, true);
        aModel.AddEdge("venn_set_" + member, id, "", false, kNoMarker);
      }
    }
  });
}

// Chains the fields in line order, each to the one before. Bit positions are shown as written and
// not calculated, so "+16" stays "+16".
void TPNDMermaidParser::ParsePacket(const TLines& aLines, TPNDDiagramModel& aModel) {
  // Takes a range, a single position or a plus width before the colon. Nothing anchors the end, so
  // text after the closing quote is ignored.
  static const TRegex field(R"~(^(\+\d+|\d+(?:\s*-\s*\d+)?)\s*:\s*"([^"]+)")~");
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  int counter = 0;
  std::string previous;
  VisitKindLines(aLines, SkipWords({"packet", "packet-beta"}), [&](std::string_view t, std::string_view) {
    if (TitleRuleB(t, aModel)) return;
    const TRegexMatch f = field.Match(t);
    if (!f.Success()) return;
    std::string range;
    // Drops the spaces of the range: "0 - 15" becomes "0-15".
    for (char c : f.GroupView(1))
      if (c != ' ') range.push_back(c);
    const std::string id = Numbered("packet_field_", ++counter);
    aModel.AddNode(id, range + kCrLf + f.Group(2), TQZLFlowType::ftData, true);
    if (!previous.empty()) aModel.AddEdge(previous, id, "", false, kNoMarker);
    previous = id;
  });
}

// One line becomes one node, however many events it lists: the first colon ends the period and no
// later colon splits the rest.
void TPNDMermaidParser::ParseTimeline(const TLines& aLines, TPNDDiagramModel& aModel) {
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  TChain chain("timeline_section_");
  VisitKindLines(aLines, SkipWords({"timeline"}), [&](std::string_view t, std::string_view) {
    if (TitleRuleC(t, aModel) || chain.TrySection(aModel, t)) return;
    const size_t colon = t.find(':');
    if (colon == std::string_view::npos) return;
    const std::string period = Trimmed(t.substr(0, colon));
    const std::string events = CleanDiagramLabel(t.substr(colon + 1));
    if (events.empty()) return;
    const std::string id = Numbered("timeline_event_", ++chain.Counter);
    aModel.AddNode(id, period.empty() ? events : period + kCrLf + events, TQZLFlowType::ftProcess,
                   true);
    chain.Append(aModel, id);
  });
}

// The line "Make tea: 5: Me, Cat" gives three label lines: "Make tea", "Score: 5" and "Me, Cat". A
// missing score or actor list leaves out its line; a line with no colon at all is ignored.
void TPNDMermaidParser::ParseJourney(const TLines& aLines, TPNDDiagramModel& aModel) {
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  TChain chain("journey_section_");
  VisitKindLines(aLines, SkipWords({"journey"}), [&](std::string_view t, std::string_view) {
    if (TitleRuleC(t, aModel) || chain.TrySection(aModel, t)) return;
    const size_t colon = t.find(':');
    if (colon == std::string_view::npos) return;
    std::string text = Trimmed(t.substr(0, colon));
    const std::string_view rest = TrimDiagramText(t.substr(colon + 1));
    const size_t second = rest.find(':');
    const std::string score = Trimmed(rest.substr(0, second));
    const std::string actors = second == std::string_view::npos ? "" : Trimmed(rest.substr(second + 1));
    if (!score.empty()) text += kCrLf + "Score: " + score;
    if (!actors.empty()) text += kCrLf + actors;
    const std::string id = Numbered("journey_task_", ++chain.Counter);
    aModel.AddNode(id, text, TQZLFlowType::ftProcess, true);
    chain.Append(aModel, id);
  });
}

// Draws tasks as nodes under their section, with an arrow for the first "after" reference. Dates
// and durations stay text; nothing is scheduled.
void TPNDMermaidParser::ParseGantt(const TLines& aLines, TPNDDiagramModel& aModel) {
  static const TRegex setting(
      R"~(^(dateFormat|axisFormat|tickInterval|excludes|includes|todayMarker|weekday)\b)~",
      TRegex::kCaseless);
  static const TRegex section(R"~(^section\s+(.+)$)~", TRegex::kCaseless);
  static const TRegex task(R"~(^(.+?)\s*:\s*(.+)$)~");
  // Must start with a letter or underscore, which rules out durations such as 3d; the space in
  // "after des1" rules that piece out as well.
  static const TRegex ownId(R"~(^[A-Za-z_][\w.-]*$)~");
  static const TRegex status(R"~(^(done|active|crit|milestone)$)~", TRegex::kCaseless);
  static const TRegex after(R"~(\bafter\s+([\w.-]+))~", TRegex::kCaseless);
  StartKind(aModel, TQZLDiagramKind::dkFlowChart);
  int sections = 0, tasks = 0;
  std::string current;
  std::map<std::string, std::string> taskNodes;  // a task's own id to its node id
  VisitKindLines(aLines, SkipWords({"gantt"}), [&](std::string_view t, std::string_view) {
    if (TitleRuleB(t, aModel) || setting.IsMatch(t)) return;
    if (const TRegexMatch s = section.Match(t); s.Success()) {
      current = Numbered("gantt_section_", ++sections);
      aModel.AddNode(current, CleanDiagramLabel(s.GroupView(1)), TQZLFlowType::ftPredefined, true);
      return;
    }
    const TRegexMatch m = task.Match(t);
    if (!m.Success()) return;
    const std::string name = CleanDiagramLabel(m.GroupView(1));
    const std::string meta = Trimmed(m.GroupView(2));
    const std::string id = Numbered("gantt_task_", ++tasks);
    // The first piece that looks like an identifier and is no status word is the task's own id. In
    // "done, des1, 3d", done is a status and des1 is recorded; the break then leaves 3d unread.
    for (const std::string& piece : CommaPieces(meta)) {
      if (ownId.IsMatch(piece) && !status.IsMatch(piece)) {
        taskNodes[piece] = id;
        break;
      }
    }
    aModel.AddNode(id, name + kCrLf + meta, TQZLFlowType::ftProcess, true);
    if (!current.empty()) aModel.AddEdge(current, id, "", false, kNoMarker);
    if (const TRegexMatch a = after.Match(meta); a.Success()) {
      // The map fills line by line, so only ids of tasks read so far are found; a reference to a
      // later task gives no edge.
      const auto found = taskNodes.find(a.Group(1));
      if (found != taskNodes.end()) aModel.AddEdge(found->second, id, "after", false, kArrow);
    }
  });
}

}  // namespace pnd
