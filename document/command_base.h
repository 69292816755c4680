// The root of the undo and redo commands. The document owns the commands on its two stacks; a
// command refers to its item by internal id only and looks the item up when it is applied, so
// that a command whose item is gone is skipped instead of touching freed memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pnd {

class TPNDBaseItem;
class TPNDBaseLabel;

class TPNDCmd {
 public:
  virtual ~TPNDCmd() = default;
  TPNDCmd(const TPNDCmd&) = delete;
  TPNDCmd& operator=(const TPNDCmd&) = delete;

  int32_t Kind() const { return fKind; }
  uint16_t Index() const { return fIndex; }
  // The undo group: commands of one update bracket share it and are undone together.
  int32_t GroupID() const { return fUndRedID; }
  // The internal id of the item the command refers to.
  int32_t ItemID() const { return fID; }
  TPNDBaseLabel& Owner() const { return *fOwner; }
  // The live item with the command's internal id; nullptr when it has been deleted since.
  TPNDBaseItem* Receiver() const;

  // Writes the stored value back into the receiver through the setter of its index; that setter
  // records the opposite command. Does nothing when the receiver is gone.
  virtual void Apply() = 0;
  // Apply while the document is undoing (redoing). The flags are reset also when Apply fails.
  virtual void Undo();
  virtual void Redo();

  // Points every command of both stacks that refers to internal id aFrom at aTo instead: an item
  // that was re-created with a fresh id and then given its old one back keeps its history.
  static void RekeyItem(TPNDBaseLabel& aOwner, int32_t aFrom, int32_t aTo);
  // Points every command of both stacks at no item (internal id 0, which is never handed out).
  // Called when all items are freed while the history is kept: internal ids then start again at
  // 1, and an old command must not reach a new item that happens to get its old id.
  static void DetachAll(TPNDBaseLabel& aOwner);

 protected:
  // What a command that names further items besides its own does when RekeyItem and DetachAll
  // reach it.
  virtual void RekeyOthers(int32_t, int32_t) {}
  virtual void DetachOthers() {}
  // The document's item list, for the commands of the stacking order.
  static std::vector<std::unique_ptr<TPNDBaseItem>>& Items(TPNDBaseLabel& aOwner);
  static void MoveInStack(TPNDBaseLabel& aOwner, size_t aFrom, size_t aTo);

  // Takes the group id now; the command is not on a stack until Push.
  TPNDCmd(TPNDBaseLabel& aOwner, int32_t aKind, int32_t aItemID, uint16_t aIndex);
  TPNDCmd(int32_t aKind, const TPNDBaseItem& aReceiver, uint16_t aIndex);

  // Whether a setter of aReceiver records commands now: the document's loUndoRedo option is on
  // and the item is not a preview copy (a copy carries the internal id of the item it stands
  // for, so its commands would reach the original).
  static bool Recording(const TPNDBaseItem& aReceiver);
  // The stack a new command goes to: the redo stack while undoing, else the undo stack; its top
  // command, or nullptr.
  static const TPNDCmd* TopOfTarget(const TPNDBaseLabel& aOwner);
  // The top of the target stack refers to the same item with the same kind and index, so a new
  // command would merge into it. While undoing or redoing, only a top of the step being applied
  // counts: every step records its own opposite.
  static bool SameAsTop(const TPNDBaseItem& aReceiver, int32_t aKind, uint16_t aIndex);
  // Puts the command on the target stack and tells OnUndoRedoEvent. A command recorded outside
  // undo and redo (a new edit) empties the redo stack first.
  static TPNDCmd& Push(std::unique_ptr<TPNDCmd> aCmd);

  // Sets the document's undo or redo flag around aAction, clearing both afterwards whatever
  // happens.
  void WithFlags(bool aUndoing, const std::function<void()>& aAction);

 private:
  static int32_t NextUndoGroupID(TPNDBaseLabel& aOwner);

  TPNDBaseLabel* fOwner;
  int32_t fKind;
  uint16_t fIndex;
  int32_t fUndRedID;
  int32_t fID;
};

}  // namespace pnd
