#include "foundation/message_catalogue.h"

#include "foundation/file_replace.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unistd.h>

#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

struct BuiltInText {
  const char* key;
  const char* text;
};

// The built-in English texts, by prefix in the order they are registered. The last block holds
// ids that the engine's own callers ask for (the layers dialog, the CSV binding and the editor's
// status captions) so that the built-in catalogue never answers them with "not found".
constexpr BuiltInText kBuiltInTexts[] = {
    // err
    {"errEmptyText", "The text cannot be empty"},
    {"errEmptyID", "The ID cannot be empty"},
    {"errRepeatID", "The ID must be unique"},
    {"errRepeatName", "The name must be unique"},
    {"errSameName", "The name is already assigned"},
    {"errOddNumber", "Need odd number of values"},
    {"errEvenNumber", "Need even number of values"},
    {"errPolygon", "Polygon needs at leat three points"},
    {"errLimitCounters", "The maximum number of counters is five"},
    {"errNoJson", "Not a valid JSON"},
    {"errNoFile", "File does not exist"},
    {"errNoSep", "Need to assign the csv separator"},
    {"errDelDefStyle", "Default style cannot be removed"},
    {"errLocNotFound", "Location not found"},
    {"errGeocoding", "Geocoding error"},
    // inf
    {"infLabelName", "My label"},
    {"infDrawingName", "My drawing"},
    {"infNewLayer", "New Layer"},
    {"infBoxLayer", "Box Layer"},
    {"infCrossingsCapped", "Too many crossings: snapping to crossings covers part of the drawing only"},
    // pro
    {"proLabel", "Label properties"},
    {"proDrawing", "Drawing properties"},
    {"proDimStyles", "Dimension styles"},
    {"proDrawingScale", "Drawing scale"},
    {"proDrawingName", "Drawing name"},
    {"proActiveDimStyle", "Active Dimension Style"},
    {"proPrefix", "Prefix"},
    {"proSuffix", "Suffix"},
    {"proHeadSize", "Head Size"},
    {"proHeadType", "Head Type"},
    {"proArrowOpen", "Arrow Opening"},
    {"proDimColor", "Dimension color"},
    {"proDimBreak", "Dimension break"},
    {"proExtColor", "Extension color"},
    {"proHeadColor", "Head color"},
    {"proExtSize", "Extension size"},
    {"proExtGap", "Extension gap"},
    {"proLabelName", "Label name"},
    {"proLabelSize", "Label size"},
    {"proLabelSeparation", "Label separation"},
    {"proDimensions", "Dimensions"},
    {"proHorizontal", "Horizontal"},
    {"proVertical", "Vertical"},
    {"proLabelMargins", "Label margins"},
    {"proLeft", "Left"},
    {"proTop", "Top"},
    {"proLabelDisposition", "Label disposition"},
    {"proStyle", "Style"},
    {"proRows", "Rows"},
    {"proColumns", "Columns"},
    {"proPaperSize", "Paper size"},
    {"proPrinting", "Printing"},
    {"proFirstLabel", "First Label to print"},
    {"proCounters", "Counters"},
    {"proStep", "Step"},
    {"proFromNumber", "From Number"},
    {"proToNumber", "To Number"},
    {"proName", "Name"},
    {"proTextBefore", "Text Before"},
    {"proTextAfter", "Text After"},
    {"proFormat", "Format"},
    {"proDefault", "Default"},
    {"proID", "ID"},
    {"proX1", "X1"},
    {"proY1", "Y1"},
    {"proX2", "X2"},
    {"proY2", "Y2"},
    {"proAngleGap", "Angle Gap"},
    {"proWidth", "Width"},
    {"proHeight", "Height"},
    {"proLength", "Length"},
    {"proColor", "Color"},
    {"proBackColor", "Fill Color"},
    {"proFromColor", "Start Color"},
    {"proToColor", "End Color"},
    {"proValueColor", "Value Color"},
    {"proCharColor", "Letter Color"},
    {"proTitleColor", "Title Color"},
    {"proFontColor", "Font Color"},
    {"proFontName", "Font Name"},
    {"proFontHeight", "Font Height"},
    {"proFontBox", "Box Font Height"},
    {"proSizeColor", "Size Color"},
    {"proPenWidth", "Pen Width"},
    {"proLineType", "Line Type"},
    {"proAngle", "Angle"},
    {"proRadio", "Radius"},
    {"proInnerRadio", "Inner Radius"},
    {"proImage", "Image"},
    {"proAlpha", "Alpha"},
    {"proAspect", "Keep Aspect Ratio"},
    {"proEmbeded", "Embedded"},
    {"proTruncated", "Truncated"},
    {"proGrayScale", "Gray Scale"},
    {"proCode", "Code"},
    {"proFrame", "Frame"},
    {"proPadding", "Padding"},
    {"proBold", "Bold"},
    {"proItalic", "Italic"},
    {"proUnderline", "Underline"},
    {"proText", "Text"},
    {"proAddParen", "Add Parentheses"},
    {"proMarginLeft", "Left Margin"},
    {"proMarginTop", "Top Margin"},
    {"proSource", "Source"},
    {"proDest", "Destination"},
    {"proStartEndLine", "Start and End of Line"},
    {"proSize", "Size"},
    {"proSizeFrom", "Start Size"},
    {"proSizeTo", "End Size"},
    {"proScaleX", "Horizontal Scale"},
    {"proScale", "Scale"},
    {"proField", "Field"},
    {"proTextPos", "Text Position"},
    {"proAbove", "Above"},
    {"proBelow", "Below"},
    {"proMiddle", "Middle"},
    {"proMiddleRemove", "Middle Remove"},
    {"proData", "Data"},
    {"proDataSource", "Data Source"},
    {"proFieldRepeat", "Field Repetition"},
    {"proFieldType", "Field Type"},
    {"proFieldImg64", "Base64 Image Field"},
    {"proSaveJson", "Save Json"},
    {"proLinkData", "Link Data"},
    {"proTable", "Table"},
    {"proFixed", "Fixed"},
    {"proFill", "Fill"},
    {"proFactor", "Factor"},
    {"proVisible", "Visible"},
    {"proTitle", "Title"},
    {"proShowTitle", "Show Title"},
    {"proTitleHeight", "Title Height"},
    {"proBlackWhite", "Black White"},
    {"proGridWidth", "Grid Width"},
    {"proGridColor", "Grid Color"},
    {"proGridType", "Grid Type"},
    {"proFixedSize", "Fixed Size"},
    {"proPaddingX", "Padding X"},
    {"proPaddingY", "Padding Y"},
    {"proWrapText", "Wrap Text"},
    {"proPolyText", "Poly Text"},
    {"proAlign", "Alignment"},
    {"proNumLabs", "N\xC2\xBA" " labels"},
    {"proNumLabsToPrint", "Labels to print"},
    {"proContinousPaper", "Labels with roll of paper"},
    {"proEmptyCol", "Empty Column"},
    {"proMaximum", "Maximum"},
    {"proPosition", "Position"},
    {"proValue", "Value"},
    {"proLevelType", "Level Type"},
    {"proDrawEmpty", "Draw Empty"},
    {"proRankType", "Rank Type"},
    {"proPolyType", "Poly Type"},
    {"proGap", "Gap"},
    {"proGapValue", "Gap Value"},
    {"proMargin", "Margin"},
    {"proBarcode", "Barcode"},
    {"proBarWidth", "Bar Width"},
    {"proBarHeight", "Bar Height"},
    {"proShowNumber", "Show Number"},
    {"proChecksum", "Checksum"},
    {"proCenterX", "Center X"},
    {"proCenterY", "Center Y"},
    {"proRadioX", "Radius X"},
    {"proRadioY", "Radius Y"},
    {"proView", "View"},
    {"proPrint", "Print"},
    {"proSelect", "Select"},
    {"proActive", "Active"},
    {"proIterline", "Line Spacing"},
    {"proIncHeight", "Increase Height"},
    {"proDecHeight", "Decrease Height"},
    {"proFilter", "Filter"},
    {"proTextMeasure", "Measured Value"},
    {"proNote", "Note"},
    {"proRankPos", "Rank Position"},
    {"proAnswer", "Answer"},
    {"proStartAngle", "Start Angle"},
    {"proSweepAngle", "Sweep Angle"},
    {"proDimPenWidth", "Dimension Pen Width"},
    {"proExtPenWidth", "Extension Pen Width"},
    {"proZOrderLayer", "Display items acording layer position"},
    {"proLatitude", "Latitude"},
    {"proLongitude", "Longitude"},
    {"proTransparent", "Transparent"},
    // dia
    {"diaOk", "Ok"},
    {"diaCancel", "Cancel"},
    {"diaAdd", "Add"},
    {"diaSave", "Save"},
    {"diaDelete", "Delete"},
    {"diaAddCounter", "Add Counter"},
    {"diaDelCounter", "Delete selected counter?"},
    {"diaSaveCounter", "There are changes in the counter, do you want to save the changes?"},
    {"diaDelStyle", "Delete selected style?"},
    {"diaDelLayer", "Delete selected layer?"},
    {"diaDimStyle", "Dimension Style"},
    {"diaAddDimStyle", "Add Dimension Style"},
    {"diaAddText", "Add Text"},
    {"diaAddColumn", "Add Column"},
    {"diaCount", "Count"},
    {"diaMin", "Minimum"},
    {"diaMax", "Maximum"},
    {"diaSum", "Sum"},
    {"diaMean", "Mean"},
    {"diaMedian", "Median"},
    {"diaVariance", "Variance"},
    {"diaStdDev", "Standard Deviation"},
    {"diaColumn", "Column"},
    {"diaHeader", "Header"},
    {"diaFooter", "Footer"},
    {"diaClear", "Clear"},
    {"diaFieldList", "Field List"},
    {"diaValList", "List of values"},
    {"diaAskList", "List of questions"},
    {"diaQuest", "Question or message"},
    {"diaAnsType", "Answer type"},
    {"diaSelectText", "Select Text"},
    {"diaNameList", "List name"},
    {"diaNameQuest", "Question name"},
    {"diaCsvFile", "CsvFile"},
    {"diaFileCsv", "Csv File"},
    {"diaSeparator", "Separator"},
    {"diaQuotes", "Quotes"},
    {"diaCheckCsv", "Check Csv"},
    {"diaLayers", "Layers"},
    {"diaLayer", "Layer"},
    {"diaBackImage", "Back Image"},
    {"diaBackMap", "Back Map"},
    {"diaBackMargins", "Back Margins"},
    {"diaPrintBack", "Print Back Image-Map"},
    {"diaExportBack", "Export Back Image-Map"},
    {"diaRight", "Right"},
    {"diaBottom", "Bottom"},
    {"diaExport", "Export"},
    {"diaSymbolLib", "Symbol Library"},
    {"diaCurDrawing", "Current Drawing"},
    {"diaDrawingArea", "Drawing Area"},
    {"diaAuthor", "Author"},
    {"diaPromoter", "Promoter"},
    {"diaProject", "Project"},
    {"diaDate", "Date"},
    {"diaLoadJson", "Load Json"},
    {"diaFormat", "Format"},
    {"diaFilterJson", "JSON file|*.json"},
    {"diaFit", "Fit"},
    {"diaFitExp", "Fit Size to Elements"},
    {"diaApplyLayer", "Applies values to elements on this layer"},
    {"diaScaleExp", "Scale export image"},
    {"diaQuality", "Quality (10-100) Jpeg images"},
    {"diaTransparent", "Transparent white color Png images"},
    {"diaNoFields", "No fields"},
    {"diaSelMap", "Select Map"},
    {"diaMapProv", "Map Provider"},
    {"diaLevel", "Level"},
    {"diaShowCenter", "Show Map Center"},
    {"diaSearch", "Search"},
    {"diaSearchLoc", "Search for position of the place"},
    {"diaLocService", "Localization service"},
    {"diaGepMap", "Request Map"},
    {"diaAssignScale", "Assign Drawing Scale"},
    {"diaCsvFiles", "CSV Files"},
    // act
    {"actSelection", "Selection"},
    {"actSelectRect", "Select Rectangle"},
    {"actDrawPoint", "Draw Point"},
    {"actDrawLine", "Draw Line"},
    {"actDrawArrowLine", "Draw Arrow Line"},
    {"actDrawRectangle", "Draw Rectangle"},
    {"actDrawPackage", "Draw Package"},
    {"actDrawPolyline", "Draw Polyline"},
    {"actDrawPolygon", "Draw Polygon"},
    {"actDrawCirclePR", "Draw Circle Point and Radio"},
    {"actDrawCircle2P", "Draw Circle Two Points"},
    {"actDrawCircle3P", "Draw Circle Three Points"},
    {"actDrawSectorPR", "Draw Sector Point and Radio"},
    {"actDrawSector2P", "Draw Sector Two Points"},
    {"actDrawSector3P", "Draw Sector Three Points"},
    {"actDrawLevel", "Draw Level"},
    {"actDrawArc", "Draw Arc"},
    {"actDrawDim", "Draw Dimension"},
    {"actDrawDimAng", "Draw Angle Dimension"},
    {"actDrawDimRad", "Draw Radial Dimension"},
    {"actDrawDimDia", "Draw Diameter Dimension"},
    {"actDrawBezier", "Draw Bezier"},
    {"actDrawEllipse", "Draw Ellipse"},
    {"actDrawBarcode", "Draw Barcode"},
    {"actDrawPDF417", "Draw PDF417"},
    {"actDrawDataMatrix", "Draw DataMatrix"},
    {"actDrawQRCode", "Draw QR Code"},
    {"actDrawImage", "Draw Image"},
    {"actDrawLink", "Draw Link"},
    {"actDrawTable", "Draw Table"},
    {"actDrawPolytext", "Draw Polytext"},
    {"actDrawRank", "Draw Rank"},
    {"actDrawNutriScore", "Draw Nutri-Score"},
    {"actDrawText", "Draw Text"},
    {"actDrawParagraph", "Draw Paragraph"},
    {"actDrawRichText", "Draw Rich Text"},
    {"actDrawSymbol", "Draw Symbol"},
    {"actMove", "Move"},
    {"actMoveText", "MoveText"},
    {"actEditText", "Edit text"},
    {"actRadio", "Radio"},
    {"actPoint", "Point"},
    {"actObjects", "Objects"},
    {"actTrimLines", "Trime Lines"},
    {"actJoinLines", "Join Lines"},
    {"actExtendLines", "Extend Lines"},
    {"actEquidist", "Equidist"},
    {"actSelPoint", "Select point"},
    {"actSelFirstPoint", "Select first point"},
    {"actSelSecondPoint", "Select second point"},
    {"actSelThirdPoint", "Select third point"},
    {"actSelNextPoint", "Select next point"},
    {"actSelCenter", "Select center"},
    {"actSelRadio", "Select radio"},
    {"actSelRadioX", "Select radio x"},
    {"actSelRadioY", "Select radio y"},
    {"actSelPickRef", "Select Ref Lines"},
    {"actSelPickNextRef", "Select Next Ref Lines"},
    {"actSelTrimLines", "Select Trim Lines"},
    {"actSelFirstPointDistance", "Select First Point Distance"},
    {"actSelSecondPointDistance", "Select Second Point Distance"},
    {"actSelSidePos", "Select Side Position"},
    {"actSelCircle", "Select Circle"},
    {"actEditing", "Editing"},
    {"actDeleteList", "Delete selected list?"},
    {"actDeleteQuest", "Delete selected question?"},
    // lis
    {"lisNone", "None"},
    {"lisRectangle", "Rectangle"},
    {"lisArrow", "Arrow"},
    {"lisFilledArrow", "Filled Arrow"},
    {"lisCircle", "Circle"},
    {"lisFilledCircle", "Filled Circle"},
    {"lisCropCircle", "CropCircle"},
    {"lisSquare", "Square"},
    {"lisFilledSquare", "Filled Square"},
    {"lisRhombus", "Rhombus"},
    {"lisFilledRhombus", "Filled Rhombus"},
    {"lisDiagonal", "Diagonal"},
    {"lisDiagonalLeft", "Diagonal left"},
    {"lisDiagonalRight", "Diagonal Right"},
    {"lisCross", "Cross"},
    {"lisHorizontal", "Horizontal"},
    {"lisVertical", "Vertical"},
    {"lisHorizontalFluid", "Horz. Fluid"},
    {"lisVerticalFluid", "Vert. Fluid"},
    {"lisHorizontalRadial", "Horz. Radial"},
    {"lisVerticalRadial", "Vert. Radial"},
    {"lisBoth", "Both"},
    {"lisString", "String"},
    {"lisBoolean", "Boolean"},
    {"lisInteger", "Integer"},
    {"lisInt64", "Integer 64"},
    {"lisFloat", "Float"},
    {"lisImgBlob", "Blob Images"},
    {"lisImg64", "Images 64"},
    {"lisSemicolon", "Semicolon"},
    {"lisComma", "Comma"},
    {"lisTabulator", "Tabulator"},
    {"lisSpace", "Space"},
    {"lisQuotes", "Quotes"},
    {"lisDoubleQuotes", "Double Quotes"},
    {"lisStar", "Star"},
    {"lisGrayScale", "Gray Scale"},
    {"lisBlackWhite", "Black White"},
    {"lisUnassign", "Unassign"},
    {"lisHorzLeft", "H-Left"},
    {"lisHorzRight", "H-Right"},
    {"lisVertLeft", "V-Left"},
    {"lisVertRight", "V-Right"},
    {"lisText", "Text"},
    {"lisNumber", "Number"},
    {"lisDateTime", "Date-Time"},
    {"lisStyle1", "Style 1"},
    {"lisStyle2", "Style 2"},
    {"lisBarcode", "Barcode"},
    {"lisQR", "QR"},
    {"lisDataMatrix", "DataMatrix"},
    {"lisWireFrameNoDim", "Wireframe without sizes"},
    {"lisWireFrameDim", "Wireframe with sizes"},
    {"lisSolidNoDim", "Solid without sizes"},
    {"lisSolidDim", "Solid with sizes"},
    {"lisPartDrill", "Parts and drills"},
    {"lisPartDrillDim", "Parts and drills with sizes"},
    // edi
    {"ediSettings", "Settings"},
    {"ediLeftRuler", "Left Ruler"},
    {"ediRightRuler", "Right Ruler"},
    {"ediTopRuler", "Top Ruler"},
    {"ediBottomRuler", "Bottom Ruler"},
    {"ediGrid", "Grid"},
    {"ediNone", "None"},
    {"ediPoints", "Points"},
    {"ediLines", "Lines"},
    {"ediGridX", "Grid X"},
    {"ediGridY", "Grid Y"},
    {"ediMoveX", "Move X"},
    {"ediMoveY", "Move Y"},
    {"ediGridColor", "Grid Color"},
    {"ediUnitsColor", "Units Color"},
    {"ediOrtoLines", "Orthogonal Lines"},
    {"ediSnapGrid", "Snap to Grid"},
    {"ediEndPoint", "End Point"},
    {"ediMiddlePoint", "Middle Point"},
    {"ediCenterPoint", "Center Point"},
    {"ediCrossPoint", "Cross Point"},
    {"ediPoint", "Point"},
    {"ediTangentPoint", "Tangent Point"},
    {"ediPerpendicularPoint", "Perpendicular Point"},
    {"ediRefSymbol", "Symbol Reference"},
    {"ediPickGap", "Pick Gap"},
    {"ediShowSizes", "Show Sizes"},
    {"ediSizeColor", "Size Color"},
    {"ediShowRefLines", "Show Reference Lines"},
    {"ediRefLinesColor", "Reference Lines Color"},
    {"ediShowAlignLines", "Show Alignment Lines"},
    {"ediAlignLinesColor", "Alignment Lines Color"},
    {"ediAlignTextColor", "Alignment Text Color"},
    {"ediZoom", "Zoom"},
    // added
    {"errDelDefLayer", "Default layer cannot be removed"},
    {"errNoFileNoSep", "Need to assign the csv separator"},
    {"actDrawFlow", "Draw Flow Box"},
    {"actDrawDimRad1", "Draw Radial Dimension"},
    {"actDrawDimRad2", "Draw Radial Dimension"},
    {"actDrawDimDia1", "Draw Diameter Dimension"},
    {"actDrawDimDia2", "Draw Diameter Dimension"},
};

