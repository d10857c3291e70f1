if(TARGET pagebench)
  zel_add_bench(vidmix_menu SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vidmix_menu.cpp)
  zel_link_pages(vidmix_menu)
  target_link_libraries(vidmix_menu PRIVATE pagebench)
  set_property(TARGET vidmix_menu PROPERTY LINK_LIBRARY_OVERRIDE_app WHOLE_ARCHIVE)
  target_compile_definitions(vidmix_menu PRIVATE ZEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZEL_PEERS_DIR="${CMAKE_SOURCE_DIR}/tests/peers")
endif()
