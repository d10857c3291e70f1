zel_add_bench(win32_messages SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32_messages.cpp LIBS win32)
