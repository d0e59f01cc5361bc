#!/usr/bin/env bash
# scripts/check-includes passes on a copy of the tree, fails on each include planted
# across the plan (naming the planted file), and lets the allowed ones through.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
check="$repo/scripts/check-includes"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$repo/src" "$work/src"
if ! out=$("$check" "$work" 2>&1); then
  echo "the tree itself fails:"; echo "$out"; exit 1
fi

# planted file | include line | verdict
cases=(
  'engine/planted.cpp|#include "game/common/ui_kit.h"|fail'
  'engine/planted.cpp|#include <SDL2/SDL.h>|fail'
  'engine/planted.h|#include "sdl/sdl_backend.h"|fail'
  'engine/headless/planted.cpp|#include <SDL.h>|fail'
  'engine/headless/planted.cpp|#include "engine/sdl/sdl_renderer.h"|fail'
  'engine/sdl/planted.cpp|#include <SDL_image.h>|pass'
  'engine/sdl/planted.cpp|#include "game/common/prefs.h"|fail'
  'game/common/planted.h|#include "game/shell/x.h"|fail'
  'game/ads/local/planted.cpp|#include "game/online/x.h"|fail'
  'game/online/planted.cpp|#include "game/ads/x.h"|fail'
  'game/board/planted.cpp|#include "game/play/x.h"|fail'
  'game/board/planted.cpp|#include "../play/x.h"|fail'
  'game/board/planted.cpp|#include "engine/sdl/sdl_backend.h"|fail'
  'game/scenes/planted.cpp|#include <SDL2/SDL_mixer.h>|fail'
  'game/devtools/planted.cpp|#include "game/app/x.h"|pass'
  'game/board/planted.cpp|#include "game/shell/x.h"|pass'
  'game/nofloor/planted.cpp|#include "engine/world.h"|fail'
  'main.cpp|#include <SDL2/SDL.h>|pass'
)
status=0
for c in "${cases[@]}"; do
  IFS='|' read -r file include verdict <<< "$c"
  planted="$work/src/$file"
  [ -e "$planted" ] && cp "$planted" "$work/saved"
  mkdir -p "$(dirname "$planted")"
  printf '%s\n' "$include" >> "$planted"
  if out=$("$check" "$work" 2>&1); then got=pass; else got=fail; fi
  if [ -e "$work/saved" ]; then mv "$work/saved" "$planted"; else rm "$planted"; fi
  rmdir --ignore-fail-on-non-empty "$(dirname "$planted")"
  if [ "$got" != "$verdict" ] || { [ "$got" = fail ] && ! grep -q "^src/$file:" <<< "$out"; }; then
    echo "src/$file with $include: expected $verdict, got $got"; echo "$out"; status=1
  fi
done
exit $status
