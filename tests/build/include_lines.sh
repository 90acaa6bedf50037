# Sourced by the include checks. include_lines FILE prints "LINE:TEXT" for
# each line of the file that is an #include as the compiler reads it: a
# byte order mark before the first line is no part of it, and a last line
# without a newline is a line.
include_lines() {
  sed '1s/^\xef\xbb\xbf//' "$1" | grep -n -a '^[[:space:]]*#[[:space:]]*include'
}
