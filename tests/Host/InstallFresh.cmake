# Installs the build into an empty prefix, so that a header dropped from the public list is
# missing there rather than left over from an earlier run; run as
#   cmake -DBUILD=<build dir> -DPREFIX=<prefix> -P InstallFresh.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing ${BUILD} into ${PREFIX} failed")
endif()
