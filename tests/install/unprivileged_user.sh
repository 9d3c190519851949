# Sourced by the install tests: sets run_as, the command prefix that runs a program as a user who
# cannot write to an installed folder. Root writes through any permission bits, so under root that
# is the user nobody (setpriv); exit 77 (a skip) when root has no setpriv or no user nobody.
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v setpriv >/dev/null 2>&1 || ! id nobody >/dev/null 2>&1; then
    echo "SKIP: root without setpriv or a user nobody cannot play an unprivileged user"
    exit 77
  fi
  run_as=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
fi
