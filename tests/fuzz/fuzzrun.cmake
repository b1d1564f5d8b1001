# Runs the fuzzer for SECONDS on a fresh copy of the seed corpus in WORK; fails on any
# finding (a crash, a sanitizer report, a check that failed, a hang or a leak).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/findings)
file(COPY ${SEEDS}/ DESTINATION ${WORK}/corpus)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -max_len=128 -timeout=20
    -artifact_prefix=${WORK}/findings/ -print_final_stats=1 ${WORK}/corpus
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a fault (status ${status}); the input is in ${WORK}/findings")
endif()
