# Warnings for the project's own targets; third-party headers are included as system headers.
function(daxen_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
