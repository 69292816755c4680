// What the document asks of a connector so that it follows its end items: binding the ends by
// their internal ids, letting go of an item that leaves, and re-routing when an end has moved.
// The connector class (items/charts) implements it; the document only refers to connectors.
#pragma once

namespace pnd {

class TPNDBaseItem;

class IQZLLinkEnds {
 public:
  // Binds both ends to the items their ids name now (none: unbound). An id naming an item without
  // anchors raises EInvalidCast. A connector read by a paste first takes the ids the paste gave
  // its ends (TPNDBaseLabel::PastedInID) and raises nothing.
  virtual void BindEnds() = 0;
  // Unbinds every end that is aItem, which is leaving the document; the ids stay.
  virtual void ReleaseEnd(const TPNDBaseItem* aItem) = 0;
  // Binds ends whose item has come back, and answers whether the route must be computed again:
  // an end was bound anew or lies elsewhere than when the route was last computed. With
  // aTakeApex an arc connector's apex moves along with its ends; an undo step keeps the apex, so
  // that the arc the step gives back is the one its ends had there.
  virtual bool EndsMoved(bool aTakeApex) = 0;

 protected:
  ~IQZLLinkEnds() = default;
};

}  // namespace pnd
