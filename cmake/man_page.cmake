# Makes the man page PAGE (gzipped) of PROGRAM from its --help and --version with help2man and
# the sections of INCLUDE (man/NAME.h2m: what --help cannot say). help2man makes the headed
# blocks of --help subsections of the description; the standard pages give the options, the
# keys and the exit status sections of their own, so those become sections here.
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --include=${INCLUDE}
                        --output=${PAGE}.raw ${PROGRAM}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man could not make the page of ${PROGRAM}")
endif()
file(READ ${PAGE}.raw page)
file(REMOVE ${PAGE}.raw)
# The options start at the first option or group of options after the description's text.
string(REGEX REPLACE "(\\.SH DESCRIPTION\n[^.][^\n]*(\n[^.][^\n]*)*\n)(\\.TP|\\.SS)"
       "\\1.SH OPTIONS\n\\3" page "${page}")
string(REGEX REPLACE "\n\\.SS \"[^\"\n]*[Kk]eys[^\"\n]*:\"\n" "\n.SH KEYS\n" page "${page}")
string(REGEX REPLACE "\n\\.SS \"Exit status:\"\n" "\n.SH \"EXIT STATUS\"\n" page "${page}")
# help2man's first line says not to change the page; this one says how it was made.
string(FIND "${page}" "\n" first_line_end)
string(SUBSTRING "${page}" ${first_line_end} -1 page)
set(page ".\\\" Made by help2man from --help and ${INCLUDE_NAME}${page}")
file(WRITE ${PAGE} "${page}")
execute_process(COMMAND ${GZIP} --force -9n ${PAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${PAGE}")
endif()
