#include "foundation/json_values.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <exception>
#include <istream>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/exceptions.h"
#include "foundation/rounding.h"

namespace pnd {

namespace {

using json = nlohmann::ordered_json;

thread_local const TJsonReadScope* tInnermost = nullptr;

// Depth first without recursion: a hostile text nests as deep as it is long.
bool FindPath(const json& aRoot, const json* aTarget, std::string& aPath) {
  if (&aRoot == aTarget) return true;
  struct TFrame {
    const json* node;
    json::const_iterator next;
    size_t index;
    size_t pathLength;
  };
  std::vector<TFrame> stack;
  auto enter = [&](const json& aNode) {
    if (aNode.is_object() || aNode.is_array()) stack.push_back({&aNode, aNode.cbegin(), 0, aPath.size()});
  };
  enter(aRoot);
  while (!stack.empty()) {
    TFrame& top = stack.back();
    if (top.next == top.node->cend()) {
      stack.pop_back();
      continue;
    }
    aPath.resize(top.pathLength);
    if (top.node->is_object()) {
      if (!aPath.empty()) aPath += '.';
      aPath += top.next.key();
    } else {
      aPath += '[';
      aPath += std::to_string(top.index);
      aPath += ']';
    }
    const json& child = *top.next;
    ++top.next;
    ++top.index;
    if (&child == aTarget) return true;
    enter(child);
  }
  aPath.clear();
  return false;
}

// aKey of aObject by its path ("Layers[0].Options"), or the key alone when no scope holds aObject.
std::string MemberPath(const json& aObject, std::string_view aKey) {
  std::string path = JsonPath(aObject);
  if (!path.empty()) path += '.';
  path += aKey;
  return path;
}

[[noreturn]] void OutOfRange(const json& aObject, std::string_view aKey, const std::string& aValue) {
  throw EConvertError("JSON member \"" + MemberPath(aObject, aKey) + "\" is out of range" +
                      (aValue.empty() ? "" : ": " + aValue));
}

[[noreturn]] void NoObject(const json& aValue, std::string_view aKey) {
  const std::string path = JsonPath(aValue);
  if (path.empty())
    throw EConvertError("The JSON value holding member \"" + std::string(aKey) + "\" is not an object");
  throw EConvertError("JSON member \"" + path + "\" is not an object");
}

template <typename T>
T CheckedInt(const json& aObject, std::string_view aKey) {
  const int64_t v = JsonInt64(aObject, aKey);
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) OutOfRange(aObject, aKey, std::to_string(v));
  return static_cast<T>(v);
}

}  // namespace

TJsonReadScope::TJsonReadScope(const json& aRoot) : fRoot(&aRoot), fOuter(tInnermost) { tInnermost = this; }

TJsonReadScope::TJsonReadScope(const json& aRoot, std::string_view aList, size_t aIndex)
    : fRoot(&aRoot), fOuter(tInnermost), fList(aList), fIndex(aIndex) {
  tInnermost = this;
}

TJsonReadScope::~TJsonReadScope() { tInnermost = fOuter; }

std::string JsonPath(const json& aValue) {
  // The innermost root that holds the value names it; a reader that opened a scope of its own on
  // a part of an outer text (one element of a list) is then named from the outer root as well.
  std::string path;
  const json* target = &aValue;
  for (const TJsonReadScope* scope = tInnermost; scope != nullptr; scope = scope->fOuter) {
    std::string part;
    if (!FindPath(*scope->fRoot, target, part)) continue;
    if (!scope->fList.empty()) {
      // An element read apart: named as it stood in its list, which completes the path.
      std::string element = std::string(scope->fList) + '[' + std::to_string(scope->fIndex) + ']';
      if (!part.empty() && part.front() != '[') element += '.';
      part.insert(0, element);
    }
    if (!part.empty() && !path.empty() && path.front() != '[') part += '.';
    path.insert(0, part);
    if (!scope->fList.empty()) break;
    target = scope->fRoot;
  }
  return path;
}

const json& JsonMember(const json& aObject, std::string_view aKey) {
  static const json kNull;
  if (!aObject.is_object()) {
    if (aObject.is_null()) return kNull;
    NoObject(aObject, aKey);
  }
  auto it = aObject.find(aKey);
  return it == aObject.end() ? kNull : *it;
}

