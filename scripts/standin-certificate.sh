#!/usr/bin/env bash
# Makes the stand-in back end's TLS certificate once: a private CA for this
# machine (ca.pem) and a certificate for 127.0.0.1 and localhost signed by it
# (server.pem, server.key), in the directory given. Files that are already
# there are kept, so the application's trust in ca.pem survives rebuilds.
# The CA's key stays in that directory; nothing is installed system-wide.
#
#   scripts/standin-certificate.sh <directory>
set -euo pipefail
dir=${1:?usage: standin-certificate.sh <directory>}
mkdir -p "$dir"
cd "$dir"
if [[ -s ca.pem && -s server.pem && -s server.key ]] \
   && openssl verify -CAfile ca.pem server.pem >/dev/null 2>&1 \
   && openssl x509 -in server.pem -noout -checkend 86400 >/dev/null 2>&1; then
  exit 0
fi
umask 077
rm -f ca.pem ca.key server.pem server.key server.csr ca.srl
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 825 \
  -keyout ca.key -out ca.pem -subj "/CN=Yard stand-in local CA" \
  -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -sha256 \
  -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=critical,CA:FALSE" \
  "keyUsage=critical,digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth" > server.ext
openssl x509 -req -sha256 -days 825 -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial \
  -extfile server.ext -out server.pem 2>/dev/null
rm -f server.csr server.ext ca.srl
chmod 644 ca.pem server.pem