using TextTable = std::unordered_map<std::string, std::string>;

TextTable BuiltInTable() {
  TextTable table;
  table.reserve(std::size(kBuiltInTexts));
  for (const auto& entry : kBuiltInTexts) table.insert_or_assign(entry.key, entry.text);
  return table;
}

// The one catalogue of the process. Readers take the shared lock only for the lookup; a reload
// prepares its table without any lock and holds the exclusive lock just for the swap.
struct Catalogue {
  std::shared_mutex mutex;
  TextTable table = BuiltInTable();
};

Catalogue& TheCatalogue() {
  static Catalogue catalogue;
  return catalogue;
}

std::string Lookup(std::string_view prefix, std::string_view id) {
  std::string key;
  key.reserve(prefix.size() + id.size());
  key.append(prefix).append(id);
  Catalogue& catalogue = TheCatalogue();
  std::shared_lock lock(catalogue.mutex);
  const auto found = catalogue.table.find(key);
  if (found == catalogue.table.end()) return std::string(TPNDMsg::kNotFound);
  return found->second;
}

void Replace(TextTable&& table) {
  Catalogue& catalogue = TheCatalogue();
  {
    std::unique_lock lock(catalogue.mutex);
    catalogue.table.swap(table);
  }
  // The old table is freed here, outside the lock.
}

