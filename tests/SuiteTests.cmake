# Run by CTest before the tests (see zel_add_test): lists the suites of one GoogleTest program
# and writes one CTest test per suite into ZEL_SUITES_FILE. Inputs: ZEL_PROGRAM, ZEL_WORKDIR,
# ZEL_SUITES_FILE, ZEL_TIMEOUT (seconds for a suite of one test), ZEL_PROPERTIES (the
# program's own test properties, a list of name and value), ZEL_ISOLATED (the suites whose
# tests each run in a process of their own: one CTest test per test).
execute_process(COMMAND "${ZEL_PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${ZEL_WORKDIR}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${ZEL_PROGRAM} --gtest_list_tests failed (${result}):\n${errors}")
endif()
# Only the suite and test names are read: the comments that follow a parameterised name may
# hold any character, also those that separate a CMake list.
string(REGEX REPLACE "[][;\\\\]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    set(test "${CMAKE_MATCH_1}")
    # A disabled test or suite does not run, and a suite of disabled tests only is left out.
    if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      if(NOT DEFINED count_${suite})
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
      endif()
      math(EXPR count_${suite} "${count_${suite}} + 1")
      list(APPEND tests_${suite} "${test}")
    endif()
  endif()
endforeach()
set(script "")
macro(add_one name filter timeout)
  string(APPEND script
    "add_test([==[${name}]==] [==[${ZEL_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ZEL_WORKDIR}]==]"
    " TIMEOUT ${timeout} ${ZEL_PROPERTIES})\n")
endmacro()
foreach(suite IN LISTS suites)
  list(FIND ZEL_ISOLATED "${suite}" isolated)
  if(isolated GREATER -1)
    foreach(test IN LISTS tests_${suite})
      add_one("${suite}.${test}" "${suite}.${test}" ${ZEL_TIMEOUT})
    endforeach()
  else()
    # A suite may take its tests' time one after the other: its time-out grows with its size.
    math(EXPR timeout "${ZEL_TIMEOUT} + 30 * (${count_${suite}} - 1)")
    add_one("${suite}.*" "${suite}.*" ${timeout})
  endif()
endforeach()
file(WRITE "${ZEL_SUITES_FILE}" "${script}")
