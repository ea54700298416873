# Our own code builds warning-free; third-party headers come in as SYSTEM includes.
function(embervale_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