TextTable Snapshot() {
  Catalogue& catalogue = TheCatalogue();
  std::shared_lock lock(catalogue.mutex);
  return catalogue.table;
}

// ---- INI text ----------------------------------------------------------------------------------

// The sections a language file is read from, in the order they are applied.
constexpr std::array<std::string_view, 8> kReadSections = {
    "Error", "Info", "Commands", "Properties", "Dialogs", "Editor", "Actions", "List"};

// Prefixes and their sections, in the order a key's prefix is tested when saving.
struct PrefixSection {
  std::string_view prefix;
  std::string_view section;
};
constexpr std::array<PrefixSection, 8> kSaveSections = {{
    {"err", "Error"},
    {"inf", "Info"},
    {"pro", "Properties"},
    {"lis", "List"},
    {"dia", "Dialogs"},
    {"edi", "Editor"},
    {"act", "Actions"},
    {"cmd", "Commands"},
}};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A value is written in double quotes when reading it back unquoted would change it: blanks at
// either end would be trimmed, a text that is itself enclosed in quotes would lose them, and a
// line break would end the line. Inside quotes a backslash, CR and LF are written as "\\", "\r"
// and "\n"; a quoted value reads those three back and keeps every other backslash as it
// stands, so that hand-written values (paths, unquoted texts) read as they always did.
bool NeedsQuotes(std::string_view text) {
  if (text.empty()) return false;
  if (IsBlank(text.front()) || IsBlank(text.back())) return true;
  if (text.find_first_of("\r\n") != std::string_view::npos) return true;
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

std::string ValueToIni(const std::string& text) {
  if (!NeedsQuotes(text)) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + '"';
}

std::string ValueFromIni(std::string_view raw) {
  const std::string_view value = Trim(raw);
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  const std::string_view quoted = value.substr(1, value.size() - 2);
  std::string out;
  out.reserve(quoted.size());
  for (size_t i = 0; i < quoted.size(); ++i) {
    const char next = i + 1 < quoted.size() ? quoted[i + 1] : '\0';
    if (quoted[i] == '\\' && (next == '\\' || next == 'r' || next == 'n')) {
      out += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
      ++i;
    } else {
      out += quoted[i];
    }
  }
  return out;
}

struct IniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> entries;  // in file order
};

