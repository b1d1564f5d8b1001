# Lists the build's tests as ctest does and fails on any whose name holds a parameter printed
# as raw bytes ("28-byte object <40-06 ...>").
execute_process(COMMAND ${CTEST} -N WORKING_DIRECTORY ${BUILD}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed in ${BUILD}: ${status}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*-byte object[^\n]*" dumped "${listing}")
list(LENGTH dumped count)
if(count GREATER 0)
  list(GET dumped 0 first)
  message(FATAL_ERROR "${count} test names show a parameter's bytes; the first: ${first}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+:" listed "${listing}")
list(LENGTH listed total)
if(total EQUAL 0)
  message(FATAL_ERROR "ctest -N listed no tests in ${BUILD}")
endif()
