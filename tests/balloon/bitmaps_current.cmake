# The balloon's bitmaps in the repository are what tools/make_balloon_bitmaps.py draws today.
#   cmake -DSOURCE=<repo> -DOUT=<scratch dir> -P bitmaps_current.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND python3 ${SOURCE}/tools/make_balloon_bitmaps.py ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_balloon_bitmaps.py failed")
endif()
foreach(name BALOONHINT_INFO BALOONHINT_WARNING BALOONHINT_ERROR)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name}.bmp ${SOURCE}/balloon/${name}.bmp
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "balloon/${name}.bmp is not what tools/make_balloon_bitmaps.py draws: run it again")
  endif()
endforeach()
