#!/usr/bin/env bash
# Every GL state change of the client goes through the GL state cache
# (client/core/gl_state_cache.cpp): prints each direct glEnable, glDisable,
# glBlendFunc, glAlphaFunc, glDepthMask, glDepthRange, glFog* or
# glBindTexture call elsewhere in client/ and platform/ as file:line, and
# fails when there is one. The platform's picture scaler is the one exception:
# it draws the finished picture at the swap and puts back every state it
# touched, so the cache stays true.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
pattern='\bgl(Enable|Disable|BlendFunc|AlphaFunc|DepthMask|DepthRange|Fog[a-z]*|BindTexture)[[:space:]]*\('
if grep -rnE "$pattern" client platform --include='*.cpp' --include='*.h' \
    | grep -v -e '^client/core/gl_state_cache\.cpp:' -e '^platform/picture_scaler\.cpp:'; then
  echo "direct GL state changes outside the GL state cache (above)" >&2
  exit 1
fi
