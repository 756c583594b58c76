# Runs the Image0 generator into the build tree and compares its output with the committed
# resources/Image0.bmp, so that the picture in the tool and the bitmap never drift apart.
#   cmake -DTOOL=<make-image0> -DOUTPUT=<scratch.bmp> -DCOMMITTED=<Image0.bmp> -P ...
execute_process(COMMAND ${TOOL} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED}
                RESULT_VARIABLE different)
if(NOT different EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what tools/make-image0.cpp draws: remake it")
endif()
