// The text layer's content lexer beside qpdf's tokenizer: both read a stream token by token (blanks
// and comments passed over, an inline image's data after ID as one token), and must give the same
// tokens, of the same kind, at the same places, with the same values, up to the end or the first
// bad token. Where the lexer declines an inline image whose end it cannot be sure of, the
// comparison ends there. (Standard types only: qpdf's headers compile apart.)
#pragma once

#include <string>

namespace pnd::fuzz {

// Empty when the two agree on aData; else what differs first.
std::string ContentTokensDiffer(const std::string& aData);

// The operator reader (which reads most tokens on its own) beside the lexer's tokens one by one:
// the same operators, with the same words, starts, operand counts and kept operands, and the same
// end. Empty when they agree; else what differs first.
std::string ContentOperatorsDiffer(const std::string& aData);

}  // namespace pnd::fuzz
