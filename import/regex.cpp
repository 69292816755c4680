#include "import/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

#include "foundation/exceptions.h"
#include "foundation/text_encoding.h"

namespace pnd {

namespace {

// One match context for the whole process, holding the limits. pcre2_match only reads it, so
// every thread may use it at once.
pcre2_match_context* LimitContext() {
  static pcre2_match_context* const context = [] {
    pcre2_match_context* c = pcre2_match_context_create(nullptr);
    if (c == nullptr) throw std::bad_alloc();
    pcre2_set_match_limit(c, TRegex::kMatchLimit);
    pcre2_set_depth_limit(c, TRegex::kDepthLimit);
    return c;
  }();
  return context;
}

// Limits of one whole-text match: room for every byte of the subject to be stepped over and
// backtracked a few times, and for every byte to nest once.
struct TContextDeleter {
  void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
};
std::unique_ptr<pcre2_match_context, TContextDeleter> WholeTextContext(size_t aLength) {
  std::unique_ptr<pcre2_match_context, TContextDeleter> c(pcre2_match_context_create(nullptr));
  if (!c) throw std::bad_alloc();
  const uint64_t steps = TRegex::kMatchLimit + 64 * static_cast<uint64_t>(aLength);
  const uint64_t depth = TRegex::kDepthLimit + static_cast<uint64_t>(aLength);
  pcre2_set_match_limit(c.get(), static_cast<uint32_t>(std::min<uint64_t>(steps, UINT32_MAX)));
  pcre2_set_depth_limit(c.get(), static_cast<uint32_t>(std::min<uint64_t>(depth, UINT32_MAX)));
  // Compiled whole-text patterns run as machine code (when the platform has PCRE2's JIT): lazy
  // scans across megabytes cost a fraction of the interpreter's. Their stack is per thread and
  // grows on demand.
  struct TStackDeleter {
    void operator()(pcre2_jit_stack* s) const { pcre2_jit_stack_free(s); }
  };
  static thread_local std::unique_ptr<pcre2_jit_stack, TStackDeleter> stack(
      pcre2_jit_stack_create(32 * 1024, 256 * 1024 * 1024, nullptr));
  if (stack) pcre2_jit_stack_assign(c.get(), nullptr, stack.get());
  return c;
}

// The match data of one call. Most patterns have few groups: they share one block per thread,
// which keeps PCRE2's backtracking frames from one call to the next instead of allocating and
// clearing them for every match (a reader of a long file matches hundreds of thousands of times).
// Patterns with more groups get a block of their own, released whatever way the call ends.
constexpr uint32_t kSharedPairs = 16;
struct TMatchData {
  explicit TMatchData(const pcre2_code* code) {
    uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    if (groups < kSharedPairs) {
      static thread_local std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> shared(
          pcre2_match_data_create(kSharedPairs, nullptr), pcre2_match_data_free);
      if (!shared) throw std::bad_alloc();
      Data = shared.get();
      return;
    }
    Data = pcre2_match_data_create_from_pattern(code, nullptr);
    if (Data == nullptr) throw std::bad_alloc();
    Own = true;
  }
  ~TMatchData() {
    if (Own) pcre2_match_data_free(Data);
  }
  TMatchData(const TMatchData&) = delete;
  TMatchData& operator=(const TMatchData&) = delete;
  pcre2_match_data* Data = nullptr;
  bool Own = false;
};

// Byte length of the UTF-8 character that starts with lead byte b (1 for anything unexpected).
size_t CharLength(std::string_view s, size_t pos) {
  if (pos >= s.size()) return 1;
  const auto b = static_cast<unsigned char>(s[pos]);
  size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  return pos + n <= s.size() ? n : 1;
}

}  // namespace

std::string TRegexMatch::Group(size_t n) const { return std::string(GroupView(n)); }

std::string_view TRegexMatch::GroupView(size_t n) const {
  if (n >= fGroups.size() || !fGroups[n].Set) return {};
  return fSubject.substr(fGroups[n].Start, fGroups[n].Length);
}

TRegex::TRegex(std::string_view aPattern, uint32_t aOptions) {
  uint32_t options = PCRE2_UTF;
  if (aOptions & kCaseless) options |= PCRE2_CASELESS;
  if (aOptions & kMultiLine) options |= PCRE2_MULTILINE;
  if (aOptions & kDotAll) options |= PCRE2_DOTALL;
  fWholeText = (aOptions & kWholeText) != 0;
  int error = 0;
  PCRE2_SIZE offset = 0;
  // The texts end their lines with CR LF, LF or a lone CR alike: a multi-line "^" must also
  // match after a lone CR.
  pcre2_compile_context* context = nullptr;
  if (aOptions & kMultiLine) {
    context = pcre2_compile_context_create(nullptr);
    if (context == nullptr) throw std::bad_alloc();
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
  }
  fCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(aPattern.data()), aPattern.size(), options,
                        &error, &offset, context);
  pcre2_compile_context_free(context);
  if (fCode == nullptr) {
    PCRE2_UCHAR text[256];
    pcre2_get_error_message(error, text, sizeof text);
    throw std::logic_error("Pattern " + std::string(aPattern) + " does not compile at " +
                           std::to_string(offset) + ": " + reinterpret_cast<const char*>(text));
  }
  // Without JIT support the interpreter runs the pattern: slower, with the same results.
  if (fWholeText) pcre2_jit_compile(fCode, PCRE2_JIT_COMPLETE);
}

