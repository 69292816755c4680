#!/bin/sh
# Compiler launcher for sources a build must keep compiling but never links: the compiler parses
# and analyses the source (templates instantiated, every error and front-end warning reported, the
# dependency file written) and generates no code; on success the object file is written empty, so
# that the build sees the step done and repeats it only when the source or a header changes.
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
"$@" -fsyntax-only || exit $?
[ -z "$out" ] || : > "$out"
