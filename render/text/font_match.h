// Choice of the font file that measures a family, weight and slant.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace pnd {

struct TFontFile {
  std::string path;  // empty when no font could be found at all
  int index = 0;     // face index inside a collection file
  bool operator==(const TFontFile&) const = default;
};

// Family names that documents commonly carry but Debian does not ship map to faces with the same
// metrics (Arial to Liberation Sans, ...); other names pass through unchanged. Names compare
// without regard to ASCII case, as font names do on the systems that wrote the documents.
std::string MapFontFamily(std::string_view family);

// The face file fontconfig picks for the mapped family, bold or regular weight and italic or
// upright slant. A name that the engine's map leaves alone and that fontconfig's own aliases give
// an installed family (Bookman to URW Bookman, Zapf Chancery to Z003) asks for that family. A
// family that is not installed otherwise (fontconfig serves it only through a generic family)
// falls back to DejaVu Sans, without it to fontconfig's default sans face. Only faces in an OpenType container (TrueType or CFF outlines,
// collections) are answered, the ones the shaper reads: where fontconfig picks another kind (Type 1,
// bitmap fonts), or one that aUsable refuses (a file that cannot be read after all), the answer is
// the next face that fontconfig sorts for the request, as a missing family falls back; empty path
// when there is none. aUsable runs without the fontconfig lock.
// Safe to call from any thread.
TFontFile MatchFontFile(std::string_view family, bool bold, bool italic,
                        const std::function<bool(const TFontFile&)>& aUsable = {});

// Whether a face is of a kind the shaper reads: an OpenType or TrueType file, or a face of a
// collection of them, that holds every table its directory lists (a file cut short since
// fontconfig listed it does not). Read from the file's table directory once per face.
// Safe on any thread.
bool OpenTypeFontFile(const TFontFile& aFile);

// Characters a face may lack without a cluster falling back to another face: joiners, variation
// selectors and zero-width characters are shaped away or drawn as nothing.
bool IgnorableForCover(char32_t c);

// The first face in fontconfig's order of preference for a family, weight and slant (the order in
// which it would fall back from that request) that covers every character of [aFirst, aLast);
// empty path when none does. Faces of kinds the shaper cannot read are not in that order. With
// aNoColour, the first such face without colour glyphs (text presentation asked for).
// Process-wide answers are kept per request and character sequence.
// Safe to call from any thread.
TFontFile FallbackFontFile(std::string_view family, bool bold, bool italic, const char32_t* aFirst,
                           const char32_t* aLast, bool aNoColour = false);

// fontconfig keeps one process-wide configuration, which Qt's font database changes as well (a face
// file registered with it is added to the configuration's application fonts) and reads whenever it
// looks a font up. Every call that reaches fontconfig, the engine's own and those made through
// Qt's font database (registering a face, asking for its families, QRawFont::fromFont), holds this
// lock, so that no thread reads the configuration while another changes it. Take it around the
// fontconfig or font database call alone: nothing that takes it again may run under it.
std::unique_lock<std::mutex> LockFontconfig();

// How many family requests each per-thread face map (measurement, shaper, painter) keeps before it
// starts afresh: a document names few families, but hostile input may name any number. The faces
// themselves stay, so a face handed out stays valid.
constexpr size_t kFaceRequestsKept = 256;

// Loads fontconfig's configuration once; called at start-up so that the first measurement does
// not pay for it.
void InitFontMatching();

}  // namespace pnd
