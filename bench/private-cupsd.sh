# Sourced by the CUPS benchmarks: start_private_cupsd FOLDER starts a scheduler of its own with
# everything below FOLDER, listening on FOLDER/cups.sock only, and points CUPS_SERVER at it;
# stop_private_cupsd stops it. The machine's own CUPS is never touched.
start_private_cupsd() {
  local folder=$1
  mkdir -p "$folder"/{etc,spool/tmp,cache,state,log}
  chmod 755 "$folder"
  cat >"$folder/etc/cups-files.conf" <<CONF
ServerRoot $folder/etc
RequestRoot $folder/spool
TempDir $folder/spool/tmp
CacheDir $folder/cache
StateDir $folder/state
ErrorLog $folder/log/error_log
AccessLog $folder/log/access_log
PageLog $folder/log/page_log
Printcap $folder/printcap
SystemGroup root
FileDevice No
CONF
  cat >"$folder/etc/cupsd.conf" <<CONF
Listen $folder/cups.sock
LogLevel warn
Browsing No
BrowseLocalProtocols none
WebInterface No
PreserveJobHistory Yes
DefaultAuthType None
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  /usr/sbin/cupsd -f -c "$folder/etc/cupsd.conf" -s "$folder/etc/cups-files.conf" \
    >"$folder/log/cupsd.out" 2>&1 &
  PRIVATE_CUPSD_PID=$!
  export CUPS_SERVER="$folder/cups.sock"
  for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && return 0
    sleep 0.1
  done
  echo "the private cupsd does not answer" >&2
  return 1
}

stop_private_cupsd() {
  [[ -n ${PRIVATE_CUPSD_PID:-} ]] && kill "$PRIVATE_CUPSD_PID" 2>/dev/null && wait "$PRIVATE_CUPSD_PID" 2>/dev/null
  PRIVATE_CUPSD_PID=
}
