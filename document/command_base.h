// The root of the undo and redo commands. The document owns the commands on its two stacks; a
// command refers to its item by internal id only, so that a command whose item is gone can be
// skipped instead of touching freed memory.
#pragma once

namespace pnd {

class TPNDCmd {
 public:
  virtual ~TPNDCmd() = default;
};

}  // namespace pnd