// Parses INI text: an optional UTF-8 byte-order mark, LF or CR LF line ends, "[Section]" headers,
// Name=Value lines (split at the first "=", both sides trimmed), comment lines starting with
// ";" or "#". Lines before the first header, lines without "=" and empty names are ignored.
// Malformed UTF-8 becomes U+FFFD so that every text the catalogue holds is valid UTF-8.
std::vector<IniSection> ParseIni(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  const std::string text = ValidUtf8(bytes);

  std::vector<IniSection> sections;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      sections.push_back({std::string(Trim(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    const size_t equals = line.find('=');
    if (sections.empty() || equals == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, equals));
    if (name.empty()) continue;
    sections.back().entries.emplace_back(std::string(name), ValueFromIni(line.substr(equals + 1)));
  }
  return sections;
}

// Applies the language file's entries of the read sections, section by section in the fixed
// order. A section that appears more than once contributes all its occurrences in file order.
void ApplyLanguage(const std::vector<IniSection>& sections, TextTable& table) {
  for (const std::string_view wanted : kReadSections) {
    for (const IniSection& section : sections) {
      if (!SameTextAscii(section.name, wanted)) continue;
      for (const auto& [name, value] : section.entries) table.insert_or_assign(name, value);
    }
  }
}

[[noreturn]] void ThrowReadError(const std::string& fileName) {
  throw EReadError("Cannot read the language file \"" + fileName + "\"");
}

[[noreturn]] void ThrowWriteError(const std::string& fileName) {
  throw EPondari("Cannot write the language file \"" + fileName + "\"");
}

// Reads the whole file. Returns false when no regular file of that name exists; raises
// EReadError when one exists but cannot be read.
bool ReadLanguageFile(const std::string& fileName, std::string& bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return false;
  std::FILE* file = std::fopen(fileName.c_str(), "rb");
  if (file == nullptr) ThrowReadError(fileName);
  std::string content;
  char buffer[16384];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) ThrowReadError(fileName);
  bytes = std::move(content);
  return true;
}

std::string BuildIniText(const TextTable& table) {
  std::vector<std::string> lines;
  lines.reserve(table.size());
  for (const auto& [key, text] : table) {
    lines.push_back(key + "=" + ValueToIni(text));
  }
  // Sorted without regard to ASCII case; lines equal but for case keep a fixed byte order so
  // that the output does not depend on the table's iteration order.
  std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    const int order = CompareTextAscii(a, b);
    return order != 0 ? order < 0 : a < b;
  });

  // Sections appear in the order they first receive an entry.
  std::vector<std::pair<std::string_view, std::string>> sections;
  for (const std::string& line : lines) {
    const auto owner = std::find_if(kSaveSections.begin(), kSaveSections.end(),
                                    [&](const PrefixSection& p) { return line.starts_with(p.prefix); });
    if (owner == kSaveSections.end()) continue;
    auto section = std::find_if(sections.begin(), sections.end(),
                                [&](const auto& s) { return s.first == owner->section; });
    if (section == sections.end()) section = sections.insert(sections.end(), {owner->section, {}});
    section->second.append(line).append("\n");
  }

  std::string out = "[language]\nname=english\n";
  for (const auto& [name, body] : sections) out.append("\n[").append(name).append("]\n").append(body);
  return out;
}

}  // namespace

