# Holds the public header list to its rules; run as
#   cmake -DROOT=<source root> -DHOST_SOURCES=<files> -P CheckPublicHeaders.cmake
# Fails when a listed header is missing, when a listed header includes one that is not listed
# (the installed tree would not compile), when a header that exports something is not listed,
# or when a host source includes a header that is neither listed nor one of the host sources.
cmake_minimum_required(VERSION 3.20)
include(${ROOT}/cmake/PublicHeaders.cmake)

set(problems "")

# The quoted includes of file, as paths from the source root.
function(quoted_includes file result)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(includes "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    list(APPEND includes ${included})
  endforeach()
  set(${result} ${includes} PARENT_SCOPE)
endfunction()

foreach(header IN LISTS DAXEN_PUBLIC_HEADERS)
  if(NOT EXISTS ${ROOT}/${header})
    string(APPEND problems "listed but missing: ${header}\n")
    continue()
  endif()
  quoted_includes(${ROOT}/${header} includes)
  foreach(included IN LISTS includes)
    if(NOT included IN_LIST DAXEN_PUBLIC_HEADERS)
      string(APPEND problems "${header} includes ${included}, which is not public\n")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE engine_headers RELATIVE ${ROOT} ${ROOT}/Applications/*.h)
foreach(header IN LISTS engine_headers)
  file(STRINGS ${ROOT}/${header} exports REGEX "DAXEN_EXPORT")
  if(exports AND NOT header IN_LIST DAXEN_PUBLIC_HEADERS)
    string(APPEND problems "${header} exports symbols but is not listed\n")
  endif()
endforeach()

# A host's own header among the sources may be included; it is held to the rule in turn.
set(host_headers "")
foreach(source IN LISTS HOST_SOURCES)
  file(RELATIVE_PATH relative ${ROOT} ${source})
  list(APPEND host_headers ${relative})
endforeach()

foreach(source IN LISTS HOST_SOURCES)
  quoted_includes(${source} includes)
  foreach(included IN LISTS includes)
    if(NOT included IN_LIST DAXEN_PUBLIC_HEADERS AND NOT included IN_LIST host_headers)
      string(APPEND problems "${source} includes ${included}, which is not public\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "The public headers break their rules:\n${problems}")
endif()
