# Older clients kept the remembered password scrambled in Local.ini; the client reads such an
# entry once and moves it to the desktop's secret store. The demo and the package check use that
# path to fill in the password of a sample account.
#   scramble_password KEY PASSWORD   prints the Pwd value for Local.ini
scramble_password() {
  local key="$1" password="$2" x=0 i scrambled=""
  for ((i = 0; i < ${#key}; i++)); do
    x=$((x ^ $(printf '%d' "'${key:i:1}")))
  done
  for ((i = 0; i < ${#password}; i++)); do
    scrambled+="$(printf '%02X' $(($(printf '%d' "'${password:i:1}") ^ x)))"
  done
  printf '%s' "$scrambled"
}
