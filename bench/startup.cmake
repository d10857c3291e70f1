# The floor program (a plain executable) and the benchmark that starts it beside the console.
pkg_check_modules(STARTUP_CARD REQUIRED IMPORTED_TARGET cairo pangocairo)
add_executable(startup_card ${CMAKE_CURRENT_SOURCE_DIR}/startup_card.cpp)
target_link_libraries(startup_card PRIVATE PkgConfig::STARTUP_CARD)
zel_add_bench(startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/startup.cpp)
add_dependencies(startup zel startup_card)
target_compile_definitions(startup PRIVATE ZEL_CONSOLE="$<TARGET_FILE:zel>"
                                           ZEL_STARTUP_CARD="$<TARGET_FILE:startup_card>")
