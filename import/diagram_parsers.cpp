/*
 * Turns a diagram text into a model by choosing between the PlantUML and the Mermaid parser, and
 * supplies small text helpers for both. The format is given by the caller, derived from a file
 * extension, or found by searching the text for a start tag. ParseDiagram runs one parser on a new
 * model, adds an error if the model holds neither nodes nor participants, and last, if asked to,
 * turns a recorded problem into an exception. The line and label helpers keep no state between
 * calls.
 */
#include "import/diagram_parsers.h"

#include <algorithm>
#include <array>

#include "foundation/text_encoding.h"
#include "import/mermaid_parser.h"
#include "import/regex.h"

namespace pnd {

namespace {

// Every occurrence of aFrom replaced by aTo, left to right; aIgnoreCase folds ASCII letters only.
std::string ReplaceText(std::string_view aText, std::string_view aFrom, std::string_view aTo,
                        bool aIgnoreCase) {
  // aFrom must not be empty, because a match advances by its length. Inserted text is not searched
  // again.
  std::string out;
  out.reserve(aText.size());
  size_t i = 0;
  while (i < aText.size()) {
    if (aText.size() - i >= aFrom.size() &&
        (aIgnoreCase ? SameTextAscii(aText.substr(i, aFrom.size()), aFrom)
                     : aText.substr(i, aFrom.size()) == aFrom)) {
      out.append(aTo);
      i += aFrom.size();
    } else {
      out.push_back(aText[i++]);
    }
  }
  return out;
}

// FindRelationArrow takes the first entry that occurs, so the bare "--" and ".." must stay last:
// they are also part of the longer arrows and would hide them.
constexpr std::array<std::string_view, 14> kRelationArrows = {
    "<|--", "--|>", "<|..", "..|>", "*--", "--*", "o--", "--o",
    "<--",  "-->",  "<..",  "..>",  "--",  ".."};

}  // namespace

std::string_view TrimDiagramText(std::string_view aText) {
  size_t b = 0, e = aText.size();
  while (b < e && static_cast<unsigned char>(aText[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(aText[e - 1]) <= 32) --e;
  // The result is a view into the caller's text, which must outlive it.
  return aText.substr(b, e - b);
}

std::vector<std::string> SplitDiagramLines(std::string_view aText) {
  std::vector<std::string> lines;
  // Room for a line per line feed and one after the last: growing the list would move every line
  // read so far (texts broken by carriage returns alone still grow it).
  lines.reserve(static_cast<size_t>(std::count(aText.begin(), aText.end(), '\n')) + 1);
  size_t start = 0;
  for (size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] != '\r' && aText[i] != '\n') continue;
    lines.emplace_back(aText.substr(start, i - start));
    // CR LF is one break, so its LF is stepped over; an empty line between two breaks is still
    // kept.
    if (aText[i] == '\r' && i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // The text after the last line break is a line of its own unless it is empty.
  if (start < aText.size()) lines.emplace_back(aText.substr(start));
  return lines;
}

std::string CleanDiagramLabel(std::string_view aText) {
  std::string_view t = TrimDiagramText(aText);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
  std::string s = ReplaceText(t, "<br/>", "\r\n", true);
  s = ReplaceText(s, "<br>", "\r\n", true);
  s = ReplaceText(s, "\\n", "\r\n", false);
  s = ReplaceText(s, "&quot;", "\"", true);
  // Decoded last, so that "&amp;quot;" ends as the text "&quot;" and not as a quote character.
  s = ReplaceText(s, "&amp;", "&", true);
  // CR and LF count as blanks here, so a "<br>" at either end of the label disappears.
  return std::string(TrimDiagramText(s));
}

bool FindRelationArrow(std::string_view aText, std::string& aToken, int32_t& aPos) {
  // Table order counts before position in the text: "A --> B <|-- C" gives "<|--" at 9, although
  // "-->" comes earlier.
  for (std::string_view token : kRelationArrows) {
    const size_t at = aText.find(token);
    if (at == std::string_view::npos) continue;
    aToken = std::string(token);
    aPos = static_cast<int32_t>(at + 1);
    return true;
  }
  aToken.clear();
  aPos = 0;
  return false;
}

TQZLDiagramFormat DetectDiagramFormat(std::string_view aText) {
  // Compiled once, on the first call. The closing word boundary refuses longer words such as
  // "@startumlx".
  static const TRegex start(
      R"~(@start(?:uml|mindmap|gantt|wbs|json|yaml|chronology|salt|ebnf|regex|files|ditaa|chen)\b)~",
      TRegex::kCaseless);
  return start.IsMatch(ValidUtf8(aText)) ? TQZLDiagramFormat::dgPlantUML
                                         : TQZLDiagramFormat::dgMermaid;
}

TQZLDiagramFormat DiagramFormatFromFileName(std::string_view aFileName) {
  // Cutting at the last "/" first keeps a dot in a folder name from counting: "v1.2/notes" has no
  // extension.
  const size_t slash = aFileName.find_last_of('/');
  const std::string_view name =
      slash == std::string_view::npos ? aFileName : aFileName.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return TQZLDiagramFormat::dgAuto;
  const std::string ext = LowerCaseAscii(name.substr(dot));
  if (ext == ".mmd" || ext == ".mermaid") return TQZLDiagramFormat::dgMermaid;
  if (ext == ".puml" || ext == ".plantuml" || ext == ".pu" || ext == ".iuml" || ext == ".wsd")
    return TQZLDiagramFormat::dgPlantUML;
  return TQZLDiagramFormat::dgAuto;
}

std::unique_ptr<TPNDDiagramModel> ParseDiagram(std::string_view aText, TQZLDiagramFormat aFormat) {
  return ParseDiagram(aText, aFormat, false);
}

std::unique_ptr<TPNDDiagramModel> ParseDiagram(std::string_view aText, TQZLDiagramFormat aFormat,
                                               bool aRaise) {
  if (aFormat == TQZLDiagramFormat::dgAuto) aFormat = DetectDiagramFormat(aText);
  auto model = std::make_unique<TPNDDiagramModel>();
  if (aFormat == TQZLDiagramFormat::dgPlantUML)
    TPNDPlantUMLParser::Parse(aText, *model);
  else
    TPNDMermaidParser::Parse(aText, *model);
  // This must come before the raising step, so that an empty result can raise as well.
  if (model->Nodes().empty() && model->Participants().empty())
    model->AddDiagnostic(TQZLDiagramDiagnosticSeverity::dsError, 0, "DIAGRAM_EMPTY_RESULT",
                         "The diagram did not produce any renderable element.", "");
  if (aRaise) {
    for (const TQZLDiagramDiagnostic& d : model->Diagnostics()) {
      // The comparison relies on the severities being declared in rising order.
      if (d.Severity < TQZLDiagramDiagnosticSeverity::dsWarning) continue;
      const std::string at = d.Line >= 1 ? " at line " + std::to_string(d.Line) : std::string();
      throw EQZLDiagramParseError(d.Code + at + ": " + d.MessageText);
    }
  }
  return model;
}

}  // namespace pnd