bool JsonHas(const json& aObject, std::string_view aKey) {
  return aObject.is_object() && aObject.find(aKey) != aObject.end();
}

namespace {

// A member that must be a container of one kind: absent or null reads as aEmpty.
template <bool (json::*IsKind)() const noexcept>
const json& ContainerMember(const json& aObject, std::string_view aKey, const json& aEmpty, const char* aKind) {
  const json& m = JsonMember(aObject, aKey);
  if ((m.*IsKind)()) return m;
  if (m.is_null()) return aEmpty;
  JsonWrongKind(aObject, aKey, aKind);
}

}  // namespace

const json& JsonObject(const json& aObject, std::string_view aKey) {
  static const json kEmpty = json::object();
  return ContainerMember<&json::is_object>(aObject, aKey, kEmpty, "an object");
}

const json& JsonArray(const json& aObject, std::string_view aKey) {
  static const json kEmpty = json::array();
  return ContainerMember<&json::is_array>(aObject, aKey, kEmpty, "a list");
}

const json& JsonObjectList(const json& aObject, std::string_view aKey) {
  const json& list = JsonArray(aObject, aKey);
  size_t index = 0;
  for (const json& element : list) {
    // A null element is no missing member: nothing says what it would stand for.
    if (!element.is_object())
      throw EConvertError("JSON member \"" + MemberPath(aObject, aKey) + "[" + std::to_string(index) +
                          "]\" is not an object");
    ++index;
  }
  return list;
}

void JsonWrongKind(const json& aObject, std::string_view aKey, const char* aKind) {
  throw EConvertError("JSON member \"" + MemberPath(aObject, aKey) + "\" is not " + aKind);
}

void JsonWrongValue(const json& aValue, const char* aKind) {
  const std::string path = JsonPath(aValue);
  throw EConvertError(path.empty() ? std::string("The JSON value is not ") + aKind
                                   : "JSON member \"" + path + "\" is not " + aKind);
}

const json& JsonAsObject(const json& aValue) {
  if (aValue.is_object() || aValue.is_null()) return aValue;
  JsonWrongValue(aValue, "an object");
}

int64_t JsonInt64(const json& aObject, std::string_view aKey) {
  const json& m = JsonMember(aObject, aKey);
  if (m.is_null()) return 0;
  if (m.is_number_unsigned()) {
    const uint64_t u = m.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) OutOfRange(aObject, aKey, {});
    return static_cast<int64_t>(u);
  }
  if (m.is_number_integer()) return m.get<int64_t>();
  if (m.is_number_float()) {
    const long double d = m.get<double>();
    if (!(d >= -9.2233720368547758e18L && d < 9.2233720368547758e18L)) OutOfRange(aObject, aKey, {});
    return Round(d);
  }
  JsonWrongKind(aObject, aKey, "a number");
}

int32_t JsonInt32(const json& aObject, std::string_view aKey) { return CheckedInt<int32_t>(aObject, aKey); }

int16_t JsonInt16(const json& aObject, std::string_view aKey) { return CheckedInt<int16_t>(aObject, aKey); }

double JsonDouble(const json& aObject, std::string_view aKey) {
  const json& m = JsonMember(aObject, aKey);
  if (m.is_null()) return 0;
  if (!m.is_number()) JsonWrongKind(aObject, aKey, "a number");
  return m.get<double>();
}

float JsonSingle(const json& aObject, std::string_view aKey) {
  if (JsonHas(aObject, aKey) && JsonMember(aObject, aKey).is_null()) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(JsonDouble(aObject, aKey));
}

bool JsonBool(const json& aObject, std::string_view aKey) {
  const json& m = JsonMember(aObject, aKey);
  if (m.is_null()) return false;
  if (!m.is_boolean()) JsonWrongKind(aObject, aKey, "a Boolean");
  return m.get<bool>();
}

std::string JsonString(const json& aObject, std::string_view aKey) {
  const json& m = JsonMember(aObject, aKey);
  if (m.is_null()) return {};
  if (!m.is_string()) JsonWrongKind(aObject, aKey, "a text");
  return m.get<std::string>();
}

