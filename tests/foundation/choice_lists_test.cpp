/*
 * Checks the marker character that MakeSymFillName puts before a name, and the choice texts that
 * FillPropList writes for each list kind. Both are driven by tables whose row count must equal
 * EnumCount, so a new enumerator fails here until it gets a row. The list texts come from TPNDMsg,
 * whose loaded state is shared between tests; the fixture reloads it around each one, and the last
 * test loads a small ini file to show which texts follow the language and which stay fixed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/choice_lists.h"
#include "foundation/message_catalogue.h"
#include "tests/support/test_support.h"

namespace pnd {
namespace {

using Strings = std::vector<std::string>;

TEST(DataMarkers, MakeSymFillName) {
  struct Case {
    TQZLFillType type;
    const char* name;
  };
  // The marker does not identify the type: ftCounter and the three count types all give "@", while
  // ftNone and ftImg64 both leave the name bare.
  const Case cases[] = {
      {TQZLFillType::ftNone, "Price"},       {TQZLFillType::ftField, "~Price"},
      {TQZLFillType::ftCounter, "@Price"},   {TQZLFillType::ftJson, "{Price"},
      {TQZLFillType::ftCsv, "^Price"},       {TQZLFillType::ftAsk, "?Price"},
      {TQZLFillType::ftList, "=Price"},      {TQZLFillType::ftFieldCount, "@Price"},
      {TQZLFillType::ftJsonCount, "@Price"}, {TQZLFillType::ftCsvCount, "@Price"},
      {TQZLFillType::ftImg64, "Price"},
  };
  ASSERT_EQ(std::size(cases), EnumCount<TQZLFillType>());
  for (const auto& c : cases) EXPECT_EQ(MakeSymFillName("Price", c.type), c.name) << Ord(c.type);
  // An empty name still gets its marker, so the result is the marker alone.
  EXPECT_EQ(MakeSymFillName("", TQZLFillType::ftCsv), "^");
  // A value outside the enumeration gets no marker.
  EXPECT_EQ(MakeSymFillName("Price", static_cast<TQZLFillType>(200)), "Price");
}

class ChoiceListTest : public ::testing::Test {
 protected:
  // TPNDMsg is reached through static calls, so texts loaded by an earlier test would still be in
  // force without this reload.
  void SetUp() override { TPNDMsg::LoadResources(""); }
  // Reloading again afterwards keeps the translated texts of the language test from leaking into
  // tests that run later in the same process.
  void TearDown() override { TPNDMsg::LoadResources(""); }
};

TEST_F(ChoiceListTest, EveryListInOrder) {
  struct Case {
    TQZListProp list;
    Strings entries;
  };
  // A row with no entries means that FillPropList must leave the list empty for that kind. The
  // angle texts spell the sign after the number as UTF-8 bytes, so the comparison does not depend
  // on the source file's encoding.
  const Case cases[] = {
      {TQZListProp::lpLayer, {}},
      {TQZListProp::lpFrame, {"None", "Rectangle", "Circle", "CropCircle"}},
      {TQZListProp::lpLine,
       {"____________", ". . . . . . ", "_ _ _ _ _ _ ", "__ __ __ __ ", "_  _  _  _  ",
        "__  __  __  ", "___ ___ ___ ", "___   ___   ", "____ ____ __", "____  ____  ",
        "____    ____", "____ _ ____ "}},
      {TQZListProp::lpBarcode,
       {"EAN13", "EAN8", "UPCA", "UPCE0", "CODE39", "CODE39EX", "CODE93", "CODE93EX", "CODABAR",
        "EAN128A", "EAN128B", "EAN128C", "EAN128AUTO", "CODE128A", "CODE128B", "CODE128C",
        "CODE128AUTO", "INTER_25", "INDUS_25", "MATRIX_25", "CODE11", "MSI", "POSTNET"}},
      {TQZListProp::lpFont, {}},
      {TQZListProp::lpTerm,
       {"None", "Circle", "Filled Circle", "Arrow", "Filled Arrow", "Square", "Filled Square",
        "Rhombus", "Filled Rhombus", "Diagonal left", "Diagonal Right", "Cross"}},
      {TQZListProp::lpRank, {"Square", "Circle", "Star", "Rhombus"}},
      {TQZListProp::lpRankPos, {"H-Left", "H-Right", "V-Left", "V-Right"}},
      {TQZListProp::lpAngle, {"0\xC2\xBA", "90\xC2\xBA", "180\xC2\xBA", "270\xC2\xBA"}},
      {TQZListProp::lpField, {}},
      {TQZListProp::lpFieldImg, {}},
      {TQZListProp::lpFilterImg, {"None", "Gray Scale", "Black White"}},
      {TQZListProp::lpFieldInt, {}},
      {TQZListProp::lpFieldNum, {}},
      {TQZListProp::lpFieldTxt, {}},
      {TQZListProp::lpMasterDetail, {}},
      {TQZListProp::lpDetail, {}},
      {TQZListProp::lpGridType, {"None", "Vertical", "Horizontal", "Both"}},
      {TQZListProp::lpPolyText, {"Text", "Barcode", "QR", "DataMatrix"}},
      {TQZListProp::lpLevel, {"Horz. Fluid", "Vert. Fluid", "Horz. Radial", "Vert. Radial"}},
      {TQZListProp::lpTextPos, {"Above", "Below", "Middle", "Middle Remove", "Horizontal", "Vertical"}},
      {TQZListProp::lpNutriVal, {"A", "B", "C", "D", "E"}},
      {TQZListProp::lpNutriType, {"Style 1", "Style 2"}},
      {TQZListProp::lpDimStyle, {}},
      {TQZListProp::lpBoxStyle,
       {"Wireframe without sizes", "Wireframe with sizes", "Solid without sizes",
        "Solid with sizes", "Parts and drills", "Parts and drills with sizes"}},
  };
  ASSERT_EQ(std::size(cases), EnumCount<TQZListProp>());
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Row i must hold the enumerator with value i. Together with the count check this proves that
    // each list kind is covered exactly once.
    ASSERT_EQ(Ord(cases[i].list), static_cast<int>(i));
    // The list is replaced, not appended to.
    Strings list = {"left over"};
    FillPropList(cases[i].list, list);
    EXPECT_EQ(list, cases[i].entries) << i;
  }
  // The rows above take the values 0 to 24, so 99 names no list. The old content must be cleared
  // even then, not left for the caller to mistake for choices.
  Strings list = {"left over"};
  FillPropList(static_cast<TQZListProp>(99), list);
  EXPECT_TRUE(list.empty());
}

TEST_F(ChoiceListTest, TextsFollowTheLoadedLanguage) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(PONDARI_TEST_TMP) / "choice_lists";
  fs::create_directories(dir);
  const std::string path = (dir / "lang.ini").string();
  // Only two keys are written, in two different sections, so the test also shows what happens to
  // keys that the file lacks.
  test::WriteFileBytes(path, "[Properties]\nproAbove=Encima\n[List]\nlisVertical=Vertikal\n");
  TPNDMsg::LoadResources(path);

  Strings list;
  FillPropList(TQZListProp::lpTextPos, list);
  // The first and last entries come from the file; the four between them have no key there and
  // keep their usual texts.
  EXPECT_EQ(list, (Strings{"Encima", "Below", "Middle", "Middle Remove", "Horizontal", "Vertikal"}));
  // Fixed texts are not translated.
  FillPropList(TQZListProp::lpNutriVal, list);
  // The list still holds the six text positions from the call above, so this result also relies on
  // the content being replaced.
  EXPECT_EQ(list, (Strings{"A", "B", "C", "D", "E"}));
}

}  // namespace
}  // namespace pnd