std::string TPNDMsg::GetErrorValue(std::string_view aResName) { return Lookup("err", aResName); }
std::string TPNDMsg::GetInfoValue(std::string_view aResName) { return Lookup("inf", aResName); }
std::string TPNDMsg::GetListValue(std::string_view aResName) { return Lookup("lis", aResName); }
std::string TPNDMsg::GetPropValue(std::string_view aResName) { return Lookup("pro", aResName); }
std::string TPNDMsg::GetActionsValue(std::string_view aResName) { return Lookup("act", aResName); }
std::string TPNDMsg::GetCommandValue(std::string_view aResName) { return Lookup("cmd", aResName); }
std::string TPNDMsg::GetDialogsValue(std::string_view aResName) { return Lookup("dia", aResName); }
std::string TPNDMsg::GetEditorValue(std::string_view aResName) { return Lookup("edi", aResName); }

void TPNDMsg::LoadResources(const std::string& aFileName) {
  TextTable table = BuiltInTable();
  std::string bytes;
  if (!aFileName.empty() && ReadLanguageFile(aFileName, bytes)) ApplyLanguage(ParseIni(bytes), table);
  Replace(std::move(table));
}

void TPNDMsg::SaveToIniFile(const std::string& aFileName) {
  try {
    WriteFileReplacing(aFileName, BuildIniText(Snapshot()));
  } catch (const EPondari&) {
    ThrowWriteError(aFileName);
  }
}

}  // namespace pnd