namespace {

// 0: copied as it is; 1: escaped; 2: not ASCII.
constexpr std::array<uint8_t, 256> kJsonCharClass = [] {
  std::array<uint8_t, 256> t{};
  for (size_t c = 0; c < 0x20; ++c) t[c] = 1;
  t['"'] = t['\\'] = 1;
  for (size_t c = 0x80; c < 0x100; ++c) t[c] = 2;
  return t;
}();

void AppendJsonString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  const size_t start = out.size();
  // Room for the text, its quotes and an escaped line break every 76 characters.
  out.reserve(start + s.size() + s.size() / 32 + 2);
  out += '"';
  size_t run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Eight plain characters at a time: none below 0x20, none at 0x80 or above, no quote or
    // backslash (each test is exact for "any byte of the word").
    constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    while (i + 8 <= s.size()) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      const uint64_t quote = w ^ (kOnes * '"'), slash = w ^ (kOnes * '\\');
      const uint64_t special = ((w - kOnes * 0x20) & ~w) | w | ((quote - kOnes) & ~quote) | ((slash - kOnes) & ~slash);
      if ((special & kHigh) != 0) break;
      i += 8;
    }
    if (i >= s.size()) break;
    const uint8_t kind = kJsonCharClass[static_cast<unsigned char>(s[i])];
    if (kind == 0) continue;
    if (kind == 2) {
      // UTF-8 is validated and written by the library, whose rules the file has always followed.
      out.resize(start);
      out += json(std::string(s)).dump();
      return;
    }
    out.append(s, run, i - run);
    run = i + 1;
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s, run, std::string::npos);
  out += '"';
}

// Numbers, Booleans and null go through the library's own serializer, made once per text and
// writing straight into it: a dump() per value built a serializer and a string each time.
using TScalarWriter = nlohmann::detail::serializer<json>;

// A comma, a line break and tabs, as the pretty text puts them between elements: each piece is
// copied from this ready run in one append (append(n, ch) fills byte by byte, and a pretty text is
// mostly indentation).
constexpr size_t kRunTabs = 32;
const std::string& BreakRun() {
  static const std::string kRun = ",\n" + std::string(kRunTabs, '\t');
  return kRun;
}

// aLevel tabs.
void AppendIndent(std::string& out, size_t aLevel) {
  const char* tabs = BreakRun().data() + 2;
  for (; aLevel > kRunTabs; aLevel -= kRunTabs) out.append(tabs, kRunTabs);
  out.append(tabs, aLevel);
}

// A line break and aLevel tabs.
void AppendLineBreak(std::string& out, size_t aLevel) {
  if (aLevel > kRunTabs) {
    out += '\n';
    AppendIndent(out, aLevel);
    return;
  }
  out.append(BreakRun().data() + 1, aLevel + 1);
}

// The comma after the previous element of a container (none while aEmpty), and in the pretty form
// the new element's line indented to aLevel.
void NextElement(std::string& out, bool& aEmpty, size_t aLevel, bool aPretty) {
  const bool first = aEmpty;
  aEmpty = false;
  if (!aPretty) {
    if (!first) out += ',';
    return;
  }
  if (first) {
    AppendLineBreak(out, aLevel);
  } else if (aLevel > kRunTabs) {
    out += ',';
    AppendLineBreak(out, aLevel);
  } else {
    out.append(BreakRun().data(), aLevel + 2);
  }
}

void AppendJson(std::string& out, TScalarWriter& aScalars, const json& v, bool aPretty, size_t aLevel) {
  const bool object = v.is_object();
  if (!object && !v.is_array()) {
    if (v.is_string()) AppendJsonString(out, v.get_ref<const std::string&>());
    else aScalars.dump(v, false, false, 0);
    return;
  }
  if (v.empty()) {
    out += object ? "{}" : "[]";
    return;
  }
  out += object ? '{' : '[';
  bool empty = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    NextElement(out, empty, aLevel + 1, aPretty);
    if (object) {
      AppendJsonString(out, it.key());
      out += aPretty ? ": " : ":";
    }
    AppendJson(out, aScalars, it.value(), aPretty, aLevel + 1);
  }
  if (aPretty) AppendLineBreak(out, aLevel);
  out += object ? '}' : ']';
}

}  // namespace

