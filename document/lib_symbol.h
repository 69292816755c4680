// The root of symbol definitions held by a document: a named drawing with its own unit, insertion
// point, link points and binary record. The symbol subsystem derives the concrete definitions (the
// steps, JSON, bounds and translation); the document owns them, finds them by GUID, keeps one as
// current and reaches the rest through the virtual operations below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/enums.h"
#include "foundation/points.h"

namespace pnd {

class TBinaryReader;
class TBinaryWriter;
class TPNDBaseDraw;

class TPNDBaseLibSymbol {
 public:
  // Link counts are Int16 in records: a definition never holds more.
  static constexpr int kMaxLinks = 32767;

  explicit TPNDBaseLibSymbol(std::string aGuid = {}) : fGuid(std::move(aGuid)) {}
  virtual ~TPNDBaseLibSymbol() = default;
  TPNDBaseLibSymbol(const TPNDBaseLibSymbol&) = delete;
  TPNDBaseLibSymbol& operator=(const TPNDBaseLibSymbol&) = delete;

  const std::string& Guid() const { return fGuid; }
  void SetGuid(const std::string& aValue);
  const std::string& Name() const { return fName; }
  // Stores the value without leading and trailing blanks.
  void SetName(const std::string& aValue);
  // The name exactly as given (a binary record keeps its blanks).
  void SetRawName(const std::string& aValue);
  const std::string& Category() const { return fCategory; }
  void SetCategory(const std::string& aValue);
  const std::string& Note() const { return fNote; }
  void SetNote(const std::string& aValue);
  bool Active() const { return fActive; }
  void SetActive(bool aValue) { fActive = aValue; }
  // Stored coordinates are not converted when the unit changes.
  TQZLUnits Units() const { return fUnits; }
  void SetUnits(TQZLUnits aValue) { fUnits = aValue; }
  bool NotDrawScale() const { return fNotDrawScale; }
  void SetNotDrawScale(bool aValue) { fNotDrawScale = aValue; }
  // Insertion point in Units, set with rounding to the nearest base point.
  float InsertX() const;
  float InsertY() const;
  void SetInsertX(float aValue);
  void SetInsertY(float aValue);
  int32_t BInsertX() const { return fInsertX; }
  int32_t BInsertY() const { return fInsertY; }
  int64_t BLeft() const { return fLeft; }
  int64_t BTop() const { return fTop; }
  int64_t BRight() const { return fRight; }
  int64_t BBottom() const { return fBottom; }
  int32_t BTX() const { return fTx; }
  int32_t BTY() const { return fTy; }
  float TX() const;
  float TY() const;
  int16_t Version() const { return fVersion; }

  // Link points, 1-based; (0, 0) and ignored outside 1..NumLinks.
  int16_t NumLinks() const { return static_cast<int16_t>(fLinks.size()); }
  // Raises ERangeError for a negative count or one above kMaxLinks.
  void SetNumLinks(int aValue);
  TQZLk GetLink(int aIndex) const;
  void SetLink(int aIndex, TQZLk aValue);
  // Appends a link point in base points; raises ERangeError past kMaxLinks.
  void AddLink(int32_t aX, int32_t aY);
  // Appends a link point given in Units.
  void AddLinkUnits(float aX, float aY);

  // Set while the definitions still shown by symbol items are marked.
  bool InUse = false;

  // Base points of the definition to device pixels. Millimetre definitions that keep their paper
  // size ignore the drawing scale; every other definition is divided by it.
  float DrawX(int64_t aValue, const TPNDBaseDraw& dw) const;
  float DrawY(int64_t aValue, const TPNDBaseDraw& dw) const;
  int32_t PrintX(int64_t aValue, const TPNDBaseDraw& dw) const;
  int32_t PrintY(int64_t aValue, const TPNDBaseDraw& dw) const;
  // Base points to paper millimetres by the same rule (aDrawScale of the document).
  float DrawMM(int64_t aValue, int64_t aDrawScale) const;
  // Whether the drawing scale divides this definition's lengths.
  bool FollowsDrawScale() const { return !(fNotDrawScale && fUnits == TQZLUnits::unMM); }

  // The concrete definitions recompute the extent of their shape steps and the translation.
  virtual void CalcBounds() {}
  virtual void CalcTranslation() {}
  // The JSON object as compact text.
  virtual std::string JsonDef() const;
  // A deep copy with the same GUID; the root alone copies its record.
  virtual std::unique_ptr<TPNDBaseLibSymbol> Clone() const;
  virtual nlohmann::ordered_json WriteJson() const;
  // True when the whole object was read; else aMsg holds the first problem.
  virtual bool ParseJson(const nlohmann::ordered_json& aJson, std::string& aMsg);
  // The definition record (the concrete definitions append their steps).
  virtual void WriteData(TBinaryWriter& bW) const;
  virtual void ReadData(TBinaryReader& bR);

 protected:
  void SetBounds(int64_t aLeft, int64_t aTop, int64_t aRight, int64_t aBottom) {
    fLeft = aLeft; fTop = aTop; fRight = aRight; fBottom = aBottom;
  }
  void SetTranslation(int32_t aTx, int32_t aTy) { fTx = aTx; fTy = aTy; }
  void ClearLinks() { fLinks.clear(); }

 private:
  std::string fGuid;
  std::string fName;
  std::string fCategory;
  std::string fNote;
  TQZLUnits fUnits = TQZLUnits::unMM;
  bool fNotDrawScale = false;
  int32_t fInsertX = 0;
  int32_t fInsertY = 0;
  bool fActive = false;
  int64_t fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
  int16_t fVersion = 0;
  int32_t fTx = 0, fTy = 0;
  std::vector<TQZLk> fLinks;
};

}  // namespace pnd
