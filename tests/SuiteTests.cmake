# Run by CTest before the tests (see zel_add_test): lists the suites of one GoogleTest program
# and writes its CTest tests into ZEL_SUITES_FILE: one per suite, run by ZEL_RUNNER (each test
# of the suite with its own time-out; a crash or a hang is named and the rest of the suite still
# runs), or one per test for the suites named in ZEL_ISOLATED (all of them when ZEL_EACH is on),
# each run by ZEL_RUNNER too.
# Inputs: ZEL_NAME (the program's target), ZEL_PROGRAM, ZEL_WORKDIR, ZEL_SUITES_FILE,
# ZEL_TIMEOUT (seconds for one test), ZEL_PROPERTIES (the program's own test properties, a list
# of name and value), ZEL_ISOLATED, ZEL_EACH, ZEL_PYTHON and ZEL_RUNNER; ZEL_PREFIX, when set,
# goes before every test's name (programs of one folder whose suites have the same names).
# The listings of a folder's programs run in one scope: what is kept per suite is kept under the
# program's name too.
# Nothing here stops CTest: a listing that fails, or an ISOLATED name that is no suite of the
# program, becomes a test that fails with what went wrong, and the other tests still run.
set(script "")

# Every test knows the time-out of one test (ZEL_TEST_TIMEOUT, which the runner sets too): the
# tests' own hang guards leave a hung test to it.
macro(add_one name timeout)
  string(APPEND script "add_test([==[${name}]==]")
  foreach(arg ${ARGN})
    string(APPEND script " [==[${arg}]==]")
  endforeach()
  string(APPEND script ")\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ZEL_WORKDIR}]==]"
    " TIMEOUT ${timeout} ENVIRONMENT_MODIFICATION ZEL_TEST_TIMEOUT=set:${ZEL_TIMEOUT}"
    " ${ZEL_PROPERTIES})\n")
endmacro()

# A test that fails with the message.
macro(add_failing name message)
  string(REPLACE "]==]" "] ==]" text "${message}")
  string(REPLACE ";" "," text "${text}")
  add_one("${name}" 60 /bin/sh -c "printf '%s\\n' \"$0\" && exit 1" "${text}")
endmacro()

execute_process(COMMAND "${ZEL_PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${ZEL_WORKDIR}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                TIMEOUT 60)
if(NOT result EQUAL 0)
  add_failing("${ZEL_NAME}_NOT_LISTED" "${ZEL_PROGRAM} --gtest_list_tests failed (${result}), \
none of its tests ran:\n${errors}")
  # Listed again at the next run, not only once the program changes.
  string(APPEND script "set(ZEL_LISTING_FAILED TRUE)\n")
  file(WRITE "${ZEL_SUITES_FILE}" "${script}")
  return()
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
      set(key "${ZEL_NAME}.${suite}")
      if(NOT DEFINED count_${key})
        list(APPEND suites "${suite}")
        set(count_${key} 0)
        set(tests_${key})
      endif()
      math(EXPR count_${key} "${count_${key}} + 1")
      list(APPEND tests_${key} "${test}")
    endif()
  endif()
endforeach()

foreach(name IN LISTS ZEL_ISOLATED)
  if(NOT DEFINED count_${ZEL_NAME}.${name})
    list(JOIN suites ", " known)
    add_failing("${ZEL_NAME}.ISOLATED.${name}"
                "ISOLATED names ${name}, which is no suite of ${ZEL_NAME} (its suites: ${known})")
  endif()
endforeach()

# Every test runs under the runner, also one in a process of its own: it gives the program a
# temporary folder and a home of its own, removed however the program and its peers end. The
# runner ends a test that overruns its time-out and goes on with the others: CTest's own limit is
# only there should the runner itself not end.
foreach(suite IN LISTS suites)
  list(FIND ZEL_ISOLATED "${suite}" isolated)
  if(ZEL_EACH OR isolated GREATER -1)
    math(EXPR timeout "${ZEL_TIMEOUT} + 60")
    foreach(test IN LISTS tests_${ZEL_NAME}.${suite})
      add_one("${ZEL_PREFIX}${suite}.${test}" ${timeout}
              "${ZEL_PYTHON}" "${ZEL_RUNNER}" --timeout ${ZEL_TIMEOUT} "${ZEL_PROGRAM}"
              "${suite}.${test}")
    endforeach()
  else()
    math(EXPR timeout "${ZEL_TIMEOUT} * ${count_${ZEL_NAME}.${suite}} + 60")
    add_one("${ZEL_PREFIX}${suite}.*" ${timeout}
            "${ZEL_PYTHON}" "${ZEL_RUNNER}" --timeout ${ZEL_TIMEOUT} "${ZEL_PROGRAM}" "${suite}.*")
  endif()
endforeach()
file(WRITE "${ZEL_SUITES_FILE}" "${script}")
