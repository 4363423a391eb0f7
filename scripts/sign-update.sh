#!/usr/bin/env bash
# Signs an update package for the manifest with minisign (Debian package
# "minisign"). The trusted comment names the version: the updater installs
# the package only under a manifest that offers that same version.
#   scripts/sign-update.sh SECRET_KEY PACKAGE VERSION
# Prints the Base64 of the signature, the manifest's "signature" value.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 SECRET_KEY PACKAGE VERSION" >&2
  exit 2
fi
key=$1 package=$2 version=$3
comment=$(printf 'timestamp:%s\tfile:%s\tversion:%s' "$(date +%s)" "$(basename "$package")" "$version")
minisign -S -s "$key" -m "$package" -x "$package.minisig" -t "$comment" >&2
base64 -w0 "$package.minisig"
echo
