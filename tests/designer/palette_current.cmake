# The Standard page's palette images in the repository are what tools/make_standard_palette_bitmaps.py
# draws today.
#   cmake -DSOURCE=<repo> -DOUT=<scratch dir> -P palette_current.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND python3 ${SOURCE}/tools/make_standard_palette_bitmaps.py ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_standard_palette_bitmaps.py failed")
endif()
foreach(name TLABEL TBUTTON TEDIT TCHECKBOX TPANEL TIMAGE TCOMBOBOX TTIMER TPOPUPMENU palette)
  set(file ${name}.bmp)
  if(name STREQUAL palette)
    set(file palette.rc)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${file} ${SOURCE}/apps/designer/palette/${file}
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "apps/designer/palette/${file} is not what tools/make_standard_palette_bitmaps.py draws: run it again")
  endif()
endforeach()
