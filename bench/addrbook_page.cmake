# The call page's list on the page test bench (its library is built with the tests).
if(TARGET pagebench)
  zel_add_bench(addrbook_page SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/addrbook_page.cpp LIBS pagebench)
  zel_link_pages(addrbook_page)
  set_property(TARGET addrbook_page PROPERTY LINK_LIBRARY_OVERRIDE_app WHOLE_ARCHIVE)
  target_compile_definitions(addrbook_page PRIVATE ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
endif()
