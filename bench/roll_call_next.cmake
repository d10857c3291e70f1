if(TARGET pagebench)
  zel_add_bench(roll_call_next SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/roll_call_next.cpp LIBS serverclient)
  zel_link_pages(roll_call_next)
  target_link_libraries(roll_call_next PRIVATE pagebench)
  set_property(TARGET roll_call_next PROPERTY LINK_LIBRARY_OVERRIDE_app WHOLE_ARCHIVE)
  target_compile_definitions(roll_call_next PRIVATE ZEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                    ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
endif()
