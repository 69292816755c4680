// Typed reads of the members of a JSON object, as the document readers use them. A missing member
// (or a null one, or one read from a missing parent) reads as 0, false, the empty text, an empty
// object or an empty list and never throws; a member of the wrong kind, a parent that is neither an
// object nor missing, or a number outside the target's range raises EConvertError naming the
// member, so that a malformed file fails with a clear message.
//
// The message names the member by its path from the text being read ("Layers[0].Options") while a
// TJsonReadScope holds that text's root on the thread; the path is searched only when raising, so
// that reads which succeed cost no more than a lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pnd {

// Names the members of aRoot by their paths in the messages of the reads below, on this thread,
// while it lives. Scopes nest; the innermost root that holds a member names it, from the root of
// an outer scope when that holds the inner root ("Symbols[0]" + "Def[1].Points").
class TJsonReadScope {
 public:
  explicit TJsonReadScope(const nlohmann::ordered_json& aRoot);
  // aRoot stands apart from the text it came from, where it was element aIndex of the list aList
  // of the root object: its members are named as they stood there ("Items[3].Font").
  TJsonReadScope(const nlohmann::ordered_json& aRoot, std::string_view aList, size_t aIndex);
  ~TJsonReadScope();
  TJsonReadScope(const TJsonReadScope&) = delete;
  TJsonReadScope& operator=(const TJsonReadScope&) = delete;

 private:
  const nlohmann::ordered_json* fRoot;
  const TJsonReadScope* fOuter;
  std::string_view fList;  // empty unless the root stands for an element of a list
  size_t fIndex = 0;
  friend std::string JsonPath(const nlohmann::ordered_json& aValue);
};

// The path of aValue within the root of the innermost read scope that holds it, for example
// "Items[2].Font" (empty for a root itself, or for a value no scope holds).
std::string JsonPath(const nlohmann::ordered_json& aValue);

// Reads a JSON text whose root object holds one long list under aKey (a document's items) without
// ever holding the whole text as one value: once the list opens, aReader gets the root's members
// read so far (Head), then each element of the list as soon as it is complete (Element), each its
// own value, freed after the call. The root object is left in aRoot without the list.
//
// The first exception a reader call raises ends the calls; the text is still parsed to its end, so
// that a text which is no JSON raises what the parser raises (nlohmann's parse errors, exactly as
// parse() gives them) before any reader failure, which is handed back in aFailure instead.
class IJsonListReader {
 public:
  virtual void Head(const nlohmann::ordered_json& aRoot) = 0;
  virtual void Element(nlohmann::ordered_json& aElement, size_t aIndex) = 0;

 protected:
  ~IJsonListReader() = default;
};
enum class TJsonListForm {
  kWhole,     // the root has no such list (or it is no list): aRoot holds the whole text, unread
  kStreamed,  // the list went to the reader; aFailure holds what its calls raised, if anything
  // A root member after the list, the list twice, or an element that is no object: the calls
  // stopped there; the caller reads the text whole instead.
  kIrregular,
};
TJsonListForm ParseJsonList(std::string_view aText, std::string_view aKey, IJsonListReader& aReader,
                            nlohmann::ordered_json& aRoot, std::exception_ptr& aFailure);
TJsonListForm ParseJsonList(std::istream& aText, std::string_view aKey, IJsonListReader& aReader,
                            nlohmann::ordered_json& aRoot, std::exception_ptr& aFailure);

// The member itself, or a null value when it is absent or aObject is null. A parent of another
// kind raises.
const nlohmann::ordered_json& JsonMember(const nlohmann::ordered_json& aObject, std::string_view aKey);
// Only asks: false for a parent that is no object.
bool JsonHas(const nlohmann::ordered_json& aObject, std::string_view aKey);
// A member that must be an object, or a list: absent or null reads as an empty one.
const nlohmann::ordered_json& JsonObject(const nlohmann::ordered_json& aObject, std::string_view aKey);
const nlohmann::ordered_json& JsonArray(const nlohmann::ordered_json& aObject, std::string_view aKey);
// A list whose every element must be an object: absent or null reads as an empty list; an element
// of another kind, null included, raises, naming the element ("Layers[2]").
const nlohmann::ordered_json& JsonObjectList(const nlohmann::ordered_json& aObject, std::string_view aKey);
// Raises EConvertError for aKey of aObject holding a value that is not aKind ("a number"), naming
// the member by its path: for readers with getters of their own.
[[noreturn]] void JsonWrongKind(const nlohmann::ordered_json& aObject, std::string_view aKey, const char* aKind);
// The same for a value met otherwise (an element of a list), named by its path.
[[noreturn]] void JsonWrongValue(const nlohmann::ordered_json& aValue, const char* aKind);
// aValue itself when it is an object or null; otherwise raises, naming it by its path.
const nlohmann::ordered_json& JsonAsObject(const nlohmann::ordered_json& aValue);

// A floating-point member is rounded half to even.
int64_t JsonInt64(const nlohmann::ordered_json& aObject, std::string_view aKey);
int32_t JsonInt32(const nlohmann::ordered_json& aObject, std::string_view aKey);
int16_t JsonInt16(const nlohmann::ordered_json& aObject, std::string_view aKey);
double JsonDouble(const nlohmann::ordered_json& aObject, std::string_view aKey);
// A Single member. JSON has no text for a value that is not finite: the library writes it as null,
// and a null member reads back as not a number, as stored (an absent one as 0).
float JsonSingle(const nlohmann::ordered_json& aObject, std::string_view aKey);
bool JsonBool(const nlohmann::ordered_json& aObject, std::string_view aKey);
std::string JsonString(const nlohmann::ordered_json& aObject, std::string_view aKey);

// The text of aValue exactly as dump() writes it (compact, or indented with one tab per level),
// but with plain ASCII strings copied in runs instead of decoded byte by byte: an embedded picture's
// Base64 text runs to megabytes. Raises what dump() raises for invalid UTF-8.
std::string JsonText(const nlohmann::ordered_json& aValue, bool aPretty);

// Writes one JSON text piece by piece into aOut, byte for byte as JsonText writes the same value
// whole: a writer can put a long list element by element, each built, written and freed in turn,
// instead of building the whole text's DOM first. Open containers with BeginObject or BeginArray
// and close them with End; inside an object, Key comes before each value.
class TJsonTextWriter {
 public:
  TJsonTextWriter(std::string& aOut, bool aPretty);
  ~TJsonTextWriter();
  TJsonTextWriter(const TJsonTextWriter&) = delete;
  TJsonTextWriter& operator=(const TJsonTextWriter&) = delete;

  void BeginObject();
  void BeginArray();
  void End();
  void Key(std::string_view aKey);
  void Value(const nlohmann::ordered_json& aValue);
  // Each member of aObject, key and value, into the object open now.
  void Members(const nlohmann::ordered_json& aObject);

 private:
  struct TScalars;
  void BeforeValue();
  void Open(char aBracket, bool aObject);

  std::string& fOut;
  bool fPretty;
  bool fKeyWritten = false;
  // Per open container: whether it is an object, and whether it has no element yet.
  struct TFrame {
    bool object;
    bool empty;
  };
  std::vector<TFrame> fOpen;
  std::unique_ptr<TScalars> fScalars;
};

}  // namespace pnd