std::string JsonText(const json& aValue, bool aPretty) {
  std::string out;
  TScalarWriter scalars(nlohmann::detail::output_adapter<char>(out), ' ');
  AppendJson(out, scalars, aValue, aPretty, 0);
  return out;
}

struct TJsonTextWriter::TScalars {
  explicit TScalars(std::string& aOut) : writer(nlohmann::detail::output_adapter<char>(aOut), ' ') {}
  TScalarWriter writer;
};

TJsonTextWriter::TJsonTextWriter(std::string& aOut, bool aPretty)
    : fOut(aOut), fPretty(aPretty), fScalars(std::make_unique<TScalars>(aOut)) {}

TJsonTextWriter::~TJsonTextWriter() = default;

// The separator and indentation before an element of the open list, or nothing after a key.
void TJsonTextWriter::BeforeValue() {
  if (fKeyWritten) {
    fKeyWritten = false;
    return;
  }
  if (fOpen.empty()) return;
  assert(!fOpen.back().object && "a member is written without its key");
  NextElement(fOut, fOpen.back().empty, fOpen.size(), fPretty);
}

void TJsonTextWriter::Open(char aBracket, bool aObject) {
  BeforeValue();
  fOut += aBracket;
  fOpen.push_back({aObject, true});
}

void TJsonTextWriter::BeginObject() { Open('{', true); }

void TJsonTextWriter::BeginArray() { Open('[', false); }

void TJsonTextWriter::End() {
  assert(!fOpen.empty() && !fKeyWritten);
  const TFrame frame = fOpen.back();
  fOpen.pop_back();
  // An empty container closes on the same line, as "{}" or "[]".
  if (!frame.empty && fPretty) AppendLineBreak(fOut, fOpen.size());
  fOut += frame.object ? '}' : ']';
}

void TJsonTextWriter::Key(std::string_view aKey) {
  assert(!fOpen.empty() && fOpen.back().object && !fKeyWritten);
  NextElement(fOut, fOpen.back().empty, fOpen.size(), fPretty);
  AppendJsonString(fOut, aKey);
  fOut += fPretty ? ": " : ":";
  fKeyWritten = true;
}

void TJsonTextWriter::Value(const json& aValue) {
  BeforeValue();
  AppendJson(fOut, fScalars->writer, aValue, fPretty, fOpen.size());
}

void TJsonTextWriter::Members(const json& aObject) {
  for (auto it = aObject.begin(); it != aObject.end(); ++it) {
    Key(it.key());
    Value(it.value());
  }
}

namespace {

// Builds the DOM as nlohmann's own parser does (a later duplicate key overwrites the value in the
// place of the first), except for the elements of the root's list aKey: each is built on its own,
// handed to the reader and freed, so that the memory of one element serves the next.
class TJsonListSax {
 public:
  TJsonListSax(std::string_view aKey, IJsonListReader& aReader, json& aRoot, std::exception_ptr& aFailure)
      : fKey(aKey), fReader(aReader), fRoot(aRoot), fFailure(aFailure) {}

  bool null() { return Scalar(nullptr); }
  bool boolean(bool aValue) { return Scalar(aValue); }
  bool number_integer(json::number_integer_t aValue) { return Scalar(aValue); }
  bool number_unsigned(json::number_unsigned_t aValue) { return Scalar(aValue); }
  bool number_float(json::number_float_t aValue, const std::string& /*aText*/) { return Scalar(aValue); }
  bool string(std::string& aValue) { return Scalar(aValue); }
  bool binary(json::binary_t& aValue) { return Scalar(std::move(aValue)); }

