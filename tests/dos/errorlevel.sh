# Batch lines that put the errorlevel of the program just run into the
# environment variable RC (DOSBox's shell opens an IF line's redirection even
# when the condition is false, so the value is collected first and written
# once). Source this file, then: errorlevel_lines >> T.BAT
errorlevel_lines() {
  local i
  for ((i = 0; i <= 255; i++)); do printf 'if errorlevel %d set RC=%d\r\n' "$i" "$i"; done
}