TRegex::~TRegex() { pcre2_code_free(fCode); }

TRegexMatch TRegex::MatchAt(std::string_view aSubject, size_t aStart, uint32_t aFlags) const {
  TRegexMatch result;
  if (aStart > aSubject.size()) return result;
  if (aSubject.data() == nullptr) aSubject = std::string_view("", 0);  // a group that took no part
  TMatchData md(fCode);
  // The subject is always checked for valid UTF-8 (no PCRE2_NO_UTF_CHECK): a malformed subject
  // returns an error code, which reads as no match like a limit hit does.
  const auto whole = fWholeText ? WholeTextContext(aSubject.size()) : nullptr;
  const int rc = pcre2_match(fCode, reinterpret_cast<PCRE2_SPTR>(aSubject.data()), aSubject.size(),
                             aStart, aFlags, md.Data, whole ? whole.get() : LimitContext());
  if (fWholeText && (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
                     rc == PCRE2_ERROR_NOMEMORY || rc == PCRE2_ERROR_JIT_STACKLIMIT))
    throw EConvertError("The text is too complex to read: a pattern search reached its limit");
  if (rc <= 0) return result;
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.Data);
  uint32_t groups = 0;
  pcre2_pattern_info(fCode, PCRE2_INFO_CAPTURECOUNT, &groups);
  result.fSubject = aSubject;
  result.fGroups.resize(groups + 1);
  for (uint32_t i = 0; i <= groups && static_cast<int>(i) < rc; ++i) {
    if (ov[2 * i] == PCRE2_UNSET) continue;
    result.fGroups[i] = {ov[2 * i], ov[2 * i + 1] - ov[2 * i], true};
  }
  return result;
}

TRegexMatch TRegex::Match(std::string_view aSubject, size_t aStart) const {
  return MatchAt(aSubject, aStart, 0);
}

TRegexMatch TRegex::Match(TCheckedUtf8 aSubject, size_t aStart) const {
  return MatchAt(aSubject.Text, aStart, PCRE2_NO_UTF_CHECK);
}

std::vector<TRegexMatch> TRegex::Matches(std::string_view aSubject) const { return AllMatches(aSubject, 0); }

std::vector<TRegexMatch> TRegex::Matches(TCheckedUtf8 aSubject) const {
  return AllMatches(aSubject.Text, PCRE2_NO_UTF_CHECK);
}

std::vector<TRegexMatch> TRegex::AllMatches(std::string_view aSubject, uint32_t aFlags) const {
  std::vector<TRegexMatch> out;
  size_t pos = 0;
  bool lastEmpty = false;
  while (pos <= aSubject.size()) {
    TRegexMatch m;
    if (lastEmpty) {
      // After an empty match, look for a non-empty one at the same place before moving on.
      m = MatchAt(aSubject, pos, aFlags | PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED);
      if (!m.Success()) {
        if (pos >= aSubject.size()) break;
        pos += CharLength(aSubject, pos);
        lastEmpty = false;
        continue;
      }
    } else {
      m = MatchAt(aSubject, pos, aFlags);
      if (!m.Success()) break;
    }
    pos = m.End();
    lastEmpty = m.Length() == 0;
    out.push_back(std::move(m));
  }
  return out;
}

std::string TRegex::ReplaceAll(std::string_view aSubject, std::string_view aReplacement) const {
  std::string out;
  size_t last = 0;
  for (const TRegexMatch& m : Matches(aSubject)) {
    out.append(aSubject.substr(last, m.Position() - last));
    out.append(aReplacement);
    last = m.End();
  }
  out.append(aSubject.substr(last));
  return out;
}

std::vector<std::string> TRegex::Split(std::string_view aSubject) const {
  std::vector<std::string> out;
  size_t last = 0;
  for (const TRegexMatch& m : Matches(aSubject)) {
    out.emplace_back(aSubject.substr(last, m.Position() - last));
    last = m.End();
  }
  out.emplace_back(aSubject.substr(last));
  return out;
}

}  // namespace pnd
