zel_add_bench(conf_notices SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/conf_notices.cpp LIBS session)
