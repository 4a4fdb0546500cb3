#!/bin/sh
# Makes the certificates of the TLS suite in a folder: a test authority (ca.pem) and, each with
# its key (NAME.key), a server certificate it signed for this machine (trusted.pem), one of
# itself alone (self-signed.pem), one it signed that has expired (expired.pem) and one it signed
# for another host (other-host.pem). Everything is made anew for each run; nothing here is kept.
#   make_test_certificates.sh FOLDER
set -eu
dir=$1
mkdir -p "$dir"
cd "$dir"
quiet() { "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; "$@"; exit 1; }; }

key() { quiet openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1.key"; }

key ca
quiet openssl req -x509 -new -key ca.key -out ca.pem -days 3650 -subj "/CN=Kovalinth test authority" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"

cat >ca.cnf <<'CNF'
[ca]
default_ca = test_ca
[test_ca]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any_name
unique_subject = no
[any_name]
commonName = supplied
CNF
: >index.txt
echo 1000 >serial

# sign NAME SUBJECT_ALT_NAMES START END
sign() {
  key "$1"
  quiet openssl req -new -key "$1.key" -out "$1.csr" -subj "/CN=$1"
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$2" >"$1.ext"
  quiet openssl ca -batch -notext -config ca.cnf -cert ca.pem -keyfile ca.key -in "$1.csr" \
    -out "$1.pem" -startdate "$3" -enddate "$4" -extfile "$1.ext"
}

here="IP:127.0.0.1,DNS:localhost"
sign trusted "$here" 20200101000000Z 20991231235959Z
sign expired "$here" 20200101000000Z 20210101000000Z
sign other-host "DNS:other-host.invalid" 20200101000000Z 20991231235959Z

key self-signed
quiet openssl req -x509 -new -key self-signed.key -out self-signed.pem -days 3650 \
  -subj "/CN=self-signed" -addext "subjectAltName=$here"
