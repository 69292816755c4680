// The document's values by fill type and the name lists an item's property editor offers.
#include <gtest/gtest.h>

#include <fstream>

#include "document/counter.h"
#include "document/data.h"
#include "document/print_info.h"
#include "support/document_fixture.h"
#include "support/user_decimal.h"

namespace pnd {
namespace {

using test::TTestLabel;
using List = std::vector<std::string>;

// Gives each test a JSON source with one record and two detail arrays, plus a counter, a value
// list and three questions, so that every kind of name a list can offer is present.
class DataBinding : public ::testing::Test {
 protected:
  DataBinding() {
    // Big is above 2147483647 on purpose, so that it is a whole number which does not fit a 32-bit
    // integer.
    data.SetJson(R"({"Orders": [{"Id": 7, "Big": 5000000000, "Name": "Ann", "Price": 2.5,
                     "Lines": [{"q": 1}], "Taxes": [{"r": 0.2}]}]})");
    data.SetDataSel("Orders");
    data.SetLinkData(true);
    TPNDCounter::Create(*doc).Name = "Serial";
    data.AddListVal("Sizes");
    data.AddAskVal("Count");
    // Questions are numbered from 1 in the order they were added. "Note" keeps the type it was
    // created with.
    data.GetAskField(1)->AskType = TQZLAskType::atInteger;
    data.AddAskVal("Weight");
    data.GetAskField(2)->AskType = TQZLAskType::atNumber;
    data.AddAskVal("Note");
  }
  std::unique_ptr<TTestLabel> doc = TPNDBaseLabel::Create<TTestLabel>();
  // Must stay declared after doc, because members are initialised in order and this reference is
  // taken from the document.
  TPNDData& data = doc->Data();
};

TEST_F(DataBinding, NameListsCarryTheMarkersOfTheirSources) {
  // The same list is passed to every call and compared as a whole, so each call has to replace its
  // contents.
  List l;
  doc->GetDataFields(l, "", true, false, false, false);
  EXPECT_EQ(l, (List{"{Id", "{Big", "{Name", "{Price", "{Lines", "{Taxes", "@Serial", "=Sizes", "?Count", "?Weight",
                     "?Note"}));
  // "-Unassign-" leads the list when a current name is passed, as with "Id" here, and is absent
  // when that name is empty.
  doc->GetDataFields(l, "Id", false, true, true, true);
  EXPECT_EQ(l.front(), "-Unassign-");
  EXPECT_EQ(l.size(), 1 + 6 + 1 + 3u);
  // The first flag turns the markers of fields and counters on, the second adds the counters.
  // Questions keep their "?" either way.
  doc->GetIntFields(l, "", false, true);
  EXPECT_EQ(l, (List{"Id", "Big", "Serial", "?Count"}));
  doc->GetIntFields(l, "", true, false);
  EXPECT_EQ(l, (List{"{Id", "{Big", "?Count"}));
  doc->GetNumFields(l, "", true, true);
  EXPECT_EQ(l, (List{"{Id", "{Big", "{Price", "@Serial", "?Count", "?Weight"}));
  doc->GetTxtFields(l, "", true);
  EXPECT_EQ(l, (List{"{Name", "{Lines", "{Taxes", "?Count", "?Weight", "?Note"}));
  doc->GetImgFields(l, "x", true);
  EXPECT_EQ(l, (List{"-Unassign-"}));
  doc->GetDetails(l, true);
  EXPECT_EQ(l, (List{"{Lines", "{Taxes"}));
  doc->GetDataDetails(l, "", true);
  EXPECT_EQ(l, (List{"\xC2\xAC" "Orders", ":Lines", ":Taxes"}));
  doc->GetDataDetails(l, "", false);
  EXPECT_EQ(l, (List{"Orders", "Lines", "Taxes"}));
  doc->GetDetailFields(l, "", "taxes");
  EXPECT_EQ(l, (List{"r"}));
}

TEST_F(DataBinding, MasterAndDetailColumns) {
  List l;
  doc->GetMasterDetailFields(l, "\xC2\xAC" "Orders", true, false);
  EXPECT_EQ(l, (List{"{Id", "{Big", "{Name", "{Price", "{Lines", "{Taxes"}));
  doc->GetMasterDetailFields(l, "\xC2\xAC" "Orders", false, true);
  EXPECT_EQ(l.front(), "Id");
  // The marker is one character of two bytes: the rest names the detail.
  doc->GetMasterDetailFields(l, ":Lines", true, false);
  EXPECT_EQ(l, (List{"q"}));
  // The marker decides, not the name behind it: "Taxes" is ignored and the six columns of Orders
  // are listed.
  doc->GetMasterDetailFields(l, "\xC2\xAC" "Taxes", true, false);  // the master marker lists the master
  EXPECT_EQ(l.size(), 6u);
  doc->GetMasterDetailFields(l, "\xC3\xA9Taxes", true, false);  // any one character is dropped whole
  EXPECT_EQ(l, (List{"r"}));
  data.SetDataSel("");
  doc->GetMasterDetailFields(l, ":Lines", true, false);
  EXPECT_TRUE(l.empty());
  doc->GetDataFields(l, "", false, false, false, false);  // no source: lists and questions only
  EXPECT_EQ(l, (List{"=Sizes", "?Count", "?Weight", "?Note"}));
}

TEST_F(DataBinding, ValuesByFillType) {
  test::TUserDecimal comma(",");
  doc->CheckPrintData();
  using F = TQZLFillType;
  EXPECT_EQ(doc->DataValue("Name", "", F::ftJson), "Ann");
  EXPECT_EQ(doc->DataValue("Price", "0.00", F::ftField), "2,50");
  EXPECT_EQ(doc->DataValue("Id", "", F::ftNone), "");
  EXPECT_EQ(doc->DataValue("Id", "", F::ftCsv), "");
  EXPECT_EQ(doc->DataIntValue("Id", F::ftJson), 7);
  // The value 5000000000 gives 0, not the 705032704 that cutting it to 32 bits would leave.
  EXPECT_EQ(doc->DataIntValue("Big", F::ftJson), 0);  // not an Integer
  EXPECT_EQ(doc->DataIntValue("Name", F::ftJson), 0);
  EXPECT_FLOAT_EQ(doc->DataNumValue("Price", F::ftJson), 2.5f);
  data.GetAskField(2)->AnsNumber = 2.5;
  EXPECT_FLOAT_EQ(doc->DataNumValue("Weight", F::ftAsk), 2.5f);
  EXPECT_EQ(doc->DataValue("Weight", "", F::ftAsk), "2,5");
  // List values are numbered from 1 as well, and the lookup below finds "Sizes" by "sizes".
  data.GetListVal(1)->SetAnsText("XL");
  EXPECT_EQ(doc->DataValue("sizes", "", F::ftList), "XL");
  EXPECT_EQ(doc->DataIntValue("Serial", F::ftImg64), 0);
}

}  // namespace
}  // namespace pnd
