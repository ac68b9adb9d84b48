# What a host gets: libdaxen and libdaxen_platform, exactly the public headers under
# include/daxen/ with their paths from the source root (they include each other that way), and
# the package a host finds with find_package(Daxen), whose target is Daxen::daxen.
include(CMakePackageConfigHelpers)
include(${PROJECT_SOURCE_DIR}/cmake/PublicHeaders.cmake)

foreach(header IN LISTS DAXEN_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/daxen/${folder})
endforeach()

# The engine finds the platform library beside it.
set_target_properties(daxen PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS daxen daxen_platform EXPORT DaxenTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(DAXEN_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Daxen)
install(EXPORT DaxenTargets NAMESPACE Daxen:: DESTINATION ${DAXEN_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/DaxenConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/DaxenConfig.cmake
                              INSTALL_DESTINATION ${DAXEN_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/DaxenConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/DaxenConfig.cmake ${PROJECT_BINARY_DIR}/DaxenConfigVersion.cmake
        DESTINATION ${DAXEN_PACKAGE_DIR})
