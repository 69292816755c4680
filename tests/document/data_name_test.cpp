// The data-name parser every bound kind (text, paragraph, arrow line, barcode) takes its binding
// from: the source markers, the unbinding catalogue text, and an empty catalogue text.
#include <string>

#include <gtest/gtest.h>

#include "document/data.h"
#include "foundation/enum_set.h"
#include "foundation/message_catalogue.h"
#include "tests/support/test_support.h"

namespace pnd {
namespace {

using F = TQZLFillType;

TEST(DataName, MarkersUnassignAndPlainNames) {
  struct Case {
    F given;
    std::string name;
    F type;
    std::string field;
  };
  const Case cases[] = {
      {F::ftNone, "@Count", F::ftCounter, "Count"},
      {F::ftCsv, "{price", F::ftJson, "price"},  // the marker wins over the given kind
      {F::ftNone, "~Name", F::ftField, "Name"},
      {F::ftNone, "=Sizes", F::ftList, "Sizes"},
      {F::ftNone, "?Batch", F::ftAsk, "Batch"},
      {F::ftNone, "@", F::ftCounter, ""},  // a bare marker binds an empty field
      {F::ftField, "@@x", F::ftCounter, "@x"},  // only the first character is a marker
      {F::ftCsv, "^col", F::ftCsv, "^col"},  // "^" is no marker
      {F::ftField, "Plain", F::ftField, "Plain"},
      {F::ftField, "", F::ftField, ""},
      {F::ftField, "Unassign", F::ftNone, ""},
      {F::ftField, "@(Unassign)", F::ftNone, ""},  // contained anywhere, even after a marker
  };
  for (const Case& c : cases) {
    const TDataBinding b = ParseDataName(c.given, c.name);
    EXPECT_EQ(b.fillType, c.type) << c.name;
    EXPECT_EQ(b.field, c.field) << c.name;
  }
}

TEST(DataName, EmptyUnassignTextUnbindsNothing) {
  const std::string language = std::string(PONDARI_TEST_TMP) + "/empty_unassign.lng";
  test::WriteFileBytes(language, "[List]\nlisUnassign=\n");
  TPNDMsg::LoadResources(language);
  const std::string unassign = TPNDMsg::GetListValue("Unassign");
  const TDataBinding marked = ParseDataName(F::ftField, "@Count2");
  const TDataBinding plain = ParseDataName(F::ftField, "Name");
  TPNDMsg::LoadResources("");
  ASSERT_EQ(unassign, "");
  EXPECT_EQ(marked.fillType, F::ftCounter);
  EXPECT_EQ(marked.field, "Count2");
  EXPECT_EQ(plain.fillType, F::ftField);
  EXPECT_EQ(plain.field, "Name");
}

}  // namespace
}  // namespace pnd
