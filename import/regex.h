// Regular expressions for the text readers (diagrams, Gantt, GML, GPX), over PCRE2.
//
// Every pattern is compiled in UTF mode without Unicode properties: the subject is UTF-8, but
// \w, \s, \d and \b stay ASCII, so "é" is no word character. A compiled TRegex is read-only and
// may be shared by any number of threads; each match creates its own match data. Keep patterns in
// function-local statics (`static const TRegex re(R"(...)")`) so that each is compiled once per
// process.
//
// Every match runs under fixed match and depth limits. A match that hits a limit reads as no
// match, so a pattern that backtracks badly on a long line costs a bounded time and never throws.
// A subject that is not valid UTF-8 never matches either: callers clean their text first with
// ValidUtf8.
//
// Readers that span whole files (GML, GPX) compile their patterns with kWholeText instead: the
// limits then grow with the subject, so that a long file reads as a short one does, and a match
// that still hits a limit raises EConvertError rather than reading as "no match", which would
// quietly drop data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_encoding.h"  // ValidUtf8

struct pcre2_real_code_8;

namespace pnd {

// One match: the whole match is group 0. Positions are byte offsets into the subject.
class TRegexMatch {
 public:
  bool Success() const { return !fGroups.empty(); }
  size_t GroupCount() const { return fGroups.size(); }
  // The text of group n; a group that took no part in the match, or that the pattern does not
  // have, reads as "".
  std::string Group(size_t n) const;
  std::string_view GroupView(size_t n) const;
  // Byte offset and length of the whole match.
  size_t Position() const { return Success() ? fGroups[0].Start : 0; }
  size_t Length() const { return Success() ? fGroups[0].Length : 0; }
  size_t End() const { return Position() + Length(); }

 private:
  friend class TRegex;
  struct TSpan {
    size_t Start = 0;
    size_t Length = 0;
    bool Set = false;
  };
  std::string_view fSubject;
  std::vector<TSpan> fGroups;
};

// Text known to be valid UTF-8: text that went through ValidUtf8, or a part of such text cut at
// character boundaries (at ASCII bytes or at match ends). Matching it skips PCRE2's check of the
// subject, which costs the whole rest of the subject on every call: a reader that matches again
// and again at the front of a shrinking line would be quadratic in the line's length. Never wrap
// text that has not been checked.
struct TCheckedUtf8 {
  std::string_view Text;
};

class TRegex {
 public:
  enum TOption : uint32_t {
    kNone = 0,
    kCaseless = 1,   // letters match regardless of case
    kMultiLine = 2,  // ^ and $ also match at inner line breaks (CR LF, LF or a lone CR)
    kDotAll = 4,     // . also matches line breaks
    kWholeText = 8,  // limits scale with the subject; a hit raises EConvertError
  };
  // The bounds every match runs under (PCRE2's match and depth limits).
  static constexpr uint32_t kMatchLimit = 10000000;
  static constexpr uint32_t kDepthLimit = 100000;

  // Compiles the pattern; a pattern that does not compile is a programming error and raises
  // std::logic_error with PCRE2's message.
  explicit TRegex(std::string_view aPattern, uint32_t aOptions = kNone);
  ~TRegex();
  TRegex(const TRegex&) = delete;
  TRegex& operator=(const TRegex&) = delete;

  // The first match at or after byte offset aStart (a match never starts before it; "^" still
  // means the start of the subject).
  TRegexMatch Match(std::string_view aSubject, size_t aStart = 0) const;
  TRegexMatch Match(TCheckedUtf8 aSubject, size_t aStart = 0) const;
  bool IsMatch(std::string_view aSubject) const { return Match(aSubject).Success(); }
  // Every match, left to right, not overlapping; an empty match advances by one character.
  std::vector<TRegexMatch> Matches(std::string_view aSubject) const;
  std::vector<TRegexMatch> Matches(TCheckedUtf8 aSubject) const;
  // Every match replaced by aReplacement, taken literally.
  std::string ReplaceAll(std::string_view aSubject, std::string_view aReplacement) const;
  // The pieces between the matches, in order (as many as matches + 1).
  std::vector<std::string> Split(std::string_view aSubject) const;

 private:
  TRegexMatch MatchAt(std::string_view aSubject, size_t aStart, uint32_t aFlags) const;
  std::vector<TRegexMatch> AllMatches(std::string_view aSubject, uint32_t aFlags) const;
  pcre2_real_code_8* fCode = nullptr;
  bool fWholeText = false;
};

}  // namespace pnd
