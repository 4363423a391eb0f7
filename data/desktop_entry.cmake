# Run at install time: writes the launcher entry with Exec naming the
# executable under the chosen prefix, quoted as the desktop-entry format asks.
# In: BC_ENTRY_TEMPLATE, BC_ENTRY_STAGED, BC_WM_CLASS, BC_BINDIR, CMAKE_INSTALL_PREFIX.
if(IS_ABSOLUTE "${BC_BINDIR}")
  set(exe "${BC_BINDIR}/brindlecove")
else()
  set(exe "${CMAKE_INSTALL_PREFIX}/${BC_BINDIR}/brindlecove")
endif()
# A relative prefix is taken from where the install runs, as the files are.
cmake_path(ABSOLUTE_PATH exe NORMALIZE)
if(exe MATCHES "[\n\r]")
  message(FATAL_ERROR "A launcher entry cannot name a path with a line break: ${exe}")
endif()
# The only spelling of a % in Exec is %%, and GLib looks for the program
# under the unexpanded path: the desktop would never list the entry.
if(exe MATCHES "%")
  message(FATAL_ERROR "A launcher entry cannot name a path with a % in it: ${exe} "
                      "(install to a prefix without one)")
endif()

# Reserved characters need the argument in double quotes, inside which
# " ` $ and \ take a backslash. The value as a whole is then a string, whose
# own escape doubles every backslash.
set(arg "${exe}")
if(arg MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" arg "${arg}")
  set(arg "\"${arg}\"")
endif()
string(REPLACE "\\" "\\\\" BC_DESKTOP_EXEC "${arg}")
configure_file("${BC_ENTRY_TEMPLATE}" "${BC_ENTRY_STAGED}" @ONLY)