  bool start_object(size_t /*aCount*/) {
    fStack.push_back(Place(json::value_t::object));
    return true;
  }
  bool key(std::string& aKey) {
    if (fStack.size() == 1) {  // a member of the root
      if (fList == TList::kAfter)
        fIrregular = true;
      else if (fList == TList::kNone && aKey == fKey)
        fList = TList::kPending;
    }
    fMember = &(*fStack.back())[aKey];
    return true;
  }
  bool end_object() { return End(); }
  bool start_array(size_t /*aCount*/) {
    if (fList == TList::kPending && fStack.size() == 1) {
      fList = TList::kIn;
      Call([&] { fReader.Head(fRoot); });
      fStack.push_back(nullptr);  // stands for the list, which is never built
      return true;
    }
    fStack.push_back(Place(json::value_t::array));
    return true;
  }
  bool end_array() {
    if (fStack.back() == nullptr) {
      fStack.pop_back();
      fList = TList::kAfter;
      return true;
    }
    return End();
  }
  template <class TException>
  bool parse_error(size_t /*aPosition*/, const std::string& /*aToken*/, const TException& aError) {
    throw aError;
  }

  TJsonListForm Form() const {
    if (fIrregular) return TJsonListForm::kIrregular;
    return fList == TList::kAfter ? TJsonListForm::kStreamed : TJsonListForm::kWhole;
  }

 private:
  // kNone: not met yet; kPending: its key met, its value next; kOther: its value was no list;
  // kIn: its elements are being read; kAfter: it ended.
  enum class TList { kNone, kPending, kOther, kIn, kAfter };

  template <class TValue>
  json* Place(TValue&& aValue) {
    if (fList == TList::kPending && fStack.size() == 1) fList = TList::kOther;
    if (fStack.empty()) {
      fRoot = json(std::forward<TValue>(aValue));
      return &fRoot;
    }
    json* parent = fStack.back();
    if (parent == nullptr) {
      // An element object takes the member slots the previous one left (elements of one list
      // have much the same members), instead of growing its own from one.
      if constexpr (std::is_same_v<std::decay_t<TValue>, json::value_t>)
        if (aValue == json::value_t::object && fElement.is_object()) return &fElement;
      fElement = json(std::forward<TValue>(aValue));
      return &fElement;
    }
    if (parent->is_array()) {
      parent->emplace_back(std::forward<TValue>(aValue));
      return &parent->back();
    }
    *fMember = json(std::forward<TValue>(aValue));
    return fMember;
  }
  template <class TValue>
  bool Scalar(TValue&& aValue) {
    Place(std::forward<TValue>(aValue));
    if (!fStack.empty() && fStack.back() == nullptr) ElementDone();
    return true;
  }
  bool End() {
    fStack.pop_back();
    if (!fStack.empty() && fStack.back() == nullptr) ElementDone();
    return true;
  }
  void ElementDone() {
    if (!fElement.is_object()) fIrregular = true;
    if (!fIrregular) Call([&] { fReader.Element(fElement, fIndex); });
    ++fIndex;
    if (fElement.is_object())
      fElement.clear();  // its members go, their slots stay for the next element
    else
      fElement = nullptr;
  }
  template <class TCall>
  void Call(TCall&& aCall) {
    if (fFailure || fIrregular) return;
    try {
      aCall();
    } catch (...) {
      fFailure = std::current_exception();
    }
  }

  std::string_view fKey;
  IJsonListReader& fReader;
  json& fRoot;
  std::exception_ptr& fFailure;
  std::vector<json*> fStack;
  json* fMember = nullptr;
  json fElement;
  size_t fIndex = 0;
  TList fList = TList::kNone;
  bool fIrregular = false;
};

template <class TInput>
TJsonListForm ParseList(TInput&& aText, std::string_view aKey, IJsonListReader& aReader, json& aRoot,
                        std::exception_ptr& aFailure) {
  aFailure = nullptr;
  TJsonListSax sax(aKey, aReader, aRoot, aFailure);
  json::sax_parse(std::forward<TInput>(aText), &sax);
  return sax.Form();
}

}  // namespace

TJsonListForm ParseJsonList(std::string_view aText, std::string_view aKey, IJsonListReader& aReader, json& aRoot,
                            std::exception_ptr& aFailure) {
  return ParseList(aText, aKey, aReader, aRoot, aFailure);
}

TJsonListForm ParseJsonList(std::istream& aText, std::string_view aKey, IJsonListReader& aReader, json& aRoot,
                            std::exception_ptr& aFailure) {
  return ParseList(aText, aKey, aReader, aRoot, aFailure);
}

}  // namespace pnd
