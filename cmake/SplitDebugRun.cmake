# cmake -DOBJCOPY=... -DOBJDUMP=... -DFILE=lib.dll -P SplitDebugRun.cmake: FILE's debug sections go
# to FILE.debug, FILE keeps the rest and a debug link to FILE.debug. A FILE without debug sections
# (split before) is left as it is, so its FILE.debug stays.
get_filename_component(dir ${FILE} DIRECTORY)
get_filename_component(name ${FILE} NAME)
execute_process(COMMAND ${OBJDUMP} -h ${FILE} OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
if(NOT sections MATCHES "\\.debug_info")
  return()
endif()
# Made from inside the folder: objcopy stores the name it is given, with the debug file's checksum,
# and a debugger looks for that name beside the library.
execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${name} ${name}.debug
                WORKING_DIRECTORY ${dir} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OBJCOPY} --strip-debug --remove-section=.gnu_debuglink
                        --add-gnu-debuglink=${name}.debug ${name} ${name}.stripped
                WORKING_DIRECTORY ${dir} COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${dir}/${name}.stripped ${FILE})
