#!/usr/bin/env bash
# The engine includes only the standard library and the platform subset (platform/include/, on
# the include path as <windows.h>, <ddraw.h> ...): no SDL, FreeType or fontconfig header, and no
# header of platform/ itself (win32/, desktop/, devices/, testing/), may appear in its folders or
# in the umbrella header.
set -u
root="$1"
hits=$(grep -rnE '#\s*include\s*[<"]([^>"]*/)?(SDL[^>"]*|ft2build\.h|freetype[^>"]*|fontconfig[^>"]*|platform/[^>"]*|(desktop|device|device_kit|faults|testing|mixer|surfaces|gdi_text|sound_buffers|operations)\.h)[>"]' \
  "$root/zelvo.h" "$root/engine" "$root/draw" "$root/files" "$root/input" "$root/sound" 2>/dev/null)
if [ -n "$hits" ]; then
  echo "engine files include device or platform-internal headers:"
  echo "$hits"
  exit 1
fi
echo "engine boundary: clean"
