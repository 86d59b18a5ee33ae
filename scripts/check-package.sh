#!/usr/bin/env bash
# Checks the Debian package CPack made in build/: its control fields (name, maintainer,
# description, the dependencies dpkg-shlibdeps found) and that it holds the installed tree under
# /usr.
set -euo pipefail

deb=$(ls build/tessary_*.deb 2>/dev/null | head -n 1 || true)
[ -n "$deb" ] || { echo "No package in build/; run make package first." >&2; exit 1; }

fail() { echo "$deb: $*" >&2; exit 1; }

for field in Package Version Maintainer Description Depends; do
  value=$(dpkg-deb -f "$deb" "$field")
  [ -n "$value" ] || fail "no $field field"
done
[ "$(dpkg-deb -f "$deb" Package)" = tessary ] || fail "the package is not named tessary"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 zlib1g python3; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/tessary ./usr/bin/tessary-cli ./usr/share/tessary/objdef.ini \
            ./usr/share/applications/tessary.desktop ./usr/share/doc/tessary/README.md \
            ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/tessary.png; do
  grep -qxF "$file" <<<"$contents" || fail "does not hold $file"
done
grep -qE '^\./usr/lib/python3/dist-packages/tessary\.[^/]*\.so$' <<<"$contents" ||
  fail "does not hold the Python module in /usr/lib/python3/dist-packages"
echo "$deb: fields and contents as expected"
